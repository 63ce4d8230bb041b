#pragma once

// The n nearest designs of a search, kept while its results stream in: no
// more than n are held, however many files the search goes through. The
// nearest comes first; of two at the same distance, the one the search met
// first.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace search {

template <class Item>
class Nearest {
public:
    struct Entry {
        double distance;
        long long order; // the position in the search's order
        Item item;
    };

    explicit Nearest(std::size_t n) : m_n(n) {}

    // Whether an item at that distance and order would be kept now: the
    // caller may spare itself making one that would not. distance is never
    // NaN.
    bool keeps(double distance, long long order) const
    {
        return m_held.size() < m_n || (m_n > 0 && before(distance, order, m_held.front()));
    }

    // Keeps the item if it is among the n nearest offered so far.
    void offer(double distance, long long order, Item item)
    {
        if (!keeps(distance, order))
            return;
        if (m_held.size() == m_n) {
            std::pop_heap(m_held.begin(), m_held.end(), Nearer{});
            m_held.pop_back();
        }
        m_held.push_back(Entry{distance, order, std::move(item)});
        std::push_heap(m_held.begin(), m_held.end(), Nearer{});
    }

    std::size_t size() const { return m_held.size(); }

    // The entries kept, nearest first; the keeper is empty afterwards.
    std::vector<Entry> take()
    {
        std::vector<Entry> nearestFirst = std::move(m_held);
        m_held.clear();
        std::sort_heap(nearestFirst.begin(), nearestFirst.end(), Nearer{});
        return nearestFirst;
    }

private:
    static bool before(double distance, long long order, const Entry& e)
    {
        return distance < e.distance || (distance == e.distance && order < e.order);
    }
    // No two entries are equal, since no two share an order.
    struct Nearer {
        bool operator()(const Entry& a, const Entry& b) const { return before(a.distance, a.order, b); }
    };

    std::size_t m_n;
    // A heap with the farthest of those held in front, so that it is the one
    // to give way.
    std::vector<Entry> m_held;
};

} // namespace search
