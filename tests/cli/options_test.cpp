// The criteria options: each one switches its own criterion on with all the
// value says (both bounds, the kind), and leaves every other criterion off.

#include "cli/options.h"
#include "cli/usageerror.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace search;

// Feeds command lines to the parser in-process and compares the record it returns, or the message
// of the UsageError it throws, with a table; no search is run. Accepted criteria go through
// parsed(), which adds a folder, and are compared as whole records with ones built by with(), so a
// criterion switched on by mistake fails as surely as a wrong bound. Refused lines go through
// expectRejected() where the full message is fixed, or through a local try block where it is put
// together from the row. The tests share no state.
template <class Criteria>
Criteria with(std::function<void(Criteria&)> set)
{
    // Criteria is the template parameter here, one tab's record, and hides the variant of the same
    // name. It starts with its defaults, so the setter names only what the options should change.
    Criteria c;
    set(c);
    return c;
}

// A command line refused with its usage message.
struct Rejected {
    QStringList args;
    // Compared in full, so a change of wording in the parser has to be made in these tables too.
    std::string message;
};

// Each command line is refused, with its own message.
template <std::size_t N>
void expectRejected(const Rejected (&rejected)[N])
{
    for (const Rejected& r : rejected) {
        try {
            cli::parseCommandLine(r.args);
            // Reached only when the parser did not throw. The failure is not fatal, so the
            // remaining rows are still tried.
            ADD_FAILURE() << r.args.join(' ').toStdString() << " accepted";
        } catch (const cli::UsageError& e) {
            // Another type of exception is not caught here: it leaves the loop and fails the test,
            // with the later rows untried.
            EXPECT_EQ(e.message().toStdString(), r.message) << r.args.join(' ').toStdString();
        }
    }
}

// Belongs to the first test. The later tests declare their own Case inside the function, which
// hides this one.
struct Case {
    const char* name;
    std::vector<const char*> arguments; // the folder operand follows
    // A variant: the alternative it holds says which tab the command stands for, and the record
    // inside holds that tab's criteria.
    Criteria want;
};

// The record that the arguments give; a rejection throws UsageError.
Criteria parsed(const std::vector<const char*>& arguments)
{
    QStringList args;
    for (const char* a : arguments)
        args.append(QString::fromUtf8(a));
    // A search without a folder is refused, so the rows would not parse without this operand. Its
    // name is not looked at by the checks here.
    args.append(QStringLiteral("folder"));
    const cli::CommandLine line = cli::parseCommandLine(args);
    // Not fatal: if the action is wrong, the criteria are still returned and the row's own
    // comparison reports as well.
    EXPECT_EQ(line.action, cli::CommandLine::Action::Search);
    return line.search.criteria;
}

