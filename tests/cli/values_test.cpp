// Option values: numbers, ranges MIN:MAX, KIND:MIN:MAX and job counts.

#include "cli/usageerror.h"
#include "cli/values.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using cli::UsageError;

struct RangeCase {
    const char* name;
    const char* text;
    // Expected bounds; nullopt for an empty side. Ignored when `error` is set.
    std::optional<double> min;
    std::optional<double> max;
    const char* error; // expected message, or nullptr for a valid range
};

const RangeCase kRanges[] = {
    {"both sides", "10:20", 10.0, 20.0, nullptr},
    {"negative both", "-15:-5", -15.0, -5.0, nullptr},
    {"min only", "100:", 100.0, std::nullopt, nullptr},
    {"max only", ":0.5", std::nullopt, 0.5, nullptr},
    {"both empty", ":", std::nullopt, std::nullopt, nullptr},
    {"exponents", "2.5E-1:1e3", 0.25, 1000.0, nullptr},
    {"plus sign and blanks", " +5 : 7 ", 5.0, 7.0, nullptr},
    {"zero is a bound, not empty", "0:0", 0.0, 0.0, nullptr},
    {"letters", "abc:5", {}, {}, "--f-number: 'abc' is not a number"},
    {"letters on max side", "1:x", {}, {}, "--f-number: 'x' is not a number"},
    {"trailing garbage", "1.5mm:", {}, {}, "--f-number: '1.5mm' is not a number"},
    {"comma decimal", "1,5:2", {}, {}, "--f-number: '1,5' is not a number"},
    {"hex", "0x10:", {}, {}, "--f-number: '0x10' is not a number"},
    {"nan", "nan:1", {}, {}, "--f-number: 'nan' is not a number"},
    {"infinity", ":inf", {}, {}, "--f-number: 'inf' is not a number"},
    {"double sign", "+-1:", {}, {}, "--f-number: '+-1' is not a number"},
    {"lone sign", "-:", {}, {}, "--f-number: '-' is not a number"},
    {"no colon", "5", {}, {}, "--f-number: '5' is not a range MIN:MAX"},
    {"two colons", "1:2:3", {}, {}, "--f-number: '1:2:3' is not a range MIN:MAX"},
    {"empty text", "", {}, {}, "--f-number: '' is not a range MIN:MAX"},
};

TEST(CliValues, Ranges)
{
    for (const RangeCase& c : kRanges) {
        SCOPED_TRACE(c.name);
        if (c.error) {
            try {
                cli::parseRange(QStringLiteral("--f-number"), QString::fromUtf8(c.text),
                                cli::Bounds::Optional);
                ADD_FAILURE() << c.name << ": accepted";
            } catch (const UsageError& e) {
                EXPECT_EQ(e.message().toStdString(), c.error) << c.name;
            }
            continue;
        }
        const search::Range r =
            cli::parseRange(QStringLiteral("--f-number"), QString::fromUtf8(c.text), cli::Bounds::Optional);
        EXPECT_EQ(r.min.has_value(), c.min.has_value()) << c.name;
        EXPECT_EQ(r.max.has_value(), c.max.has_value()) << c.name;
        // An empty side reads as 0, as an empty field of the dialog does.
        EXPECT_DOUBLE_EQ(r.min.value_or(0.0), c.min.value_or(0.0)) << c.name;
        EXPECT_DOUBLE_EQ(r.max.value_or(0.0), c.max.value_or(0.0)) << c.name;
    }
}

struct ChoiceCase {
    const char* name;
    const char* text;
    int choice;
    std::optional<double> min;
    std::optional<double> max;
    const char* error;
};

const ChoiceCase kChoices[] = {
    {"first kind", "surface:1:2", 0, 1.0, 2.0, nullptr},
    {"second kind, negative", "gauss:-3:-1", 1, -3.0, -1.0, nullptr},
    {"open range", "gauss::", 1, std::nullopt, std::nullopt, nullptr},
    {"unknown kind", "pupil:1:2", 0, {}, {}, "--back-segment: 'pupil' is not one of surface, gauss"},
    {"upper case kind", "GAUSS:1:2", 0, {}, {}, "--back-segment: 'GAUSS' is not one of surface, gauss"},
    {"kind alone", "gauss", 0, {}, {}, "--back-segment: 'gauss' is not surface|gauss:MIN:MAX"},
    {"range without colon", "gauss:5", 0, {}, {}, "--back-segment: '5' is not a range MIN:MAX"},
    {"bad number", "surface:1:z", 0, {}, {}, "--back-segment: 'z' is not a number"},
};

