#include "cli/values.h"

#include "cli/quoted.h"
#include "cli/usageerror.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace cli {
namespace {

// Empty bound: what an empty dialog field means.
search::Bound parseBound(const QString& option, const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return parseNumber(option, text);
}

// MIN:MAX into its two bounds, each side as given.
search::Range readRange(const QString& option, const QString& text)
{
    if (text.count(QLatin1Char(':')) != 1) {
        throw UsageError(option + QStringLiteral(": ") + quoted(text) +
                         QStringLiteral(" is not a range MIN:MAX"));
    }
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    search::Range r;
    r.min = parseBound(option, text.left(colon));
    r.max = parseBound(option, text.mid(colon + 1));
    return r;
}

// Rejects a range that the criterion would search with but that could
// match nothing or not what was written; `text` is the value as given.
void requireBounds(const QString& option, const QString& text, const search::Range& r, Bounds bounds)
{
    const auto reject = [&](const char* why) {
        throw UsageError(option + QStringLiteral(": ") + quoted(text) + QLatin1Char(' ') +
                         QLatin1String(why));
    };
    const bool bothGiven = r.min && r.max;
    if (bounds == Bounds::Both && !bothGiven) {
        reject("needs both MIN and MAX: an empty side would be a bound of 0");
    }
    if (bounds == Bounds::BothNonZero && (!bothGiven || *r.min == 0.0 || *r.max == 0.0)) {
        reject("needs both MIN and MAX, neither 0: a bound of 0 matches nothing");
    }
    if (bothGiven && *r.min > *r.max)
        reject("is empty: MIN is above MAX");
}

} // namespace

double parseNumber(const QString& option, const QString& text)
{
    const QString trimmed = text.trimmed();
    const QByteArray bytes = trimmed.toUtf8();
    const char* first = bytes.constData();
    const char* const last = first + bytes.size();
    // from_chars takes no leading '+'; a second sign after it stays an error.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // "nan" and "inf" parse, but a bound that every comparison ignores or that
    // says nothing is not what anyone means by a number here.
    if (first == last || ec != std::errc() || end != last || !std::isfinite(value)) {
        throw UsageError(option + QStringLiteral(": ") + quoted(text) + QStringLiteral(" is not a number"));
    }
    return value;
}

search::Range parseRange(const QString& option, const QString& text, Bounds bounds)
{
    const search::Range r = readRange(option, text);
    requireBounds(option, text, r, bounds);
    return r;
}

int parseChoice(const QString& option, const QString& text, const QStringList& choices)
{
    const qsizetype i = choices.indexOf(text);
    if (i < 0) {
        throw UsageError(option + QStringLiteral(": ") + quoted(text) + QStringLiteral(" is not one of ") +
                         choices.join(QStringLiteral(", ")));
    }
    return static_cast<int>(i);
}

ChoiceAndRange parseChoiceRange(const QString& option, const QString& text, const QStringList& choices,
                                Bounds bounds)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        throw UsageError(option + QStringLiteral(": ") + quoted(text) + QStringLiteral(" is not ") +
                         choices.join(QLatin1Char('|')) + QStringLiteral(":MIN:MAX"));
    }
    ChoiceAndRange out;
    out.choice = parseChoice(option, text.left(colon), choices);
    out.range = readRange(option, text.mid(colon + 1));
    requireBounds(option, text, out.range, bounds);
    return out;
}

int parseCount(const QString& option, const QString& text, int max)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1 || n > max) {
        throw UsageError(option + QStringLiteral(": ") + quoted(text) +
                         QStringLiteral(" is not a whole number from 1 to %1").arg(max));
    }
    return n;
}

// Each worker is a thread holding a loaded system; far more than any
// machine has cores only costs memory.
int parseJobs(const QString& option, const QString& text)
{
    return parseCount(option, text, kMaxJobs);
}

} // namespace cli