TEST(CliOptions, EachOptionSetsItsCriterion)
{
    using A = AdvancedCriteria;
    using T = TelescopeCriteria;
    using P = PhotoCriteria;
    using M = MicroCriteria;
    // A row gives the arguments and the complete record they must produce. Fields that its setter
    // leaves alone are part of the expectation: they must have their default values.
    const Case cases[] = {
        // Nothing given: every criterion off, on the command's tab.
        {"advanced alone", {"advanced"}, A{}},
        {"telescope alone", {"telescope"}, T{}},
        {"photo alone", {"photo"}, P{}},
        {"micro alone", {"micro"}, M{}},

        // Ranges: both bounds, an empty side empty where the criterion has
        // optional bounds.
        {"focal length", {"advanced", "--focal-length", "45:55"}, with<A>([](A& c) {
             c.backFocus = Range{45, 55};
         })},
        {"focal length by its old name", {"advanced", "--back-focus", "45:"}, with<A>([](A& c) {
             // The old name fills the same field as --focal-length. The empty side after the colon
             // becomes nullopt, not 0 or some very large number.
             c.backFocus = Range{45, std::nullopt};
         })},
        {"object size from", {"advanced", "--object-size", "1.5:"}, with<A>([](A& c) {
             c.objectSize = Range{1.5, std::nullopt};
         })},
        {"front segment", {"advanced", "--front-segment", "-30:-20"}, with<A>([](A& c) {
             // A value may begin with a minus sign: "-30:-20" after the option is its value and is
             // not read as another option.
             c.frontSegment = Range{-30, -20};
         })},
        {"object size open", {"advanced", "--object-size", ":"}, with<A>([](A& c) {
             // A lone colon is accepted where both bounds are optional and gives a Range with
             // neither bound set.
             c.objectSize = Range{};
         })},
        {"image size", {"advanced", "--image-size", "0:2"}, with<A>([](A& c) {
             c.imageSize = Range{0, 2};
         })},
        {"lenses", {"advanced", "--lenses=1:3"}, with<A>([](A& c) {
             // The form with "=" must give the same result as a separate argument; a few rows of
             // each kind of command use it.
             c.lenses = Range{1, 3};
         })},
        {"wavelengths", {"advanced", "--wavelengths", "0.4:0.7"}, with<A>([](A& c) {
             c.wavelengths = Range{0.4, 0.7};
         })},
        {"advanced magnification", {"advanced", "--magnification", ":0.5"}, with<A>([](A& c) {
             // The empty side is the lower one here: ":0.5" leaves the minimum unset and puts 0.5
             // in the maximum.
             c.magnification = Range{std::nullopt, 0.5};
         })},
        {"telescope magnification", {"telescope", "--magnification", "-15:-5"}, with<T>([](T& c) {
             c.magnification = Range{-15, -5};
         })},
        {"pupil", {"telescope", "--pupil", "40:"}, with<T>([](T& c) {
             c.pupil = Range{40, std::nullopt};
         })},
        {"telescope field", {"telescope", "--field", "1:3"}, with<T>([](T& c) {
             c.field = Range{1, 3};
         })},
        {"photo focal length", {"photo", "--focal-length", "45:55"}, with<P>([](P& c) {
             c.backFocus = Range{45, 55};
         })},
        {"photo focal length by its old name", {"photo", "--back-focus=:55"}, with<P>([](P& c) {
             c.backFocus = Range{std::nullopt, 55};
         })},
        {"f-number", {"photo", "--f-number", "1.4:2.8"}, with<P>([](P& c) {
             c.fNumber = Range{1.4, 2.8};
         })},
        {"photo field", {"photo", "--field", "10:"}, with<P>([](P& c) {
             c.field = Range{10, std::nullopt};
         })},
        {"micro magnification", {"micro", "--magnification=-40:-10"}, with<M>([](M& c) {
             // With "=" and a negative minimum, the value is what follows the equals sign,
             // "-40:-10", with its minus signs kept.
             c.magnification = Range{-40, -10};
         })},
        {"micro field", {"micro", "--field", ":1"}, with<M>([](M& c) {
             c.field = Range{std::nullopt, 1};
         })},
        {"micro aperture", {"micro", "--aperture", "0.25:"}, with<M>([](M& c) {
             c.aperture = Range{0.25, std::nullopt};
         })},

        // Kinds: the word's own kind.
        {"object near", {"advanced", "--object", "near"}, with<A>([](A& c) { c.object = Distance::Near; })},
        {"object far", {"advanced", "--object", "far"}, with<A>([](A& c) { c.object = Distance::Far; })},
        {"image far", {"advanced", "--image", "far"}, with<A>([](A& c) { c.image = Distance::Far; })},
        {"telecentric yes", {"advanced", "--telecentric", "yes"}, with<A>([](A& c) {
             c.telecentric = Answer::Yes;
         })},
        {"telecentric no", {"advanced", "--telecentric", "no"}, with<A>([](A& c) {
             c.telecentric = Answer::No;
         })},
        {"mirrors yes", {"advanced", "--mirrors", "yes"}, with<A>([](A& c) { c.mirrors = Answer::Yes; })},
        {"mirrors no", {"advanced", "--mirrors", "no"}, with<A>([](A& c) { c.mirrors = Answer::No; })},
        {"aspheres none", {"advanced", "--aspheres", "none"}, with<A>([](A& c) {
             c.aspheres = AllowedAspheres::None;
         })},
        {"aspheres conic", {"advanced", "--aspheres", "conic"}, with<A>([](A& c) {
             c.aspheres = AllowedAspheres::Conic;
         })},
        {"aspheres higher", {"advanced", "--aspheres", "higher"}, with<A>([](A& c) {
             c.aspheres = AllowedAspheres::Higher;
         })},
        {"aspheres any", {"advanced", "--aspheres", "any"}, with<A>([](A& c) {
             c.aspheres = AllowedAspheres::Any;
         })},
        {"type mirror", {"telescope", "--type", "mirror"}, with<T>([](T& c) {
             c.type = TelescopeType::Mirror;
         })},
        {"type catadioptric", {"telescope", "--type", "catadioptric"}, with<T>([](T& c) {
             // The word on the command line and the enumerator differ: catadioptric stands for
             // MirrorLens.
             c.type = TelescopeType::MirrorLens;
         })},
        {"type lens", {"telescope", "--type", "lens"}, with<T>([](T& c) { c.type = TelescopeType::Lens; })},

        // A kind and a range: both.
        {"back segment surface", {"advanced", "--back-segment", "surface:90:100"}, with<A>([](A& c) {
             c.backSegment = KindRange<BackSegmentFrom>{BackSegmentFrom::Surface, Range{90, 100}};
         })},
        {"back segment gauss", {"advanced", "--back-segment", "gauss:-1:5"}, with<A>([](A& c) {
             // The first colon ends the kind and the next one parts the bounds: "gauss:-1:5" is
             // Gauss, then -1 and 5. The minus sign belongs to the number.
             c.backSegment = KindRange<BackSegmentFrom>{BackSegmentFrom::Gauss, Range{-1, 5}};
         })},
        {"aperture diameter", {"advanced", "--aperture", "diameter:20:30"}, with<A>([](A& c) {
             c.aperture = KindRange<ApertureMode>{ApertureMode::Diameter, Range{20, 30}};
         })},
        {"aperture back", {"advanced", "--aperture", "back:0:1"}, with<A>([](A& c) {
             c.aperture = KindRange<ApertureMode>{ApertureMode::Back, Range{0, 1}};
         })},
        {"aperture front", {"advanced", "--aperture", "front:0.1:0.2"}, with<A>([](A& c) {
             c.aperture = KindRange<ApertureMode>{ApertureMode::Front, Range{0.1, 0.2}};
         })},
        {"length surfaces", {"advanced", "--length", "surfaces:5:20"}, with<A>([](A& c) {
             // The two words for the length choose where it ends: surfaces gives ToLastSurface,
             // and image, in the next row, gives ToImage.
             c.length = KindRange<LengthSpan>{LengthSpan::ToLastSurface, Range{5, 20}};
         })},
        {"length image", {"advanced", "--length", "image:50:60"}, with<A>([](A& c) {
             c.length = KindRange<LengthSpan>{LengthSpan::ToImage, Range{50, 60}};
         })},

        // The stop position comes with the aperture, in either order.
        {"stop position after the aperture",
         {"advanced", "--aperture", "diameter:0:100", "--stop-position", "before"},
         with<A>([](A& c) {
             c.aperture = KindRange<ApertureMode>{ApertureMode::Diameter, Range{0, 100}};
             c.stopPosition = AperturePosition::Before;
         })},
        {"stop position before the aperture",
         {"advanced", "--stop-position", "behind", "--aperture", "front:0:1"},
         with<A>([](A& c) {
             // The position is read before there is an aperture for it to go with, so the parser
             // cannot refuse it on sight; it has to accept an aperture that comes later.
             c.aperture = KindRange<ApertureMode>{ApertureMode::Front, Range{0, 1}};
             c.stopPosition = AperturePosition::Behind;
         })},
        {"stop position inside",
         {"advanced", "--aperture", "back:0:1", "--stop-position", "inside"},
         with<A>([](A& c) {
             c.aperture = KindRange<ApertureMode>{ApertureMode::Back, Range{0, 1}};
             c.stopPosition = AperturePosition::Inside;
         })},

        // Given twice, the last one counts, whole.
        {"object twice", {"advanced", "--object", "near", "--object", "far"}, with<A>([](A& c) {
             c.object = Distance::Far;
         })},
        {"length twice", {"advanced", "--length", "image:1:2", "--length", "surfaces:3:4"}, with<A>([](A& c) {
             // Kind and range are replaced together: nothing of image:1:2 may remain, neither
             // ToImage nor a bound.
             c.length = KindRange<LengthSpan>{LengthSpan::ToLastSurface, Range{3, 4}};
         })},
        {"range twice", {"photo", "--f-number", "1:2", "--f-number", "3:4"}, with<P>([](P& c) {
             c.fNumber = Range{3, 4};
         })},
        {"focal length under both names",
         {"advanced", "--focal-length", "1:2", "--back-focus", ":4"},
         with<A>([](A& c) {
             // Both names write one field, so the later option wins here too. The minimum is
             // unset, not the 1 left over from the first range.
             c.backFocus = Range{std::nullopt, 4};
         })},
    };
    for (const Case& c : cases) {
        const Criteria got = parsed(c.arguments);
        // Two variants with different alternatives are unequal anyway; checking the index on its
        // own tells a wrong tab from a wrong criterion in the failure message.
        EXPECT_EQ(got.index(), c.want.index()) << c.name << ": another tab";
        EXPECT_TRUE(got == c.want) << c.name;
    }
}

