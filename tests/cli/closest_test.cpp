// vxpsearch --closest N: the designs nearest to the criteria, on a family of
// photographic lenses written by our own writer, each varied along one
// criterion of "--focal-length 45:55 --f-number 2.5:3.2 --field 40:50". The
// distances are worked out by hand: what lies beyond the crossed bound over
// the range's width (a tenth of the bound is smaller here).

#include "tests/cli/runprogram.h"
#include "tests/cli/samplefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace clitest {
namespace {

constexpr double kPi = 3.141592653589793;

// A thin objective at infinity: focal length f, F-number k (the stop's
// semi-diameter f / 2k) and full field fullField degrees.
vxpfixture::VxpProject objective(double f, double k, double fullField)
{
    vxpfixture::VxpProject p = thinLensProject("closest", false, true);
    addThinLens(p, 1.0 / f, 0.0);
    // For f 50 and k 3.4 the semi-diameter is 50 / 6.8, about 7.35. Because it depends on f as
    // well, changing the focal length alone leaves the F-number where it was.
    p.apertureValue = f / (2.0 * k);
    // The project holds the half field in radians: a full field of 46 degrees becomes 23 degrees,
    // about 0.401.
    p.fieldValue = fullField / 2.0 * kPi / 180.0;
    return p;
}

// Writes the lens files into a temporary folder that is deleted with the object, so a Family must
// outlive the program runs that search it. The constructor reports no failure; valid() tells
// whether the folder and the files were written.
class Family {
public:
    Family()
    {
        write("a-match.vxp", objective(50, 2.8, 46));
        // Lies inside all three ranges of kCriteria. The lenses below change one or two of its
        // values, so each distance comes only from what was changed.
        write("b-f57.vxp", objective(57, 2.8, 46));
        write("c-k3.4.vxp", objective(50, 3.4, 46));
        // The same lens as b-f57.vxp under another name, to produce two equal distances.
        write("d-f57-again.vxp", objective(57, 2.8, 46));
        // The tests expect this file as a match at distance 0: a value that cannot be computed
        // does not count as a miss.
        vxpfixture::VxpProject noWavelengths = objective(50, 2.8, 46);
        noWavelengths.wavelengths.clear(); // no index: f' and k are NaN
        write("e-nan.vxp", noWavelengths);
        // Two lenses with focal lengths 64 and 16 set 80 apart, which is their sum, so the system
        // is afocal and has no finite focal length.
        vxpfixture::VxpProject scope = thinLensProject("closest", false, false);
        addThinLens(scope, 1.0 / 64.0, 80.0);
        addThinLens(scope, 1.0 / 16.0, 0.0);
        write("f-telescope.vxp", scope);
        // Three bytes that do not form a readable project, so the search has to report an error
        // and carry on with the other files.
        writeBytes("g-damaged.vxp", {0x01, 0x02, 0x03});
        // Misses two criteria at once, which shows that distances add up: 3 / 10 for the focal
        // length and 4 / 10 for the field make 0.7.
        write("h-f42-2w54.vxp", objective(42, 2.8, 54));
    }
    bool valid() const { return m_dir.isValid() && m_valid; }
    QString root() const { return m_dir.path(); }
    QString path(const char* name) const
    {
        // The tests compare whole output lines, so the path is normalised to the form the program
        // is expected to print.
        return QDir::cleanPath(root() + QLatin1Char('/') + QLatin1String(name));
    }

private:
    void write(const char* name, const vxpfixture::VxpProject& p)
    {
        writeBytes(name, vxpfixture::writeVxp(p));
    }
    void writeBytes(const char* name, const std::vector<unsigned char>& bytes)
    {
        QFile f(path(name));
        // After one failure the && chain skips opening and writing the remaining files, and
        // m_valid stays false. A short write counts as a failure too. The file is closed on
        // return, before any program run can read it.
        m_valid = m_valid && f.open(QIODevice::WriteOnly) &&
                  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
                      static_cast<qint64>(bytes.size());
    }
    QTemporaryDir m_dir;
    bool m_valid = true;
};

const QStringList kCriteria{QStringLiteral("--focal-length"), QStringLiteral("45:55"),
                            QStringLiteral("--f-number"),     QStringLiteral("2.5:3.2"),
                            QStringLiteral("--field"),        QStringLiteral("40:50")};

ProgramRun closest(const Family& family, const QStringList& extra, const QStringList& criteria = kCriteria)
{
    // The subcommand comes first and the searched folder last. With no extra options this is the
    // plain search for the criteria.
    return runProgram(QStringList{QStringLiteral("photo")} + criteria + extra + QStringList{family.root()});
}

// The paths of the family in the search's order, as --explain lists them.
QStringList searchOrder(const Family& family)
{
    QStringList paths;
    for (const QString& line : outputLines(closest(family, {QStringLiteral("--explain")}).out)) {
        // Lines that do not begin with the folder are skipped. The match starts at the dot, so
        // adding 4 keeps ".vxp" and cuts off the colon and the explanation.
        if (line.startsWith(family.root()))
            paths.append(line.left(line.indexOf(QLatin1String(".vxp: ")) + 4));
    }
    return paths;
}

// The lines of designs at one distance, in search order.
QStringList inSearchOrder(const QStringList& order, QStringList tied)
{
    // Ties are ordered by the position the program itself gave each path. The test thus does not
    // assume that the folder is walked alphabetically.
    std::sort(tied.begin(), tied.end(), [&](const QString& a, const QString& b) {
        return order.indexOf(a.left(a.indexOf(QLatin1String(".vxp: ")) + 4)) <
               order.indexOf(b.left(b.indexOf(QLatin1String(".vxp: ")) + 4));
    });
    return tied;
}

} // namespace

