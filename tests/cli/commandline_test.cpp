// vxpsearch run as a user runs it: a table of command lines against a
// folder of generated project files, checking the result lines, the exit
// status and the messages of usage errors.

#include "tests/cli/runprogram.h"
#include "tests/cli/samplefolder.h"
#include "tests/cli/scanorder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QSet>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace clitest {
namespace {

// "@" in an argument or a message stands for the sample folder's root.
struct Case {
    // Appears in failure messages and is not passed to the program, so it may hold spaces, commas
    // and quotes.
    const char* name;
    // UTF-8 arguments without the program's own name. In a search row the command has to come
    // first, because the search test inserts --jobs right behind it, and the folder has to begin
    // with "@", because that is how expectedText finds it.
    std::vector<const char*> args;
    // In the search rows this is 0 where some file matches and 1 where none does; the two
    // unreadable files do not change it. The usage test compares with a literal 2 and does not
    // read this field.
    int exitCode;
    // Searches: the keys of the files expected to match. The two unreadable
    // files always add their reader's message.
    std::vector<const char*> matches;
    // Usage errors: standard error without "vxpsearch: " and the line break.
    const char* error = nullptr;
};

// Has to stay above kSearches: the tables are initialised in source order and their rows copy this
// vector, so below them it would be copied before it is built. These eleven and the two unreadable
// files make 13 of the 14 files that the progress test counts, so one readable file is in no row's
// matches.
const std::vector<const char*> kAllCoaxial = {"fast50",   "slow100",     "asph80",       "kepler",
                                              "galilean", "periscope",   "catadioptric", "objective10x",
                                              "relay1x",  "telecentric", "collimator"};

// Each row runs twice, on one and on eight workers. The keys of a row may stand in any order,
// since they go into a set and the scan decides the order of the output. Criteria given together
// must all hold: in the last row of "advanced", a far object keeps eight systems, 2:2 lenses
// leaves kepler and galilean of them, and the front aperture of 20 to 30 leaves kepler.
const Case kSearches[] = {
    // advanced: every group off matches every coaxial system
    {"advanced, no criteria", {"advanced", "@"}, 0, kAllCoaxial},
    {"focal length 45:55",
     {"advanced", "--focal-length", "45:55", "@"},
     0,
     {"fast50", "relay1x", "telecentric"}},
    {"focal length by its old name",
     {"advanced", "--back-focus", "45:55", "@"},
     0,
     {"fast50", "relay1x", "telecentric"}},
    {"back focus, nothing in 500:600", {"advanced", "--back-focus", "500:600", "@"}, 1, {}},
    {"object far",
     {"advanced", "--object", "far", "@"},
     0,
     {"fast50", "slow100", "asph80", "kepler", "galilean", "periscope", "catadioptric", "telecentric"}},
    {"object near", {"advanced", "--object=near", "@"}, 0, {"objective10x", "relay1x", "collimator"}},
    // far: the half field in degrees (slow100: 0.4 rad = 22.9 deg)
    {"object size in degrees", {"advanced", "--object-size", "20:30", "@"}, 0, {"slow100"}},
    // objective10x: 0.5 mm; periscope's 0.01 rad is 0.57 deg
    {"object size in mm", {"advanced", "--object-size", "0.45:0.55", "@"}, 0, {"objective10x"}},
    {"front segment", {"advanced", "--front-segment", "-120:-105", "@"}, 0, {"objective10x"}},
    {"front segment at 0",
     {"advanced", "--front-segment", "0:0", "@"},
     0,
     {"fast50", "slow100", "asph80", "kepler", "galilean", "periscope", "catadioptric", "telecentric"}},
    {"image far",
     {"advanced", "--image", "far", "@"},
     0,
     {"kepler", "galilean", "periscope", "catadioptric", "collimator"}},
    {"image near",
     {"advanced", "--image", "near", "@"},
     0,
     {"fast50", "slow100", "asph80", "objective10x", "relay1x", "telecentric"}},
    // collimator: image field 0.05 rad = 2.86 deg; every other image size is 0
    {"image size", {"advanced", "--image-size", "2:3", "@"}, 0, {"collimator"}},
    {"image size, none in 5:6", {"advanced", "--image-size", "5:6", "@"}, 1, {}},
    {"back segment from the paraxial image",
     {"advanced", "--back-segment", "gauss:45:55", "@"},
     0,
     {"fast50", "telecentric"}},
    {"back segment from the last surface",
     {"advanced", "--back-segment", "surface:90:110", "@"},
     0,
     {"slow100"}},
    {"aperture diameter",
     {"advanced", "--aperture", "diameter:20:30", "@"},
     0,
     {"fast50", "slow100", "catadioptric", "collimator"}},
    {"front aperture", {"advanced", "--aperture", "front:0.2:0.3", "@"}, 0, {"objective10x"}},
    {"back aperture", {"advanced", "--aperture", "back:0.1:0.2", "@"}, 0, {"asph80"}},
    {"back aperture out of range", {"advanced", "--aperture", "back:0.2:0.3", "@"}, 1, {}},
    {"stop before",
     {"advanced", "--aperture", "diameter:0:100", "--stop-position", "before", "@"},
     0,
     {"fast50", "slow100", "periscope", "catadioptric", "telecentric"}},
    // an entrance pupil counts as inside
    {"stop inside",
     {"advanced", "--stop-position", "inside", "--aperture", "diameter:0:100", "@"},
     0,
     {"galilean", "collimator"}},
    {"stop behind",
     {"advanced", "--aperture", "diameter:0:100", "--stop-position", "behind", "@"},
     0,
     {"relay1x"}},
    {"telecentric yes", {"advanced", "--telecentric", "yes", "@"}, 0, {"telecentric"}},
    {"telecentric no", {"advanced", "--telecentric", "no", "@"}, 0, {"galilean", "collimator"}},
    {"no aspheres allowed",
     {"advanced", "--aspheres", "none", "@"},
     0,
     {"fast50", "kepler", "galilean", "periscope", "catadioptric", "objective10x", "relay1x", "telecentric",
      "collimator"}},
    {"conic allowed",
     {"advanced", "--aspheres", "conic", "@"},
     0,
     {"fast50", "slow100", "kepler", "galilean", "periscope", "catadioptric", "objective10x", "relay1x",
      "telecentric", "collimator"}},
    {"higher order allowed",
     {"advanced", "--aspheres", "higher", "@"},
     0,
     {"fast50", "asph80", "kepler", "galilean", "periscope", "catadioptric", "objective10x", "relay1x",
      "telecentric", "collimator"}},
    {"any asphere allowed", {"advanced", "--aspheres", "any", "@"}, 0, kAllCoaxial},
    {"length between surfaces", {"advanced", "--length", "surfaces:70:90", "@"}, 0, {"kepler"}},
    {"length to the image", {"advanced", "--length", "image:90:110", "@"}, 0, {"slow100"}},
    {"two lenses", {"advanced", "--lenses", "2:2", "@"}, 0, {"kepler", "galilean"}},
    {"no lenses", {"advanced", "--lenses", "0:0", "@"}, 0, {"periscope"}},
    {"mirrors only", {"advanced", "--mirrors", "yes", "@"}, 0, {"periscope"}},
    {"no mirrors",
     {"advanced", "--mirrors", "no", "@"},
     0,
     {"fast50", "slow100", "asph80", "kepler", "galilean", "objective10x", "relay1x", "telecentric",
      "collimator"}},
    {"wavelengths overlap", {"advanced", "--wavelengths", "0.6:0.75", "@"}, 0, {"slow100", "collimator"}},
    {"wavelengths, none in 1:2", {"advanced", "--wavelengths", "1:2", "@"}, 1, {}},
    // |m|: angular 4, transverse 10 and 1, f 50, 100, 80, 1/f' 0.01
    {"magnification", {"advanced", "--magnification", "3:5", "@"}, 0, {"kepler", "galilean"}},
    {"magnification about 1",
     {"advanced", "--magnification", "0.5:1.5", "@"},
     0,
     {"periscope", "catadioptric", "relay1x"}},
    {"two criteria together",
     {"advanced", "--object", "far", "--lenses", "2:2", "--stop-position", "before", "--aperture",
      "front:20:30", "@"},
     0,
     {"kepler"}},

    // telescope: object and image at infinity only
    {"telescope, no criteria", {"telescope", "@"}, 0, {"kepler", "galilean", "periscope", "catadioptric"}},
    {"inverting telescopes", {"telescope", "--magnification", "-15:-2", "@"}, 0, {"kepler"}},
    {"inverting, '=' form", {"telescope", "--magnification=-5:-0.5", "@"}, 0, {"kepler", "catadioptric"}},
    {"upright 2x and more", {"telescope", "--magnification", "2:", "@"}, 0, {"galilean"}},
    {"magnification sign counts", {"telescope", "--magnification", "5:15", "@"}, 1, {}},
    // only a front aperture is tested; the others pass
    {"pupil from 40",
     {"telescope", "--pupil", "40:", "@"},
     0,
     {"kepler", "galilean", "periscope", "catadioptric"}},
    {"pupil from 60", {"telescope", "--pupil", "60:", "@"}, 0, {"galilean", "periscope", "catadioptric"}},
    {"mirror telescopes", {"telescope", "--type", "mirror", "@"}, 0, {"periscope"}},
    {"catadioptric telescopes", {"telescope", "--type", "catadioptric", "@"}, 0, {"catadioptric"}},
    {"lens telescopes", {"telescope", "--type", "lens", "@"}, 0, {"kepler", "galilean", "catadioptric"}},
    {"telescope field", {"telescope", "--field", "2:3", "@"}, 0, {"kepler"}},
    {"telescope field up to 5",
     {"telescope", "--field", ":5", "@"},
     0,
     {"kepler", "periscope", "catadioptric"}},

    // photo: object at infinity, image near
    {"photo, no criteria", {"photo", "@"}, 0, {"fast50", "slow100", "asph80", "telecentric"}},
    {"photo back focus", {"photo", "--back-focus", "45:55", "@"}, 0, {"fast50", "telecentric"}},
    {"photo back focus from 60", {"photo", "--back-focus", "60:", "@"}, 0, {"slow100", "asph80"}},
    {"photo back focus up to 60", {"photo", "--back-focus", ":60", "@"}, 0, {"fast50", "telecentric"}},
    // k = f'/D: fast50 2, slow100 5, telecentric 5; a back aperture gives a negative D
    {"f-number 1.5:2.5", {"photo", "--f-number", "1.5:2.5", "@"}, 0, {"fast50"}},
    {"f-number 4:6", {"photo", "--f-number", "4:6", "@"}, 0, {"slow100", "telecentric"}},
    {"photo field from 40", {"photo", "--field", "40:", "@"}, 0, {"slow100"}},
    {"photo field up to 30", {"photo", "--field", ":30", "@"}, 0, {"fast50", "asph80", "telecentric"}},

    // micro: object and image near
    {"micro, no criteria", {"micro", "@"}, 0, {"objective10x", "relay1x"}},
    {"micro magnification", {"micro", "--magnification", "-15:-5", "@"}, 0, {"objective10x"}},
    {"micro magnification, '=' form", {"micro", "--magnification=-15:-5", "@"}, 0, {"objective10x"}},
    {"micro magnification sign counts", {"micro", "--magnification", "5:15", "@"}, 1, {}},
    {"micro field", {"micro", "--field", ":1", "@"}, 0, {"objective10x"}},
    {"micro field from 3", {"micro", "--field", "3:", "@"}, 0, {"relay1x"}},
    {"micro aperture", {"micro", "--aperture", "0.2:", "@"}, 0, {"objective10x"}},
    {"micro aperture too high", {"micro", "--aperture", "0.3:", "@"}, 1, {}},

    // options after the folder, and "--"
    {"options after the folder", {"photo", "@", "--f-number", "1.5:2.5"}, 0, {"fast50"}},
    {"end of options", {"micro", "--field", ":1", "--", "@"}, 0, {"objective10x"}},
    {"a folder without project files", {"advanced", "@/empty"}, 1, {}},
};

// The error texts are compared whole, so a change of wording in the program has to be repeated
// here. In "image::90" the kind ends at the first colon, which leaves ":90", a range with an empty
// MIN. In the row with two folders the first one alone would give four photo matches, and standard
// output must still be empty, so every folder has to be checked before the first result is
// printed.
const Case kUsageErrors[] = {
    {"no arguments", {}, 2, {}, "missing command; try 'vxpsearch --help'"},
    {"unknown command", {"search", "@"}, 2, {}, "unknown command 'search'"},
    {"unknown option", {"photo", "--bogus", "1:2", "@"}, 2, {}, "photo: unknown option '--bogus'"},
    {"option of another tab", {"photo", "--pupil", "1:2", "@"}, 2, {}, "photo: unknown option '--pupil'"},
    {"unknown option with a value", {"micro", "--zoom=2:3", "@"}, 2, {}, "micro: unknown option '--zoom'"},
    {"short option", {"advanced", "-x", "@"}, 2, {}, "advanced: unknown option '-x'"},
    {"malformed number", {"photo", "--f-number", "abc:2", "@"}, 2, {}, "--f-number: 'abc' is not a number"},
    {"malformed max", {"telescope", "--field=1:2deg", "@"}, 2, {}, "--field: '2deg' is not a number"},
    {"not a range", {"advanced", "--lenses", "3", "@"}, 2, {}, "--lenses: '3' is not a range MIN:MAX"},
    // criteria whose bounds both apply, an empty one as 0
    {"lenses with an empty max",
     {"advanced", "--lenses", "1:", "@"},
     2,
     {},
     "--lenses: '1:' needs both MIN and MAX: an empty side would be a bound of 0"},
    {"front segment with empty sides",
     {"advanced", "--front-segment", ":", "@"},
     2,
     {},
     "--front-segment: ':' needs both MIN and MAX: an empty side would be a bound of 0"},
    {"length with an empty min",
     {"advanced", "--length=image::90", "@"},
     2,
     {},
     "--length: 'image::90' needs both MIN and MAX: an empty side would be a bound of 0"},
    {"f-number without max",
     {"photo", "--f-number", "3:", "@"},
     2,
     {},
     "--f-number: '3:' needs both MIN and MAX, neither 0: a bound of 0 matches nothing"},
    {"f-number from 0",
     {"photo", "--f-number", "0:4", "@"},
     2,
     {},
     "--f-number: '0:4' needs both MIN and MAX, neither 0: a bound of 0 matches nothing"},
    {"min above max",
     {"telescope", "--magnification", "-5:-15", "@"},
     2,
     {},
     "--magnification: '-5:-15' is empty: MIN is above MAX"},
    {"min above max, old name",
     {"photo", "--back-focus", "55:45", "@"},
     2,
     {},
     "--back-focus: '55:45' is empty: MIN is above MAX"},
    {"min above max with a kind",
     {"advanced", "--aperture", "diameter:30:20", "@"},
     2,
     {},
     "--aperture: 'diameter:30:20' is empty: MIN is above MAX"},
    {"focal length on a tab without it",
     {"micro", "--focal-length", "1:2", "@"},
     2,
     {},
     "micro: unknown option '--focal-length'"},
    // the output's format and order
    {"unknown format",
     {"photo", "--format", "xml", "@"},
     2,
     {},
     "--format: 'xml' is not one of paths, dialog, jsonl, tsv"},
    {"format without a value", {"photo", "@", "--format"}, 2, {}, "--format: missing value"},
    // the keys of describe --json whose values are numbers, in its order
    {"sort by a text key",
     {"photo", "--sort", "title", "@"},
     2,
     {},
     "--sort: 'title' is not path or a numeric key of describe --json: backFocalLength, frontFocalLength, "
     "frontFocalDistance, imagePosition, magnification, aperture, lensCount, reflectingNodes, "
     "transmittingNodes, "
     "conicSurfaces, asphericSurfaces, axialLength, imageDistance, objectSize, imageSize, objectPosition, "
     "minWavelength, maxWavelength, fNumber, entrancePupilDiameter, fieldAngle, fieldSize"},
    {"sort without a key", {"micro", "@", "--sort"}, 2, {}, "--sort: missing value"},
    {"reverse with a value", {"photo", "--reverse=yes", "@"}, 2, {}, "--reverse takes no value"},
    {"missing value", {"micro", "@", "--field"}, 2, {}, "--field: missing value"},
    {"bad keyword",
     {"advanced", "--object", "middle", "@"},
     2,
     {},
     "--object: 'middle' is not one of near, far"},
    {"bad telescope type",
     {"telescope", "--type", "refractor", "@"},
     2,
     {},
     "--type: 'refractor' is not one of mirror, catadioptric, lens"},
    {"bad aperture kind",
     {"advanced", "--aperture", "radius:1:2", "@"},
     2,
     {},
     "--aperture: 'radius' is not one of diameter, back, front"},
    {"aperture without a range",
     {"advanced", "--aperture", "front", "@"},
     2,
     {},
     "--aperture: 'front' is not diameter|back|front:MIN:MAX"},
    {"bad aspheres",
     {"advanced", "--aspheres", "all", "@"},
     2,
     {},
     "--aspheres: 'all' is not one of none, conic, higher, any"},
    {"stop position alone",
     {"advanced", "--stop-position", "inside", "@"},
     2,
     {},
     "--stop-position needs --aperture"},
    {"missing folder", {"telescope", "--type", "lens"}, 2, {}, "telescope: missing FOLDER"},
    {"nonexistent folder", {"micro", "@/nowhere"}, 2, {}, "'@/nowhere': no such folder"},
    {"a file for a folder",
     {"photo", "@/объективы/telecentric.vxp"},
     2,
     {},
     "'@/объективы/telecentric.vxp' is not a folder"},
    {"two folders, the second missing", {"photo", "@", "@/nowhere"}, 2, {}, "'@/nowhere': no such folder"},
    {"bad job count",
     {"photo", "--jobs", "many", "@"},
     2,
     {},
     "--jobs: 'many' is not a whole number from 1 to 1024"},
    {"zero jobs", {"photo", "--jobs=0", "@"}, 2, {}, "--jobs: '0' is not a whole number from 1 to 1024"},
    {"describe without files", {"describe", "--json"}, 2, {}, "describe: missing FILE"},
    {"describe, unknown option",
     {"describe", "--yaml", "@/объективы/telecentric.vxp"},
     2,
     {},
     "describe: unknown option '--yaml'"},
};

// The sample folder is shared by all tests of the suite, and their expected lines come from
// scanning it, so a test must leave it as it found it. Tests that need other files make a
// QTemporaryDir of their own.
class CommandLine : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite, not before each test, so the
    // sample files are generated one time.
    static void SetUpTestSuite()
    {
        // Assigned before the check below, so that TearDownTestSuite can still delete the object
        // when the check fails.
        folder = new SampleFolder;
        ASSERT_TRUE(folder->valid());
    }
    // Runs once, after the last test of the suite.
    static void TearDownTestSuite()
    {
        delete folder;
        // Leaves no stale pointer behind. With --gtest_repeat the suite is set up again and a new
        // folder is stored here.
        folder = nullptr;
    }

