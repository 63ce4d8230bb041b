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
  const char* error;  // expected message, or nullptr for a valid range
};

const RangeCase kRanges[] = {
    {"both sides", "10:20", 10.0, 20.0, nullptr},
    {"negative both", "-15:-5", -15.0, -5.0, nullptr},
    {"min only", "100:", 100.0, std::nullopt, nullptr},
    {"max only", ":0.5", std::nullopt, 0.5, nullptr},
    {"both empty", ":", std::nullopt, std::nullopt, nullptr},
    {"exponents", "1e3:2.5E-1", 1000.0, 0.25, nullptr},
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

TEST(CliValues, Ranges) {
  for (const RangeCase& c : kRanges) {
    SCOPED_TRACE(c.name);
    if (c.error) {
      try {
        cli::parseRange(QStringLiteral("--f-number"), QString::fromUtf8(c.text));
        ADD_FAILURE() << c.name << ": accepted";
      } catch (const UsageError& e) {
        EXPECT_EQ(e.message().toStdString(), c.error) << c.name;
      }
      continue;
    }
    const search::Range r = cli::parseRange(QStringLiteral("--f-number"), QString::fromUtf8(c.text));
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

TEST(CliValues, KindAndRange) {
  const QStringList kinds{QStringLiteral("surface"), QStringLiteral("gauss")};
  for (const ChoiceCase& c : kChoices) {
    SCOPED_TRACE(c.name);
    try {
      const cli::ChoiceAndRange cr =
          cli::parseChoiceRange(QStringLiteral("--back-segment"), QString::fromUtf8(c.text), kinds);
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

TEST(CliValues, Jobs) {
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

}  // namespace
