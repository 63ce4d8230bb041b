#pragma once
// The criteria options of one search command, as a table: each entry names
// an option, says what it tests (with its unit) and sets the criteria record
// of the tab from the option's value. The command-line parser and the help
// text both read these tables, so an option exists in one place only.
//
// An entry is made by the helper for its kind of value (a range, a kind, a
// kind and a range), which switches the criterion on with all it holds; a
// range takes the bounds its criterion needs from search::rangeBounds.

#include "cli/values.h"
#include "search/criteria.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace cli {

template <class Criteria>
struct CriterionOption {
    const char* name;  // without the leading "--"
    QString valueName; // "RANGE", "near|far", ...
    const char* help;  // what it tests, with its unit
    // Which bounds the value's range must give; Optional for the kinds,
    // which have none.
    Bounds bounds;
    // Switches the option's criterion on with the value; throws UsageError
    // naming `option` when the value is malformed.
    std::function<void(Criteria& criteria, const QString& option, const QString& value)> apply;
    // A second name that the option answers to, or null.
    const char* alias = nullptr;
};

template <class Criteria>
struct TabOptionTable {
    const char* command; // "advanced", "telescope", "photo", "micro"
    const char* summary; // one line for the program's help
    const char* about;   // the command's help, before the option list
    std::vector<CriterionOption<Criteria>> options;
    // Rejects combinations of options that cannot be searched with; may be
    // null. Throws UsageError.
    void (*check)(const Criteria& criteria);
};

// The words of a kind option, each with the kind it stands for.
template <class Kind>
class KindWords {
public:
    KindWords(std::initializer_list<std::pair<const char*, Kind>> words)
    {
        for (const auto& [word, kind] : words) {
            m_words.append(QString::fromUtf8(word));
            m_kinds.push_back(kind);
        }
    }
    const QStringList& words() const { return m_words; }
    Kind kindAt(int index) const { return m_kinds.at(static_cast<std::size_t>(index)); }

private:
    QStringList m_words;
    std::vector<Kind> m_kinds;
};

// The f' range of the tabs that test it.
inline constexpr const char* kFocalLengthHelp =
    "focal length f', mm: the image-side focal length, not the distance from the last surface to the "
    "focus";

// --NAME MIN:MAX
template <class Criteria>
CriterionOption<Criteria> rangeOption(const char* name, const char* help,
                                      std::optional<search::Range> Criteria::*criterion)
{
    const Bounds bounds = search::rangeBounds(criterion);
    return {name, QStringLiteral("RANGE"), help, bounds,
            [criterion, bounds](Criteria& c, const QString& option, const QString& value) {
                c.*criterion = parseRange(option, value, bounds);
            }};
}

// --NAME WORD, one of the words.
template <class Criteria, class Kind>
CriterionOption<Criteria> kindOption(const char* name, const char* help,
                                     std::optional<Kind> Criteria::*criterion, const KindWords<Kind>& words)
{
    return {name, words.words().join(QLatin1Char('|')), help, Bounds::Optional,
            [criterion, words](Criteria& c, const QString& option, const QString& value) {
                c.*criterion = words.kindAt(parseChoice(option, value, words.words()));
            }};
}

// --NAME WORD:MIN:MAX, the word one of the words.
template <class Criteria, class Kind>
CriterionOption<Criteria> kindRangeOption(const char* name, const char* help,
                                          std::optional<search::KindRange<Kind>> Criteria::*criterion,
                                          const KindWords<Kind>& words)
{
    const Bounds bounds = search::rangeBounds(criterion);
    return {name, words.words().join(QLatin1Char('|')) + QStringLiteral(":RANGE"), help, bounds,
            [criterion, words, bounds](Criteria& c, const QString& option, const QString& value) {
                const ChoiceAndRange cr = parseChoiceRange(option, value, words.words(), bounds);
                c.*criterion = search::KindRange<Kind>{words.kindAt(cr.choice), cr.range};
            }};
}

// The option, also answering to --ALIAS.
template <class Criteria>
CriterionOption<Criteria> alsoNamed(CriterionOption<Criteria> option, const char* alias)
{
    option.alias = alias;
    return option;
}

const TabOptionTable<search::AdvancedCriteria>& advancedTab();
const TabOptionTable<search::TelescopeCriteria>& telescopeTab();
const TabOptionTable<search::PhotoCriteria>& photoTab();
const TabOptionTable<search::MicroCriteria>& microTab();

} // namespace cli