    // Replaces every "@" in the text, not just a leading one, so a row cannot hold a literal "@".
    // With the root /tmp/s, "'@/nowhere': no such folder" becomes "'/tmp/s/nowhere': no such
    // folder", which is the path as the program received it.
    static QString substitute(const char* text)
    {
        // The rows contain Cyrillic folder names, so the text has to be read as UTF-8; read as
        // Latin-1 they would name paths that do not exist.
        return QString::fromUtf8(text).replace(QLatin1Char('@'), folder->root());
    }

    // Builds a new list at each call, so a caller may insert options without touching the table. A
    // row without arguments gives an empty list, which is how the missing command is tested.
    static QStringList arguments(const Case& c)
    {
        QStringList args;
        for (const char* a : c.args)
            args.append(substitute(a));
        return args;
    }

    // What the program must print, in the order of the folder scan: the path
    // of each matching file on standard output, each unreadable file named
    // with the reader's message on standard error.
    struct Expected {
        // One line per matching file, each ended by a line break; empty where nothing matches.
        QString out;
        // Two lines when the whole sample folder is searched, one for each unreadable file.
        QString err;
    };
    // Predicts the output without evaluating any criterion: the order comes from scanOrder, the
    // decision from the row's matches. When the scan finds no file the loop does not run and both
    // texts stay empty, as the row for a folder without project files needs.
    static Expected expectedText(const Case& c)
    {
        // Holds full paths made from the keys, so that a scanned file can be looked up whatever
        // order the row lists them in.
        QSet<QString> matching;
        for (const char* key : c.matches)
            matching.insert(folder->path(QString::fromUtf8(key)));
        // Found by its leading "@" and not by position, since some rows put options after the
        // folder. With two such arguments the last would win; each search row has one.
        QString searched;
        for (const char* a : c.args) {
            if (a[0] == '@')
                searched = substitute(a);
        }
        // The order of this list is the order demanded of the program, so the later comparison
        // tests the order as well as the set of files.
        const QStringList files = scanOrder(searched);
        Expected text;
        for (const QString& file : files) {
            // The cleaned path serves for comparing alone. The lines below use the path as the
            // scan spelled it, because that spelling is what the program must print.
            const QString clean = QDir::cleanPath(file);
            // The unreadable files are tested before the matches and for every row: they are
            // reported whatever the criteria are, so no row has to list them.
            if (clean == folder->path(QStringLiteral("damaged"))) {
                text.err += QStringLiteral("vxpsearch: ") + file + QStringLiteral(": ") + damagedMessage() +
                            QLatin1Char('\n');
            } else if (clean == folder->path(QStringLiteral("unsupported"))) {
                text.err += QStringLiteral("vxpsearch: ") + file + QStringLiteral(": ") +
                            unsupportedMessage() + QLatin1Char('\n');
            } else if (matching.contains(clean)) {
                // A file in none of the three groups adds nothing to either text, so a match too
                // many in the program shows up as an extra line.
                text.out += file + QLatin1Char('\n');
            }
        }
        return text;
    }

