// vxpsearch --explain: for every file of a generated folder, in the search's
// order, "match" or the first criterion of the tab that rejected it, with the
// value and the bounds it was tested against; the kind preconditions of the
// three instrument tabs; a NaN value passing its range; decentred files and
// unreadable ones. The matches of an explanation are always exactly the
// result lines of the same search without --explain.

#include "tests/cli/runprogram.h"
#include "tests/cli/samplefolder.h"
#include "tests/cli/sharedfolder.h"
#include "tests/cli/scanorder.h"

#include "io/projectreader.h"
#include "run/cp1251.h"
#include "tests/support/vxpwriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace clitest {
namespace {

using vxpfixture::VxpMedium;
using vxpfixture::VxpProject;
using vxpfixture::VxpSurface;

// Medium number of the lens-free spaces. The mirror pair also uses it negated, for the stretch
// between the two reflections where light runs backwards.
constexpr std::int16_t kAir = 1;
constexpr std::int16_t kGlass = 2;
constexpr double kPi = 3.141592653589793;

// The folder: each file's first-order values follow from thin-lens optics.
std::map<QString, VxpProject> projects()
{
    // Keys are paths relative to the folder root, with forward slashes. The subfolder names have
    // no effect on the verdicts; they only give the search more than one directory to walk
    // through.
    std::map<QString, VxpProject> m;
    { // f' 50, stop semi-diameter 12.5: k = 2; half field 0.2 rad
        // The first flag makes the object near and the second makes the image near, so false, true
        // is a photographic lens, false, false a telescope and true, true a microscope objective.
        // The kind preconditions of the tabs read these kinds, so a wrong flag would make a case
        // fail before its criterion is reached.
        VxpProject p = thinLensProject("explain", false, true);
        addThinLens(p, 1.0 / 50.0, 0.0);
        p.apertureValue = 12.5;
        // With a far object this is the half field in radians, while the program reports the full
        // field in degrees: 2 * 0.2 * 180 / pi = 22.918.
        p.fieldValue = 0.2;
        m[QStringLiteral("photo/fast50.vxp")] = p;
    }
    { // f' 100, back aperture 0.125: D = 2 f A = -25, k = f'/D = -4
        VxpProject p = thinLensProject("explain", false, true);
        addThinLens(p, 1.0 / 100.0, 0.0);
        // Aperture kind 1 is a back aperture and -1 a front one. Projects that leave the kind
        // alone give the semi-diameter of the stop.
        p.apertureKind = 1;
        p.apertureValue = 0.125;
        p.fieldValue = 0.1;
        m[QStringLiteral("photo/backz.vxp")] = p;
    }
    { // no wavelengths, so no refractive index: every paraxial value is NaN
        VxpProject p = thinLensProject("explain", false, true);
        addThinLens(p, 1.0 / 50.0, 0.0);
        // The field comes straight from fieldValue, so it keeps its 22.918 degrees and can still
        // reject this file. The lens count becomes 0, although the same lens counts as 1 in
        // fast50.
        p.wavelengths.clear();
        p.apertureValue = 12.5;
        p.fieldValue = 0.2;
        m[QStringLiteral("photo/nowave.vxp")] = p;
    }
    { // Kepler: f 64 and 16 at 80: angular magnification -4, pupil 50
        VxpProject p = thinLensProject("explain", false, false);
        // The spacing of 80 is 64 + 16, so the inner foci coincide and the system is afocal. Its
        // magnification is -64 / 16 = -4.
        addThinLens(p, 1.0 / 64.0, 80.0);
        addThinLens(p, 1.0 / 16.0, 0.0);
        p.apertureKind = -1;
        // With a far object the front aperture is the semi-diameter of the entrance pupil, so 25
        // is reported as a diameter of 50.
        p.apertureValue = 25.0;
        p.fieldValue = 0.02;
        m[QStringLiteral("scope/kepler.vxp")] = p;
    }
    { // afocal pair of mirrors, f 400 and 100: +4, stop on the primary
        VxpProject p = thinLensProject("explain", false, false);
        // Radii -800 and -200 give the focal lengths 400 and 100. The distance is negative because
        // light travels backwards after the first reflection, and its size 300 = 400 - 100 makes
        // the foci coincide. The magnification is +400 / 100 = +4.
        p.surfaces = {VxpSurface{-1.0 / 800.0, -300.0, static_cast<std::int16_t>(-kAir)},
                      VxpSurface{-1.0 / 200.0, 0.0, kAir}};
        // A stop semi-diameter, so the diameter is 200. The pupil case asks for at least 1000 and
        // still expects a match, which shows that the criterion is skipped for this aperture kind
        // and not merely passed.
        p.apertureValue = 100.0;
        p.fieldValue = 0.005;
        m[QStringLiteral("scope/twomirror.vxp")] = p;
    }
    { // near object at the front focus of f 100: image at infinity
        VxpProject p = thinLensProject("explain", true, false);
        addThinLens(p, 1.0 / 100.0, 0.0);
        p.objectPosition = -100.0;
        p.apertureValue = 10.0;
        p.fieldValue = 5.0;
        m[QStringLiteral("scope/collimator.vxp")] = p;
    }
    { // f 100 at -110: image at 1100, magnification -10; NA 0.25, 2y = 1
        VxpProject p = thinLensProject("explain", true, true);
        addThinLens(p, 1.0 / 100.0, 0.0);
        // 1 / 100 - 1 / 110 = 1 / 1100 puts the image at 1100, and 1100 / -110 = -10. The front
        // segment case reads the same -110 as its value.
        p.objectPosition = -110.0;
        p.apertureKind = -1;
        p.apertureValue = 0.25;
        // With a near object this is half the object size in length units, not an angle, so the
        // reported object field is 1.
        p.fieldValue = 0.5;
        m[QStringLiteral("micro/obj10.vxp")] = p;
    }
    { // f 50 at -100: magnification -1; a stop diameter, not an NA
        VxpProject p = thinLensProject("explain", true, true);
        addThinLens(p, 1.0 / 50.0, 0.0);
        p.objectPosition = -100.0;
        p.stopSurface = 2;
        p.apertureValue = 5.0;
        p.fieldValue = 2.0;
        m[QStringLiteral("micro/relayd.vxp")] = p;
    }
    {
        // A copy of fast50 that differs only in its decentring, so the optics alone would let it
        // match some searches. This block has to stay after the one that stores fast50, because
        // operator[] would otherwise insert and copy a default project.
        VxpProject p = m[QStringLiteral("photo/fast50.vxp")];
        p.decentring = vxpfixture::VxpDecentring{};
        m[QStringLiteral("bad/decentred.vxp")] = p;
    }
    return m;
}

class ExplainFolder {
public:
    // Writes nine readable projects and one file of three bytes that is no project, ten in all.
    // Adding a file here means changing the count in the search order test. A constructor cannot
    // use ASSERT macros, so failures are collected in m_valid and each test asserts valid() first.
    ExplainFolder()
    {
        for (const auto& [relative, project] : projects())
            write(relative, vxpfixture::writeVxp(project));
        write(QStringLiteral("bad/damaged.vxp"), {0x01, 0x02, 0x03});
    }
    bool valid() const { return m_dir.isValid() && m_valid; }
    QString root() const { return m_dir.path(); }
    // Cleaned the same way as the expected paths of the search order test, so the result can be
    // looked up directly in Explanation::byPath.
    QString path(const char* relative) const
    {
        return QDir::cleanPath(root() + QLatin1Char('/') + QLatin1String(relative));
    }

private:
    void write(const QString& relative, const std::vector<unsigned char>& bytes)
    {
        const QString file = root() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        // One failure sticks: the && then skips opening and writing the remaining files, and
        // valid() stays false. A short write counts as a failure too.
        m_valid = m_valid && f.open(QIODevice::WriteOnly) &&
                  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
                      static_cast<qint64>(bytes.size());
    }

