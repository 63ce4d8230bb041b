// The order of a search's records: streamed in search order, or held and
// ordered by a value, ties in search order and missing values last.

#include "cli/resultorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Record {
    const char* name;
    std::optional<double> value;
};

TEST(ResultOrder, OrdersByValue)
{
    // b and d tie, as do e and g; c has no value and f a NaN.
    const std::vector<Record> records = {{"a", 3.0},  {"b", 1.0},  {"c", std::nullopt}, {"d", 1.0},
                                         {"e", -2.0}, {"f", kNaN}, {"g", -2.0},         {"h", 10.0}};
    struct Case {
        const char* name;
        bool byValue;
        bool reverse;
        const char* want;
    };
    const Case cases[] = {
        {"search order", false, false, "abcdefgh"},
        {"search order turned round", false, true, "hgfedcba"},
        {"ascending", true, false, "egbdahcf"},
        {"descending", true, true, "habdegcf"},
    };
    for (const Case& c : cases) {
        std::string got;
        std::string streamedBeforeFinish;
        cli::ResultOrder order(c.byValue, c.reverse, [&](const QByteArray& r) { got += r.toStdString(); });
        for (const Record& r : records)
            order.add(r.value, QByteArray(r.name));
        streamedBeforeFinish = got;
        order.finish();
        EXPECT_EQ(got, c.want) << c.name;
        // Only the search order streams; every other order waits for the end.
        EXPECT_EQ(streamedBeforeFinish, order.streams() ? std::string(c.want) : std::string()) << c.name;
    }
}

TEST(ResultOrder, EmptyRecordsAreLeftOut)
{
    std::string got;
    cli::ResultOrder order(true, false, [&](const QByteArray& r) { got += r.toStdString() + ";"; });
    order.add(2.0, QByteArray("two"));
    order.add(1.0, QByteArray());
    order.add(1.5, QByteArray("one and a half"));
    order.finish();
    EXPECT_EQ(got, "one and a half;two;");
}

} // namespace