TEST(Closest, NearestFirstMatchesFirstTiesInSearchOrder)
{
    const Family family;
    ASSERT_TRUE(family.valid());
    const auto at = [&](const char* name, const char* rest) {
        return family.path(name) + QLatin1String(rest);
    };
    // By hand: f' 2 beyond 55 over the width 10; k 0.2 beyond 3.2 over 0.7;
    // f' 3 below 45 over 10 and 2w 4 beyond 50 over 10.
    const QStringList order = searchOrder(family);
    // All eight files count here, including the telescope and the damaged file, which the lists of
    // nearest designs leave out.
    ASSERT_EQ(order.size(), 8) << "every file explained";
    // Six lines remain, at 0, 0, 0.2, 0.2, 0.2857 and 0.7. Distances are printed with four
    // significant digits, so 0.2 / 0.7 reads 0.2857.
    const QStringList all =
        inSearchOrder(order, {at("a-match.vxp", ": 0: match"), at("e-nan.vxp", ": 0: match")}) +
        inSearchOrder(order, {at("b-f57.vxp", ": 0.2: focal length 57 outside 45:55"),
                              at("d-f57-again.vxp", ": 0.2: focal length 57 outside 45:55")}) +
        QStringList{
            at("c-k3.4.vxp", ": 0.2857: f-number 3.4 outside 2.5:3.2"),
            at("h-f42-2w54.vxp", ": 0.7: focal length 42 outside 45:55; field of view 54 outside 40:50")};

    // This is compared with the whole of standard error, so any further message fails the test as
    // well.
    const QString damaged = QStringLiteral("vxpsearch: ") + family.path("g-damaged.vxp") +
                            QStringLiteral(": ") + damagedMessage() + QLatin1Char('\n');
    struct Case {
        const char* name;
        QStringList extra;
        QStringList want;
    };
    // A limit of 20 is more than the six designs available, so all are listed. One and four
    // threads must give the same lines in the same order.
    const Case cases[] = {
        {"every design, one thread",
         {QStringLiteral("--closest"), QStringLiteral("20"), QStringLiteral("--jobs"), QStringLiteral("1")},
         all},
        {"every design, four threads", {QStringLiteral("--closest=20"), QStringLiteral("--jobs=4")}, all},
        {"three: of two at the same distance the first found",
         {QStringLiteral("--closest"), QStringLiteral("3")},
         all.mid(0, 3)},
        {"one", {QStringLiteral("--closest"), QStringLiteral("1")}, all.mid(0, 1)},
    };
    for (const Case& c : cases) {
        const ProgramRun run = closest(family, c.extra);
        // The exit code is 0 as soon as one file matches, even when the list also holds designs
        // that miss.
        EXPECT_EQ(run.exitCode, 0) << c.name << ": a file matched";
        EXPECT_EQ(outputLines(run.out), c.want) << c.name;
        // The telescope fails the kinds and is not listed; the damaged file
        // is named on standard error.
        EXPECT_EQ(QString::fromUtf8(run.err), damaged) << c.name;
    }
}