    QTemporaryDir m_dir;
    bool m_valid = true;
};

// "<path>: <explanation>" lines by path, and the paths in output order.
struct Explanation {
    QStringList order;
    std::map<QString, QString> byPath;
};

// Splits at the first ": " only, so an explanation may contain the same separator: "skipped: not
// coaxial" stays whole. A drive letter does no harm either, since its colon is followed by a
// slash.
Explanation parse(const QByteArray& out)
{
    Explanation e;
    for (const QString& line : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Paths of the generated folder hold no ": ".
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        if (colon < 0) {
            // A line without an explanation is kept in order, where it upsets the line count,
            // instead of being dropped silently.
            e.order.append(line);
            continue;
        }
        e.order.append(line.left(colon));
        e.byPath[line.left(colon)] = line.mid(colon + 2);
    }
    return e;
}

// What a case expects of one file's explanation: the exact text, or a range
// verdict "<criterion> <value> outside <bounds>" whose value is compared with
// a tolerance.
struct Expected {
    const char* text = nullptr;
    const char* criterion = nullptr;
    double value = 0.0;
    const char* bounds = nullptr;
};

Expected exactly(const char* text)
{
    return Expected{text};
}
Expected outside(const char* criterion, double value, const char* bounds)
{
    return Expected{nullptr, criterion, value, bounds};
}

struct Case {
    const char* name;
    // The command has to be the first element, because withFolder inserts --explain right after
    // it.
    std::vector<const char*> args; // command and criteria; the folder follows
    const char* file;
    Expected expected;
};

// 22.918 degrees, below the "30:" that the photo field cases ask for.
const double k2w = 2.0 * 0.2 * 180.0 / kPi; // full field of fast50 and nowave, degrees

// Where the order of criteria matters, the bounds are chosen so that a wrong order changes the
// verdict. For example, fast50 fails both "--image far" and "--focal-length 60:", and only the
// focal length may be named. Signs are pinned likewise: telescope tests -4 against "3:5" and
// rejects it, which an absolute value would pass, while advanced tests 4 against ":3" and rejects
// it, which a signed -4 would pass.
const Case kCases[] = {
    // telescope: image kind, object kind, magnification, pupil, type, field
    {"telescope: a near image fails first",
     {"telescope"},
     "photo/fast50.vxp",
     exactly("image kind near, wanted far")},
    {"telescope: near object, far image",
     {"telescope"},
     "scope/collimator.vxp",
     exactly("object kind near, wanted far")},
    {"telescope: the sign of the magnification counts",
     {"telescope", "--magnification", "3:5"},
     "scope/kepler.vxp",
     outside("magnification", -4.0, "3:5")},
    {"telescope: magnification passes, pupil fails",
     {"telescope", "--magnification", "-5:-3", "--pupil", "60:"},
     "scope/kepler.vxp",
     outside("entrance pupil diameter", 50.0, "60:")},
    {"telescope: a stop diameter skips the pupil",
     {"telescope", "--pupil", "1000:"},
     "scope/twomirror.vxp",
     exactly("match")},
    {"telescope: lenses are no mirror telescope",
     {"telescope", "--type", "mirror"},
     "scope/kepler.vxp",
     exactly("telescope type lens, wanted mirror")},
    {"telescope: mirrors only are no lens telescope",
     {"telescope", "--type", "lens"},
     "scope/twomirror.vxp",
     exactly("telescope type mirror, wanted lens")},
    {"telescope: mirror type passes two mirrors",
     {"telescope", "--type", "mirror"},
     "scope/twomirror.vxp",
     exactly("match")},
    {"telescope: field",
     {"telescope", "--field", ":2"},
     "scope/kepler.vxp",
     outside("field of view", 2.0 * 0.02 * 180.0 / kPi, ":2")},
    {"telescope: every criterion passes",
     {"telescope", "--magnification", "-4.5:-3.5", "--field", "2:3"},
     "scope/kepler.vxp",
     exactly("match")},

    // photo: image kind, object kind, focal length, f-number, field
    {"photo: a far image fails first", {"photo"}, "scope/kepler.vxp", exactly("image kind far, wanted near")},
    {"photo: a near object", {"photo"}, "micro/obj10.vxp", exactly("object kind near, wanted far")},
    {"photo: focal length",
     {"photo", "--focal-length", "60:"},
     "photo/fast50.vxp",
     outside("focal length", 50.0, "60:")},
    {"photo: f-number",
     {"photo", "--f-number", "2.5:4"},
     "photo/fast50.vxp",
     outside("f-number", 2.0, "2.5:4")},
    {"photo: a back aperture gives D the sign of f",
     {"photo", "--f-number", "2:8"},
     "photo/backz.vxp",
     outside("f-number", -4.0, "2:8")},
    {"photo: field", {"photo", "--field", "30:"}, "photo/fast50.vxp", outside("field of view", k2w, "30:")},
    {"photo: NaN passes focal length and f-number",
     {"photo", "--focal-length", "60:", "--f-number", "2.5:4"},
     "photo/nowave.vxp",
     exactly("match")},
    {"photo: after the NaN the field still decides",
     {"photo", "--focal-length", "60:", "--field", "30:"},
     "photo/nowave.vxp",
     outside("field of view", k2w, "30:")},

    // micro: image kind, object kind, magnification, field, aperture
    {"micro: a far object fails after the near image",
     {"micro"},
     "photo/fast50.vxp",
     exactly("object kind far, wanted near")},
    {"micro: a far image fails first",
     {"micro"},
     "scope/collimator.vxp",
     exactly("image kind far, wanted near")},
    {"micro: magnification",
     {"micro", "--magnification", "-8:-5"},
     "micro/obj10.vxp",
     outside("magnification", -10.0, "-8:-5")},
    {"micro: object field",
     {"micro", "--field", ":0.8"},
     "micro/obj10.vxp",
     outside("object field", 1.0, ":0.8")},
    {"micro: a stop diameter is no front aperture",
     {"micro", "--aperture", "0.1:"},
     "micro/relayd.vxp",
     exactly("aperture kind diameter, wanted front")},
    {"micro: front aperture",
     {"micro", "--aperture", "0.3:"},
     "micro/obj10.vxp",
     outside("front aperture", 0.25, "0.3:")},
    {"micro: every criterion passes",
     {"micro", "--magnification", "-11:-9", "--aperture", "0.2:0.3"},
     "micro/obj10.vxp",
     exactly("match")},

    // advanced: the sixteen steps in their order
    {"advanced: focal length comes before the image kind",
     {"advanced", "--image", "far", "--focal-length", "60:"},
     "photo/fast50.vxp",
     outside("focal length", 50.0, "60:")},
    {"advanced: NaN passes focal length, lens count decides",
     {"advanced", "--focal-length", "60:", "--lenses", "5:6"},
     "photo/nowave.vxp",
     outside("lens count", 0.0, "5:6")},
    {"advanced: object kind",
     {"advanced", "--object", "near"},
     "photo/fast50.vxp",
     exactly("object kind far, wanted near")},
    {"advanced: image kind",
     {"advanced", "--image", "near"},
     "scope/kepler.vxp",
     exactly("image kind far, wanted near")},
    {"advanced: front segment, fixed bounds",
     {"advanced", "--front-segment", "-100:-90"},
     "micro/obj10.vxp",
     outside("front segment", -110.0, "-100:-90")},
    {"advanced: aperture kind",
     {"advanced", "--aperture", "front:0:1"},
     "photo/fast50.vxp",
     exactly("aperture kind diameter, wanted front")},
    {"advanced: a stop diameter is twice its semi-diameter",
     {"advanced", "--aperture", "diameter:30:40"},
     "photo/fast50.vxp",
     outside("aperture", 25.0, "30:40")},
    {"advanced: lens count",
     {"advanced", "--lenses", "2:3"},
     "photo/fast50.vxp",
     outside("lens count", 1.0, "2:3")},
    {"advanced: mirrors",
     {"advanced", "--mirrors", "yes"},
     "scope/kepler.vxp",
     exactly("mirrors a transmitting node, wanted mirrors only")},
    {"advanced: wavelengths",
     {"advanced", "--wavelengths", "0.6:0.7"},
     "photo/fast50.vxp",
     outside("wavelengths", 0.55, "0.6:0.7")},
    {"advanced: |magnification|",
     {"advanced", "--magnification", ":3"},
     "scope/kepler.vxp",
     outside("magnification", 4.0, ":3")},
    {"advanced: every criterion passes",
     {"advanced", "--focal-length", "45:55", "--lenses", "1:1"},
     "photo/fast50.vxp",
     exactly("match")},
};

// Builds the same command line with and without --explain, so that two runs of a case differ in
// nothing else. With it, {"photo", "--field", "30:"} becomes photo --explain --field 30: FOLDER.
QStringList withFolder(const std::vector<const char*>& args, const QString& folder, bool explain)
{
    QStringList list;
    for (std::size_t i = 0; i < args.size(); ++i) {
        list.append(QString::fromUtf8(args[i]));
        if (i == 0 && explain)
            list.append(QStringLiteral("--explain"));
    }
    list.append(folder);
    return list;
}

// The tests only read the folder, so they do not depend on the order in which they run.
class Explain : public SharedFolderTest<ExplainFolder> {};

TEST_F(Explain, FirstRejectingCriterionOfEachTab)
{
    ASSERT_TRUE(folder->valid());
    for (const Case& c : kCases) {
        const ProgramRun run = runProgram(withFolder(c.args, folder->root(), true));
        const Explanation e = parse(run.out);
        const QString path = folder->path(c.file);
        // at() below would throw for a path that is absent, so this stops the test first and
        // prints what the program wrote.
        ASSERT_EQ(e.byPath.count(path), 1u) << c.name << "\n"
                                            << run.out.toStdString() << run.err.toStdString();
        const QString got = e.byPath.at(path);
        if (c.expected.text) {
            EXPECT_EQ(got, QString::fromUtf8(c.expected.text)) << c.name;
            continue;
        }
        // "<criterion> <value> outside <bounds>"
        const qsizetype at = got.lastIndexOf(QLatin1String(" outside "));
        ASSERT_GT(at, 0) << c.name << ": " << got.toStdString();
        const QString head = got.left(at);
        // Criterion names contain spaces, so the value is what follows the last one: "field of
        // view 22.9" splits into "field of view" and "22.9".
        const qsizetype space = head.lastIndexOf(QLatin1Char(' '));
        EXPECT_EQ(head.left(space), QString::fromUtf8(c.expected.criterion)) << c.name;
        bool ok = false;
        const double value = head.mid(space + 1).toDouble(&ok);
        ASSERT_TRUE(ok) << c.name << ": " << got.toStdString();
        // The tolerance is relative for large values and absolute near zero: about 5.1e-5 for a
        // focal length of 50, and 1e-6 for a lens count of 0.
        EXPECT_NEAR(value, c.expected.value, 1e-6 * (1.0 + std::fabs(c.expected.value))) << c.name;
        // " outside " is nine characters long. The bounds must come back exactly as typed on the
        // command line, open ends included, as in ":0.8".
        EXPECT_EQ(got.mid(at + 9), QString::fromUtf8(c.expected.bounds)) << c.name;
    }
}

TEST_F(Explain, OneLinePerFileInSearchOrderAgreeingWithTheSearch)
{
    ASSERT_TRUE(folder->valid());
    const QStringList files = scanOrder(folder->root());
    // The nine projects and the damaged file. A changed folder fails here once instead of in every
    // case below.
    ASSERT_EQ(files.size(), 10);
    // Taken from the reader's own constant and converted from code page 1251, so rewording the
    // message does not break this test.
    const QString damaged = run::fromCp1251(io::readermessages::fileDamaged);
    for (const Case& c : kCases) {
        const ProgramRun explained = runProgram(withFolder(c.args, folder->root(), true));
        const ProgramRun searched = runProgram(withFolder(c.args, folder->root(), false));
        const Explanation e = parse(explained.out);
        // Has to be an ASSERT, since the loop below indexes order by the positions of files.
        ASSERT_EQ(e.order.size(), files.size()) << c.name << "\n" << explained.out.toStdString();
        for (qsizetype i = 0; i < files.size(); ++i)
            EXPECT_EQ(e.order.at(i), QDir::cleanPath(files.at(i))) << c.name;
        EXPECT_EQ(e.byPath.at(folder->path("bad/decentred.vxp")), QStringLiteral("skipped: not coaxial"))
            << c.name;
        EXPECT_EQ(e.byPath.at(folder->path("bad/damaged.vxp")), damaged) << c.name;

        // The same test decides both: the matches are the search's result lines.
        QStringList matched;
        // Lines without an explanation have no entry in byPath, so count() guards at(). Walking
        // order instead of the map keeps the matches in output order.
        for (const QString& p : e.order)
            if (e.byPath.count(p) && e.byPath.at(p) == QLatin1String("match"))
                matched.append(p + QLatin1Char('\n'));
        const QString expectedSearch = damaged + QLatin1Char('\n');
        QString resultLines = QString::fromUtf8(searched.out);
        // The plain search also prints the reader's message for the damaged file, which is no
        // result line. Nothing is removed for the decentred file, so the search has to pass over
        // it without output.
        resultLines.remove(expectedSearch);
        // Compares the whole text, so a different order, a repeated path or an additional line
        // fails as well as a missing match.
        EXPECT_EQ(resultLines, matched.join(QString())) << c.name;
        EXPECT_EQ(explained.exitCode, searched.exitCode) << c.name;
        // Exit code 0 means at least one match and 1 means none. Skipped and damaged files do not
        // turn either into an error code.
        EXPECT_EQ(explained.exitCode, matched.isEmpty() ? 1 : 0) << c.name;
    }
}

TEST_F(Explain, ParallelRunGivesTheSameLines)
{
    ASSERT_TRUE(folder->valid());
    const auto run = [&](const char* jobs) {
        // A lens count of 1:1 gives a mix of verdicts: fast50 passes with one lens and kepler is
        // rejected with two. Lines that change places between threads would therefore be noticed.
        return runProgram({QStringLiteral("advanced"), QStringLiteral("--explain"), QStringLiteral("--jobs"),
                           QLatin1String(jobs), QStringLiteral("--lenses"), QStringLiteral("1:1"),
                           folder->root()});
    };
    const ProgramRun one = run("1");
    const ProgramRun eight = run("8");
    // Two runs that both failed without output would compare equal, so the first must have printed
    // something.
    ASSERT_FALSE(one.out.isEmpty());
    EXPECT_EQ(one.out, eight.out);
}

TEST_F(Explain, UsageErrors)
{
    ASSERT_TRUE(folder->valid());
    // The folder is given and valid, so the value attached to --explain is the only thing wrong.
    const ProgramRun valued =
        runProgram({QStringLiteral("photo"), QStringLiteral("--explain=yes"), folder->root()});
    // Usage errors have their own exit code 2, distinct from the 1 of a search without matches.
    EXPECT_EQ(valued.exitCode, 2);
    EXPECT_EQ(valued.err, QByteArray("vxpsearch: --explain takes no value\n"));
    const ProgramRun missing = runProgram({QStringLiteral("micro"), QStringLiteral("--explain")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.err, QByteArray("vxpsearch: micro: missing FOLDER\n"));
    // The error belongs on the error stream only, so a script reading the explanation lines gets
    // none.
    EXPECT_TRUE(missing.out.isEmpty());
}

} // namespace
} // namespace clitest