    // Static because the suite's set-up and tear-down are static functions and GoogleTest makes a
    // new fixture object for each test.
    static SampleFolder* folder;
};

// Null until SetUpTestSuite has run. substitute and expectedText use it unchecked, so they may be
// called from test bodies but not while the tables above are being initialised.
SampleFolder* CommandLine::folder = nullptr;

// Holds the exit status and both output streams of each run against the row and the text predicted
// by expectedText.
TEST_F(CommandLine, SearchesPrintTheResultTextInScanOrder)
{
    for (const Case& c : kSearches) {
        // Computed once per row, so both runs are held to the same text.
        const Expected expected = expectedText(c);
        // The same text whatever the number of workers.
        for (const char* jobs : {"1", "8"}) {
            // Made anew for each worker count; a list kept from the first pass would already
            // contain a --jobs option.
            QStringList args = arguments(c);
            // Index 1 is the place right behind the command. Appended at the end, the option would
            // follow "--" in the row for the end of options and would no longer be read as one.
            // The row {"photo", "@", "--f-number", "1.5:2.5"} becomes photo --jobs 1 ROOT
            // --f-number 1.5:2.5.
            args.insert(1, QStringLiteral("--jobs"));
            args.insert(2, QString::fromUtf8(jobs));
            const ProgramRun run = runProgram(args);
            // EXPECT lets the loop go on after a failure, so one bad row does not hide those after
            // it; the message names the row and the worker count.
            EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ", --jobs " << jobs;
            // Whole texts are compared, so a missing, extra, repeated or misplaced line fails.
            EXPECT_EQ(QString::fromUtf8(run.out), expected.out) << c.name << ", --jobs " << jobs;
            // Standard error is no terminal here: no progress line, only the
            // files that cannot be read.
            EXPECT_EQ(QString::fromUtf8(run.err), expected.err) << c.name << ", --jobs " << jobs;
        }
    }
}

