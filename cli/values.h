#pragma once
// Option values: numbers, ranges MIN:MAX, keyword choices and the job count.
// Each parser names the option in the message of the UsageError it throws.

#include "search/criteria.h"
#include "search/rangebounds.h"

#include <QString>
#include <QStringList>

namespace cli {

// A finite decimal number, "." as decimal point whatever the locale; an
// optional sign and exponent. Surrounding blanks are ignored.
double parseNumber(const QString& option, const QString& text);

// What a criterion makes of the sides of its range, and so which ranges its
// option takes; search::rangeBounds says it for each criterion.
using Bounds = search::RangeBounds;

// MIN:MAX with exactly one ':'. Either side may be empty and then gives an
// empty bound, as an empty field of the dialog does, where `bounds` allows
// it.
search::Range parseRange(const QString& option, const QString& text, Bounds bounds);

// The position of text in choices (exact, lower case).
int parseChoice(const QString& option, const QString& text, const QStringList& choices);

// KIND:MIN:MAX, the kind one of choices: the kind's position and the range.
struct ChoiceAndRange {
    int choice = 0;
    search::Range range;
};
ChoiceAndRange parseChoiceRange(const QString& option, const QString& text, const QStringList& choices,
                                Bounds bounds);

// A whole number from 1 to max.
int parseCount(const QString& option, const QString& text, int max);

// A whole number of worker threads, 1 to kMaxJobs.
constexpr int kMaxJobs = 1024;
int parseJobs(const QString& option, const QString& text);

} // namespace cli