// The criteria whose bounds both always apply take no range with an empty
// side, and the others do: each range option of each tab, by name, with
// an empty max and an empty min.
TEST(CliOptions, WhichRangesNeedBothBounds)
{
    struct Case {
        const char* command;
        const char* option;
        // Put straight before the range, so it carries its own colon: "surface:" and "1:" make
        // "surface:1:".
        const char* kind; // before the range, "" for a plain range
        // The expected answer for an empty minimum and for an empty maximum alike; no option takes
        // one and refuses the other.
        bool needsBoth;
    };
    const Case cases[] = {
        {"advanced", "--focal-length", "", false},
        {"advanced", "--object-size", "", false},
        {"advanced", "--front-segment", "", true},
        {"advanced", "--image-size", "", true},
        {"advanced", "--back-segment", "surface:", true},
        {"advanced", "--back-segment", "gauss:", true},
        {"advanced", "--aperture", "back:", true},
        {"advanced", "--length", "image:", true},
        {"advanced", "--lenses", "", true},
        {"advanced", "--wavelengths", "", true},
        {"advanced", "--magnification", "", false},
        {"telescope", "--magnification", "", false},
        {"telescope", "--pupil", "", false},
        {"telescope", "--field", "", false},
        {"photo", "--focal-length", "", false},
        {"photo", "--f-number", "", true},
        {"photo", "--field", "", false},
        {"micro", "--magnification", "", false},
        {"micro", "--field", "", false},
        {"micro", "--aperture", "", false},
    };
    for (const Case& c : cases) {
        // Both halves are tried on every row, since a parser could check one side and forget the
        // other. The 20 rows make 40 command lines.
        for (const char* range : {"1:", ":1"}) {
            const QString value = QString::fromUtf8(c.kind) + QString::fromUtf8(range);
            const QString option = QString::fromUtf8(c.option);
            // Set anew for each value, so that a refusal of "1:" does not count for ":1".
            bool refused = false;
            try {
                cli::parseCommandLine(
                    {QString::fromUtf8(c.command), option, value, QStringLiteral("folder")});
            } catch (const cli::UsageError& e) {
                refused = true;
                // Only the start of the message is fixed, for example "--back-segment:
                // 'surface:1:' needs both MIN and MAX"; what follows may vary by option. A refusal
                // for some other reason fails here even where one was expected.
                EXPECT_TRUE(e.message().startsWith(option + QStringLiteral(": '") + value +
                                                   QStringLiteral("' needs both MIN and MAX")))
                    << c.command << " " << c.option << ": " << e.what();
            }
            // Checks both directions: a half-open range accepted where both bounds are needed
            // fails, and so does one refused where a side may be empty.
            EXPECT_EQ(refused, c.needsBoth) << c.command << " " << c.option << " " << value.toStdString();
        }
    }
}