TEST_F(CommandLine, UsageErrorsExitWithTwoAndNameTheProblem)
{
    for (const Case& c : kUsageErrors) {
        // No --jobs is added here: the row without arguments has no index 1 to insert at, and two
        // rows test --jobs itself.
        const ProgramRun run = runProgram(arguments(c));
        EXPECT_EQ(run.exitCode, 2) << c.name;
        // The whole stream is compared, so further text after the message, such as a usage
        // summary, would fail. Each row of this table has an error text for substitute to work on.
        EXPECT_EQ(QString::fromUtf8(run.err),
                  QStringLiteral("vxpsearch: ") + substitute(c.error) + QLatin1Char('\n'))
            << c.name;
        // With standard output empty, a script that reads it cannot take part of a result for a
        // whole one.
        EXPECT_TRUE(run.out.isEmpty()) << c.name << ": " << run.out.toStdString();
    }
}

// The run on one worker is checked by counting lines, the run on eight by comparing it with the
// first, so the scan order of the new folders need not be predicted.
TEST_F(CommandLine, ManyFilesGiveTheSameTextOnOneAndOnEightWorkers)
{
    // More files than the parallel run keeps finished results in hand, in
    // many folders, so that workers finish out of order.
    QTemporaryDir many;
    ASSERT_TRUE(many.isValid());
    // All sample files are listed, the two unreadable ones included, so the copies give lines on
    // both streams.
    const QStringList files = scanOrder(folder->root());
    // Twelve copies of 14 files make 168 files to search.
    for (int copy = 0; copy < 12; ++copy) {
        for (const QString& file : files) {
            // Cuts the root and the slash behind it off the path: with the root /tmp/s,
            // /tmp/s/a/b.vxp becomes copy0/a/b.vxp below the new folder. The scanned path is
            // cleaned first, because a doubled separator in it would shift the cut.
            const QString target = many.path() + QStringLiteral("/copy%1/").arg(copy) +
                                   QDir::cleanPath(file).mid(folder->root().size() + 1);
            // QFile::copy makes no folders, so the parents come first. mkpath also succeeds for a
            // folder that exists already, as it does from the second file of a folder on.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
            // QFile::copy does not overwrite; the copy number in the path keeps the targets apart.
            ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
        }
    }
    // --mirrors=no matches nine of the eleven coaxial systems, all but periscope and catadioptric,
    // so matching files are mixed with files that give no line.
    const ProgramRun one = runProgram({QStringLiteral("advanced"), QStringLiteral("--jobs"),
                                       QStringLiteral("1"), QStringLiteral("--mirrors=no"), many.path()});
    // Differs from the run above in the worker count alone, so a difference in the text can be put
    // down to that.
    const ProgramRun eight = runProgram({QStringLiteral("advanced"), QStringLiteral("--jobs"),
                                         QStringLiteral("8"), QStringLiteral("--mirrors=no"), many.path()});
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_EQ(eight.exitCode, 0);
    // 9 matches and 2 unreadable files per copy.
    EXPECT_EQ(one.out.count('\n'), 12 * 9);
    // Each unreadable file costs one line, 24 in all; a message split over two lines would raise
    // the count.
    EXPECT_EQ(one.err.count('\n'), 12 * 2);
    EXPECT_EQ(QString::fromUtf8(eight.out), QString::fromUtf8(one.out));
    // The messages have to keep their order too, although workers may meet the unreadable files in
    // another one.
    EXPECT_EQ(QString::fromUtf8(eight.err), QString::fromUtf8(one.err));
}

