/*
 * Records flow from add either straight to m_write or into m_held, which finish sorts or reverses,
 * writes out and empties.
 */
#include "cli/resultorder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cli {

ResultOrder::ResultOrder(bool byValue, bool reverse, Write write)
    : m_byValue(byValue), m_reverse(reverse), m_write(std::move(write))
{
}

void ResultOrder::add(std::optional<double> value, QByteArray record)
{
    if (record.isEmpty())
        return;
    // NaN compares false with every number, which would break the strict weak ordering
    // std::stable_sort requires.
    if (value && std::isnan(*value))
        value.reset();
    if (streams()) {
        m_write(record);
        return;
    }
    m_held.push_back({value, std::move(record)});
}

void ResultOrder::finish()
{
    if (m_byValue) {
        const bool descending = m_reverse;
        std::stable_sort(m_held.begin(), m_held.end(), [descending](const Held& a, const Held& b) {
            // Tested before the direction, so values 3, none, 1 give 1, 3, none ascending and 3,
            // 1, none descending.
            if (!a.value || !b.value)
                return a.value.has_value() && !b.value.has_value();
            return descending ? *a.value > *b.value : *a.value < *b.value;
        });
    } else if (m_reverse) {
        std::reverse(m_held.begin(), m_held.end());
    }
    for (const Held& h : m_held)
        m_write(h.record);
    m_held.clear();
}

} // namespace cli
