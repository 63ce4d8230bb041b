#pragma once
// The order in which a search's records reach standard output. In the
// search order each record is passed on as it comes; ordered by a value,
// or turned round, every record is held until the search has ended.
//
// By a value: ascending, or descending when reversed; records with the
// same value keep the search order, and records without one (the value
// cannot be computed, or the file was not tested) come last either way.

#include <QByteArray>

#include <functional>
#include <optional>
#include <vector>

namespace cli {

class ResultOrder {
public:
    using Write = std::function<void(const QByteArray& record)>;

    // byValue false: the search order, turned round when reversed.
    ResultOrder(bool byValue, bool reverse, Write write);

    void add(std::optional<double> value, QByteArray record);
    // Writes what is held; call once, after the last add.
    void finish();

    bool streams() const { return !m_byValue && !m_reverse; }

private:
    struct Held {
        std::optional<double> value;
        QByteArray record;
    };
    bool m_byValue;
    bool m_reverse;
    Write m_write;
    std::vector<Held> m_held;
};

} // namespace cli