TEST_F(CommandLine, ProgressLineOnlyOnATerminal)
{
    // The arguments are shared by both runs, which leaves the terminal as the difference between
    // them.
    const QStringList args = {QStringLiteral("photo"), QStringLiteral("--jobs"), QStringLiteral("2"),
                              folder->root()};
    const ProgramRun piped = runProgram(args);
    const ProgramRun terminal = runProgramWithTerminal(args);
    // Four sample systems match photo without criteria, so the status is 0.
    ASSERT_EQ(terminal.exitCode, 0);
    // The result text is the same either way.
    EXPECT_EQ(QString::fromUtf8(terminal.out), QString::fromUtf8(piped.out));
    // Piped, standard error holds only the unreadable files' lines.
    EXPECT_EQ(piped.err.count('\n'), 2) << piped.err.toStdString();
    // A carriage return or an escape character is what redrawing a line takes; either would litter
    // a log file.
    EXPECT_FALSE(piped.err.contains('\r') || piped.err.contains('\x1b')) << piped.err.toStdString();
    // 14 project files below the root; the last state drawn counts them all,
    // and the line is wiped at the end.
    const QString err = QString::fromUtf8(terminal.err);
    // Searched for and not compared whole, since the stream may also hold earlier states of the
    // line and the messages of the unreadable files.
    EXPECT_TRUE(err.contains(QStringLiteral("14 of 14 files"))) << err.toStdString();
    // The carriage return goes back to the first column and ESC [ K erases to the end of the line.
    // It must come last: text written after it would stay on the screen.
    EXPECT_TRUE(err.endsWith(QStringLiteral("\r\x1b[K"))) << err.toStdString();
}