// --focal-length is the f' range only where the tab tests f'.
TEST(CliOptions, FocalLengthOnlyWhereTheTabHasIt)
{
    for (const char* command : {"telescope", "micro"}) {
        for (const char* name : {"--focal-length", "--back-focus"}) {
            try {
                cli::parseCommandLine({QString::fromUtf8(command), QString::fromUtf8(name),
                                       QStringLiteral("1:2"), QStringLiteral("folder")});
                ADD_FAILURE() << command << " " << name << " accepted";
            } catch (const cli::UsageError& e) {
                // The message repeats the name as it was typed, so --back-focus is not reported
                // under its newer name.
                EXPECT_EQ(e.message(), QString::fromUtf8(command) + QStringLiteral(": unknown option '") +
                                           QString::fromUtf8(name) + QLatin1Char('\''));
            }
        }
    }
}

TEST(CliOptions, TheIndexOptions)
{
    using Use = run::IndexChoice::Use;
    struct Case {
        const char* name;
        QStringList args;
        Use use;
        // Empty where the choice names no file, as for Default and Off.
        const char* file;
    };
    const Case cases[] = {
        {"a search, by default", {"photo", "folder"}, Use::Default, ""},
        {"a search without the index", {"photo", "--no-index", "folder"}, Use::Off, ""},
        {"a search with another index",
         {"photo", "--index", "/x/i.sqlite", "folder"},
         Use::File,
         "/x/i.sqlite"},
        {"the index command with another index",
         {"index", "--index=/y/i.sqlite", "a", "b"},
         Use::File,
         "/y/i.sqlite"},
    };
    for (const Case& c : cases) {
        const cli::CommandLine line = cli::parseCommandLine(c.args);
        // The two commands keep their choice in different records, and the action tells which one
        // was filled in. Reading the other would test a record the command line did not set.
        const run::IndexChoice& choice =
            line.action == cli::CommandLine::Action::Index ? line.index.index : line.search.index;
        EXPECT_EQ(choice.use, c.use) << c.name;
        EXPECT_EQ(choice.file, std::string(c.file)) << c.name;
    }
    // Both operands are folders to index, kept in the order given.
    EXPECT_EQ(cli::parseCommandLine({"index", "a", "b"}).index.folders, (QStringList{"a", "b"}));
    EXPECT_FALSE(cli::parseCommandLine({"photo", "folder"}).search.indexOnly);
    // --index-only goes together with --index, which names the file to answer from; with
    // --no-index it is refused in the table below.
    const cli::CommandLine only = cli::parseCommandLine({"photo", "--index-only", "--index", "i", "folder"});
    EXPECT_TRUE(only.search.indexOnly);
    EXPECT_EQ(only.search.index.file, "i");

    // The first message is the same for a conflict and for a repeat. --index-only and --no-index
    // are given in both orders and must give one message, so the check cannot depend on which
    // comes first. The index command knows neither of these two and reports them as unknown
    // options.
    const Rejected rejected[] = {
        {{"photo", "--no-index", "--index", "i", "folder"}, "--index and --no-index: give at most one, once"},
        {{"photo", "--index", "", "folder"}, "--index: empty FILE"},
        {{"index", "--no-index", "folder"}, "index: unknown option '--no-index'"},
        {{"index"}, "index: missing FOLDER"},
        {{"photo", "--index-only", "--no-index", "folder"}, "--index-only and --no-index: give at most one"},
        {{"micro", "--no-index", "--index-only", "folder"}, "--index-only and --no-index: give at most one"},
        {{"photo", "--index-only=yes", "folder"}, "--index-only takes no value"},
        {{"index", "--index-only", "folder"}, "index: unknown option '--index-only'"},
    };
    expectRejected(rejected);
}