TEST(CliValues, KindAndRange)
{
    const QStringList kinds{QStringLiteral("surface"), QStringLiteral("gauss")};
    for (const ChoiceCase& c : kChoices) {
        SCOPED_TRACE(c.name);
        try {
            const cli::ChoiceAndRange cr = cli::parseChoiceRange(
                QStringLiteral("--back-segment"), QString::fromUtf8(c.text), kinds, cli::Bounds::Optional);
            ASSERT_EQ(c.error, nullptr) << c.name << ": accepted";
            EXPECT_EQ(cr.choice, c.choice) << c.name;
            EXPECT_EQ(cr.range.min.has_value(), c.min.has_value()) << c.name;
            EXPECT_EQ(cr.range.max.has_value(), c.max.has_value()) << c.name;
            EXPECT_DOUBLE_EQ(cr.range.min.value_or(0.0), c.min.value_or(0.0)) << c.name;
            EXPECT_DOUBLE_EQ(cr.range.max.value_or(0.0), c.max.value_or(0.0)) << c.name;
        } catch (const UsageError& e) {
            ASSERT_NE(c.error, nullptr) << c.name << ": " << e.what();
            EXPECT_EQ(e.message().toStdString(), c.error) << c.name;
        }
    }
}

// What each rule of bounds accepts: a range that its criterion would read
// otherwise than written, or that nothing passes, is refused with the
// reason.
TEST(CliValues, BoundsTheCriterionNeeds)
{
    using cli::Bounds;
    struct Case {
        const char* name;
        Bounds bounds;
        const char* text;
        const char* error; // nullptr: accepted
    };
    const char* const kBoth = "--x: '%1' needs both MIN and MAX: an empty side would be a bound of 0";
    const char* const kNonZero = "--x: '%1' needs both MIN and MAX, neither 0: a bound of 0 matches nothing";
    const char* const kEmpty = "--x: '%1' is empty: MIN is above MAX";
    const Case cases[] = {
        {"optional, min only", Bounds::Optional, "3:", nullptr},
        {"optional, max only", Bounds::Optional, ":3", nullptr},
        {"optional, neither", Bounds::Optional, ":", nullptr},
        {"optional, equal", Bounds::Optional, "3:3", nullptr},
        {"optional, zero", Bounds::Optional, "0:0", nullptr},
        {"optional, min above max", Bounds::Optional, "5:3", kEmpty},
        {"optional, negative min above max", Bounds::Optional, "-5:-15", kEmpty},
        {"both, given", Bounds::Both, "1:3", nullptr},
        {"both, zero is a bound", Bounds::Both, "0:0", nullptr},
        {"both, negative", Bounds::Both, "-120:-90", nullptr},
        {"both, empty max", Bounds::Both, "3:", kBoth},
        {"both, empty min", Bounds::Both, ":3", kBoth},
        {"both, blank side", Bounds::Both, " :3", kBoth},
        {"both, neither", Bounds::Both, ":", kBoth},
        {"both, min above max", Bounds::Both, "3:1", kEmpty},
        {"non-zero, given", Bounds::BothNonZero, "1.4:2.8", nullptr},
        {"non-zero, equal", Bounds::BothNonZero, "4:4", nullptr},
        {"non-zero, empty max", Bounds::BothNonZero, "3:", kNonZero},
        {"non-zero, empty min", Bounds::BothNonZero, ":3", kNonZero},
        {"non-zero, zero min", Bounds::BothNonZero, "0:4", kNonZero},
        {"non-zero, zero max written -0", Bounds::BothNonZero, "2:-0", kNonZero},
        {"non-zero, min above max", Bounds::BothNonZero, "4:2", kEmpty},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        try {
            const search::Range r = cli::parseRange(QStringLiteral("--x"), text, c.bounds);
            EXPECT_EQ(c.error, nullptr) << c.name << ": accepted";
            // What is accepted is read as before.
            EXPECT_TRUE(r == cli::parseRange(QStringLiteral("--x"), text, Bounds::Optional)) << c.name;
        } catch (const UsageError& e) {
            ASSERT_NE(c.error, nullptr) << c.name << ": " << e.what();
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error).arg(text)) << c.name;
        }
    }
    // With a kind, the message quotes the whole value.
    try {
        cli::parseChoiceRange(QStringLiteral("--length"), QStringLiteral("image:50:"),
                              {QStringLiteral("surfaces"), QStringLiteral("image")}, Bounds::Both);
        ADD_FAILURE() << "image:50: accepted";
    } catch (const UsageError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("--length: 'image:50:' needs both MIN and MAX: an empty side "
                                              "would be a bound of 0"));
    }
}

TEST(CliValues, Jobs)
{
    EXPECT_EQ(cli::parseJobs(QStringLiteral("--jobs"), QStringLiteral("1")), 1);
    EXPECT_EQ(cli::parseJobs(QStringLiteral("--jobs"), QStringLiteral("8")), 8);
    EXPECT_EQ(cli::parseJobs(QStringLiteral("--jobs"), QStringLiteral("1024")), 1024);
    const char* const bad[] = {"0", "-2", "two", "1.5", "", "1025"};
    for (const char* text : bad) {
        try {
            cli::parseJobs(QStringLiteral("--jobs"), QString::fromUtf8(text));
            ADD_FAILURE() << "'" << text << "' accepted";
        } catch (const UsageError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("--jobs: '%1' is not a whole number from 1 to 1024")
                                       .arg(QString::fromUtf8(text)))
                << text;
        }
    }
}

} // namespace