TEST_F(CommandLine, FolderAndFileNamesThatAreNotUtf8)
{
    // Names copied from an old drive, in Windows-1251: "Архив" and "Линза".
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // From here on paths are std::string, because a QString holds UTF-16 and cannot carry
    // arbitrary bytes through the conversion unchanged.
    const std::string root = dir.path().toStdString();
    // The byte 0xC0 cannot occur in UTF-8, so decoding this name fails at its first letter.
    const std::string folderName = root + "/\xC0\xF0\xF5\xE8\xE2";
    // 0xCB would open a two-byte sequence in UTF-8, but 0xE8 cannot continue it. The last escape
    // ends at the dot; a hexadecimal digit right after it would be read as part of the escape.
    const std::string fileName = folderName + "/\xCB\xE8\xED\xE7\xE0.vxp";
    // On POSIX systems std::filesystem hands the bytes of a narrow string on as they are, while
    // QDir would take the name as a QString.
    std::filesystem::create_directory(folderName);
    std::filesystem::copy_file(folder->path(QStringLiteral("fast50")).toStdString(), fileName);

    // The range takes in fast50's f-number of 2, so the copied file must match.
    const ProgramRun search = runProgramBytes({"photo", "--f-number", "1.5:2.5", folderName});
    EXPECT_EQ(search.exitCode, 0) << search.err.toStdString();
    // An unreadable file would be named here, so an empty stream shows that the file was opened
    // under its raw name.
    EXPECT_TRUE(search.err.isEmpty()) << search.err.toStdString();
    const QList<QByteArray> lines = search.out.split('\n');
    ASSERT_EQ(lines.size(), 2) << search.out.toStdString(); // one line and the final break
    // Checks the two ends of the line, the folder's root and the extension, and leaves open how
    // the bytes between them are printed.
    EXPECT_TRUE(lines.at(0).startsWith(QByteArray::fromStdString(root + "/"))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(0).endsWith(".vxp")) << lines.at(0).toStdString();

    // Uses the file's own name and not the line printed by the search, so the two commands are
    // tested independently.
    const ProgramRun described = runProgramBytes({"describe", "--json", fileName});
    EXPECT_EQ(described.exitCode, 0) << described.out.toStdString();
    // If the output is not JSON, the document is null and its array empty, and the size check
    // below ends the test.
    const QJsonArray array = QJsonDocument::fromJson(described.out).array();
    ASSERT_EQ(array.size(), 1) << described.out.toStdString();
    // A missing key would give an undefined value, for which isNull is false, so the key has to be
    // present and null.
    EXPECT_TRUE(array.at(0).toObject().value(QStringLiteral("error")).isNull());
}