TEST(Closest, NothingMatchesStillListsTheNearest)
{
    const Family family;
    ASSERT_TRUE(family.valid());
    // 2w from 60 alone: a tenth of 60 is 6; 54 lies 6 below, 46 lies 14.
    const QStringList fromSixty{QStringLiteral("--field"), QStringLiteral("60:")};
    const ProgramRun run = closest(family, {QStringLiteral("--closest"), QStringLiteral("2")}, fromSixty);
    // The exit code tells whether anything matched, not whether anything was listed: two lines are
    // printed and it is still 1.
    EXPECT_EQ(run.exitCode, 1) << "no file matched";
    const QStringList got = outputLines(run.out);
    ASSERT_EQ(got.size(), 2) << run.out.toStdString();
    EXPECT_EQ(got.at(0), family.path("h-f42-2w54.vxp") + QStringLiteral(": 1: field of view 54 outside 60:"));
    // Several designs have a field of 46 and tie at 14 / 6, so which of them comes second depends
    // on the search order. Only the end of the line is compared.
    EXPECT_TRUE(got.at(1).endsWith(QStringLiteral(": 2.333: field of view 46 outside 60:")))
        << got.at(1).toStdString();
    // The plain search of the same criteria lists no file.
    const ProgramRun plain = closest(family, {}, fromSixty);
    EXPECT_EQ(plain.exitCode, 1);
    EXPECT_TRUE(outputLines(plain.out).filter(family.root()).isEmpty()) << plain.out.toStdString();
}