// The operands of a search are its folders, in the order given, wherever
// they stand among the options; "--" ends the options, "-0" is the one
// short option besides -h.
TEST(CliOptions, SearchFoldersAndShortOptions)
{
    struct Case {
        QStringList args;
        QStringList folders;
        // What -0 sets. The last row of the table expects false although "-0" stands in it,
        // because there it comes after "--" and is a folder.
        bool nullTerminated;
    };
    // In the second row "2" is the value of --jobs and must not turn up among the folders. In the
    // third the same folder is given twice and stays twice: the parser does not merge duplicates.
    const Case cases[] = {
        {{"advanced", "a"}, {"a"}, false},
        {{"photo", "a", "--jobs", "2", "b", "c"}, {"a", "b", "c"}, false},
        {{"micro", "-0", "a", "a"}, {"a", "a"}, true},
        {{"telescope", "a", "--", "-0", "--jobs"}, {"a", "-0", "--jobs"}, false},
    };
    for (const Case& c : cases) {
        // Hides the function parsed(), which returns the criteria alone; these checks need the
        // folders and the flag.
        const cli::CommandLine parsed = cli::parseCommandLine(c.args);
        EXPECT_EQ(parsed.action, cli::CommandLine::Action::Search) << c.args.join(' ').toStdString();
        EXPECT_EQ(parsed.search.folders, c.folders) << c.args.join(' ').toStdString();
        EXPECT_EQ(parsed.search.nullTerminated, c.nullTerminated) << c.args.join(' ').toStdString();
    }
    // An unknown option is named without its value, "--no-such" for "--no-such=1". In the last row
    // --jobs takes the "2", so no operand is left and the folder is what is missing.
    const Rejected rejected[] = {
        {{"photo", "-x", "a"}, "photo: unknown option '-x'"},
        {{"advanced", "--jobs"}, "--jobs: missing value"},
        {{"micro", "--no-such=1", "a"}, "micro: unknown option '--no-such'"},
        {{"photo", "--jobs", "2"}, "photo: missing FOLDER"},
    };
    expectRejected(rejected);
    // The --jobs at the end has no value, which is refused in the table above. With -h before it,
    // the command line gives the help instead of the error.
    const cli::CommandLine help = cli::parseCommandLine({"photo", "a", "-h", "--jobs"});
    EXPECT_EQ(help.action, cli::CommandLine::Action::Help);
    EXPECT_TRUE(help.helpText.contains(QStringLiteral("FOLDER...")));
}

} // namespace