// A plain TEST without the fixture: help and version need no sample folder.
TEST(CommandLineHelp, HelpAndVersion)
{
    struct HelpCase {
        const char* name;
        QStringList args;
        QStringList mentions; // texts the help must contain
    };
    // Covers the ways to ask for help: --help, -h and the help command. None of the rows gives a
    // folder or a file, so help must also win over the error for a missing one.
    const HelpCase cases[] = {
        {"program",
         {QStringLiteral("--help")},
         {QStringLiteral("advanced"), QStringLiteral("telescope"), QStringLiteral("photo"),
          QStringLiteral("micro"), QStringLiteral("describe"), QStringLiteral("--version")}},
        {"help command",
         {QStringLiteral("help"), QStringLiteral("micro")},
         {QStringLiteral("usage: vxpsearch micro"), QStringLiteral("--aperture RANGE")}},
        {"advanced",
         {QStringLiteral("advanced"), QStringLiteral("--help")},
         {QStringLiteral("--back-segment surface|gauss:RANGE"), QStringLiteral("--stop-position"),
          QStringLiteral("micrometres"), QStringLiteral("[both bounds]"), QStringLiteral("--jobs N")}},
        {"telescope",
         {QStringLiteral("telescope"), QStringLiteral("-h")},
         {QStringLiteral("--type mirror|catadioptric|lens"), QStringLiteral("degrees"),
          QStringLiteral("mm")}},
        // --help wins over the criteria before it
        {"photo",
         {QStringLiteral("photo"), QStringLiteral("--field"), QStringLiteral("1:2"),
          QStringLiteral("--help")},
         {QStringLiteral("--f-number RANGE"), QStringLiteral("[both bounds, not 0]"),
          QStringLiteral("--focal-length RANGE"), QStringLiteral("--back-focus"), QStringLiteral("degrees")}},
        {"describe",
         {QStringLiteral("describe"), QStringLiteral("--help")},
         {QStringLiteral("--json"), QStringLiteral("FILE...")}},
    };
    for (const HelpCase& c : cases) {
        const ProgramRun run = runProgram(c.args);
        EXPECT_EQ(run.exitCode, 0) << c.name;
        // Help that was asked for belongs on standard output, unlike the message of a usage error.
        EXPECT_TRUE(run.err.isEmpty()) << c.name;
        for (const QString& m : c.mentions) {
            // Looks for fragments, so the rest of the help text can change without touching the
            // table.
            EXPECT_TRUE(QString::fromUtf8(run.out).contains(m)) << c.name << ": no " << m.toStdString();
        }
    }
    const ProgramRun version = runProgram({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // Adjacent literals are joined at compile time, so VXP_PROJECT_VERSION has to expand to a
    // string literal. Equality leaves no room for further text.
    EXPECT_EQ(QString::fromUtf8(version.out), QStringLiteral("vxpsearch " VXP_PROJECT_VERSION "\n"));
}

} // namespace
} // namespace clitest