TEST(Closest, JsonLinesCarryTheDistanceAndEachMiss)
{
    const Family family;
    ASSERT_TRUE(family.valid());
    const ProgramRun run = closest(family, {QStringLiteral("--closest"), QStringLiteral("10"),
                                            QStringLiteral("--format"), QStringLiteral("jsonl")});
    EXPECT_EQ(run.exitCode, 0);
    const QStringList records = outputLines(run.out);
    ASSERT_EQ(records.size(), 6) << run.out.toStdString();
    struct Want {
        const char* name;
        double distance;
        int misses;
    };
    // JSON carries the full value, so the expected distance is 0.2 / 0.7 itself and not the
    // rounded 0.2857 of the text output.
    const Want wants[] = {{"a-match.vxp", 0, 0},        {"e-nan.vxp", 0, 0},
                          {"b-f57.vxp", 0.2, 1},        {"d-f57-again.vxp", 0.2, 1},
                          {"c-k3.4.vxp", 0.2 / 0.7, 1}, {"h-f42-2w54.vxp", 0.7, 2}};
    // Records are looked up by path because the order within a tie is not checked here; the loop
    // checks only that distances never decrease.
    std::map<QString, QJsonObject> byPath;
    double previous = 0.0;
    for (const QString& record : records) {
        QJsonParseError error{};
        const QJsonObject o = QJsonDocument::fromJson(record.toUtf8(), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << record.toStdString();
        EXPECT_GE(o.value(QStringLiteral("distance")).toDouble(), previous) << "nearest first";
        previous = o.value(QStringLiteral("distance")).toDouble();
        byPath[o.value(QStringLiteral("path")).toString()] = o;
    }
    for (const Want& w : wants) {
        // A path missing from the output yields an empty object here, so the checks below fail
        // under that file's name instead of stopping the test.
        const QJsonObject o = byPath[family.path(w.name)];
        // A missing distance reads as -1. With the usual default of 0 it would pass unnoticed for
        // the two matching designs.
        EXPECT_NEAR(o.value(QStringLiteral("distance")).toDouble(-1), w.distance, 1e-9) << w.name;
        EXPECT_EQ(o.value(QStringLiteral("misses")).toArray().size(), w.misses) << w.name;
        // The keys of describe --json come with it.
        EXPECT_TRUE(o.contains(QStringLiteral("backFocalLength"))) << w.name;
    }
    const QJsonObject k34 = byPath[family.path("c-k3.4.vxp")];
    // If the array were empty, at(0) would give an undefined value and an empty object, and the
    // comparisons below would fail without a crash.
    const QJsonObject miss = k34.value(QStringLiteral("misses")).toArray().at(0).toObject();
    EXPECT_EQ(miss.value(QStringLiteral("criterion")).toString(), QStringLiteral("f-number"));
    EXPECT_NEAR(miss.value(QStringLiteral("value")).toDouble(), 3.4, 1e-9);
    // The bounds come straight from the command line and must survive unchanged, so they are
    // compared exactly. The computed value and distance are allowed a small tolerance.
    EXPECT_EQ(miss.value(QStringLiteral("min")).toDouble(), 2.5);
    EXPECT_EQ(miss.value(QStringLiteral("max")).toDouble(), 3.2);
    EXPECT_NEAR(miss.value(QStringLiteral("distance")).toDouble(), 0.2 / 0.7, 1e-9);
    EXPECT_EQ(miss.value(QStringLiteral("text")).toString(), QStringLiteral("f-number 3.4 outside 2.5:3.2"));

    // An empty side is null.
    const ProgramRun oneSided =
        closest(family, {QStringLiteral("--closest=1"), QStringLiteral("--format=jsonl")},
                {QStringLiteral("--field"), QStringLiteral("60:")});
    // value(0) gives an empty string when nothing was printed, which parses to an empty object.
    const QJsonObject nearest = QJsonDocument::fromJson(outputLines(oneSided.out).value(0).toUtf8()).object();
    const QJsonObject field = nearest.value(QStringLiteral("misses")).toArray().at(0).toObject();
    EXPECT_EQ(field.value(QStringLiteral("min")).toDouble(), 60.0);
    // An absent key would be undefined, for which isNull() is false, so max has to be present and
    // explicitly null.
    EXPECT_TRUE(field.value(QStringLiteral("max")).isNull());
    // The nearest design has a field of 54, which lies 6 below 60; a tenth of the bound is also 6,
    // hence 1.
    EXPECT_NEAR(field.value(QStringLiteral("distance")).toDouble(), 1.0, 1e-9);
}

TEST(Closest, UsageErrors)
{
    const Family family;
    struct Case {
        const char* name;
        QStringList extra;
        const char* message;
    };
    // 0 and 10001 lie just outside the accepted range at either end. The last three cases give a
    // valid count and fail only because of the option beside it.
    const Case cases[] = {
        {"zero",
         {QStringLiteral("--closest"), QStringLiteral("0")},
         "vxpsearch: --closest: '0' is not a whole number from 1 to 10000\n"},
        {"not a number",
         {QStringLiteral("--closest"), QStringLiteral("five")},
         "vxpsearch: --closest: 'five' is not a whole number from 1 to 10000\n"},
        {"too many",
         {QStringLiteral("--closest=10001")},
         "vxpsearch: --closest: '10001' is not a whole number from 1 to 10000\n"},
        {"with --explain",
         {QStringLiteral("--closest=3"), QStringLiteral("--explain")},
         "vxpsearch: --closest: cannot be combined with --explain\n"},
        {"with --sort",
         {QStringLiteral("--closest=3"), QStringLiteral("--sort"), QStringLiteral("fNumber")},
         "vxpsearch: --closest: cannot be combined with --sort or --reverse: the nearest come first\n"},
        {"with tsv",
         {QStringLiteral("--closest=3"), QStringLiteral("--format"), QStringLiteral("tsv")},
         "vxpsearch: --closest: writes --format paths or jsonl only\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = closest(family, c.extra);
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
        // The whole of standard error must be this one message. The damaged file is not mentioned,
        // so the arguments are refused before its error could be reported.
        EXPECT_EQ(run.err.toStdString(), c.message) << c.name;
    }
}

} // namespace clitest
