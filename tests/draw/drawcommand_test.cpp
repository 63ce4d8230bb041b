// vxpsearch draw run as a user runs it: the pictures of textbook designs
// parse as XML, hold one profile per surface and a title that survives
// escaping, and their marginal rays end where an independent paraxial trace
// puts the image; files that cannot be drawn give a message and no picture.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "designs.h"
#include "io/projectreader.h"
#include "prescription.h"
#include "run/cp1251.h"
#include "tests/support/cp1251text.h"

using namespace drawtest;

namespace {

// The exit code stays -1 unless the program ran to a normal end, so a failed start, a timeout or a
// crash cannot match the 0, 1 or 2 that the tests expect.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out, err;
};

ProgramRun vxpsearch(const QStringList& arguments)
{
    ProgramRun r;
    QProcess p;
    p.start(QStringLiteral(VXPSEARCH_PROGRAM), arguments);
    // Waiting is bounded, so a hanging program fails its test instead of blocking the suite;
    // leaving the function then destroys the QProcess, which kills the child.
    if (!p.waitForStarted(60000) || !p.waitForFinished(120000))
        return r;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    // After a crash exitCode() has no meaning, so the -1 is kept, while the output read so far
    // still helps the failure message.
    if (p.exitStatus() == QProcess::NormalExit)
        r.exitCode = p.exitCode();
    return r;
}

bool writeFile(const QString& path, const std::vector<unsigned char>& bytes)
{
    QFile f(path);
    // A short write counts as failure too. The file is closed when f goes out of scope, before the
    // program is started on it.
    return f.open(QIODevice::WriteOnly) &&
           f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

// In a picture z runs to the right and y downwards, both in px.
struct Point {
    double z, y;
};

// The points of a path's "d" made of M and L commands with "z,y" pairs.
std::vector<Point> pointsOf(const QString& d)
{
    std::vector<Point> points;
    // Command letters are skipped, so "M 10.000,20.500 L 30.000,-4.250" gives (10, 20.5) and (30,
    // -4.25). Numbers must be in plain decimal notation with no space around the comma: an
    // exponent would be cut, 1e-3 being read as -3.
    static const QRegularExpression pair(QStringLiteral("([-0-9.]+),([-0-9.]+)"));
    for (auto it = pair.globalMatch(d); it.hasNext();) {
        const auto m = it.next();
        points.push_back({m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return points;
}

// How the optics group maps mm to px: x = tx + s z, y = ty - s h.
struct MmMap {
    // The height is subtracted because SVG y grows downwards: with s = 4 and ty = 200, a point
    // 6.25 mm above the axis lies at y = 175.
    double s = 0.0, tx = 0.0, ty = 0.0;
    bool read = false;
};

MmMap mmMapOf(const QString& dataMm)
{
    const QStringList parts = dataMm.split(QLatin1Char(' '));
    MmMap m;
    // Empty parts are kept by split(), so a doubled space yields four parts and the map counts as
    // unread.
    if (parts.size() != 3)
        return m;
    bool a = false, b = false, c = false;
    m.s = parts[0].toDouble(&a);
    m.tx = parts[1].toDouble(&b);
    m.ty = parts[2].toDouble(&c);
    // A scale of zero or below is refused, since it would collapse or flip the picture and make
    // the position checks meaningless.
    m.read = a && b && c && m.s > 0.0;
    return m;
}

// What the tests need from one SVG, gathered by readPicture() in a single pass. The fields mean
// little unless wellFormed is true, so tests assert that first.
struct Picture {
    bool wellFormed = false;
    QString error;
    QString title;
    MmMap mm;
    bool scaledElement = false; // a transform or a non-scaling stroke anywhere
    int surfaces = 0;
    std::vector<std::vector<Point>> marginalRays; // px
};

Picture readPicture(const QByteArray& svg)
{
    Picture p;
    QXmlStreamReader xml(svg);
    bool sawSvg = false;
    // A parse error also ends the loop, because atEnd() turns true after one; it is picked up
    // below through hasError().
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Taken while the reader stands on the start tag; readElementText() below moves it on to
        // the end of the title.
        const QString cls = xml.attributes().value(QStringLiteral("class")).toString();
        // Checked before the element is identified, so it covers every start tag, including ones
        // the chain below ignores.
        if (xml.attributes().hasAttribute(QStringLiteral("transform")) ||
            xml.attributes().hasAttribute(QStringLiteral("vector-effect")))
            p.scaledElement = true;
        if (xml.name() == QLatin1String("svg"))
            sawSvg = xml.namespaceUri() == QLatin1String("http://www.w3.org/2000/svg");
        else if (xml.name() == QLatin1String("title"))
            p.title = xml.readElementText();
        else if (xml.name() == QLatin1String("g") && cls == QLatin1String("optics"))
            p.mm = mmMapOf(xml.attributes().value(QStringLiteral("data-mm")).toString());
        else if (xml.name() == QLatin1String("path") && cls == QLatin1String("surface"))
            ++p.surfaces;
        else if (xml.name() == QLatin1String("path") && cls == QLatin1String("marginal-ray"))
            p.marginalRays.push_back(pointsOf(xml.attributes().value(QStringLiteral("d")).toString()));
    }
    // XML without an svg root in the SVG namespace is not accepted. Markup left unescaped in the
    // title shows up here as well, since readElementText() raises an error when it meets a child
    // element.
    p.wellFormed = !xml.hasError() && sawSvg;
    p.error = xml.errorString();
    return p;
}

} // namespace

TEST(DrawCommand, PicturesOfPublishedDesigns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An ASSERT stops the whole test at the first design that fails it, while an EXPECT lets the
    // remaining checks run; the key in the messages tells which design it was.
    for (const Design& d : publishedDesigns()) {
        const vxpfixture::VxpProject& p = d.project;
        const QString name = QString::fromStdString(d.key);
        const QString file = dir.filePath(name + QStringLiteral(".vxp"));
        const QString svg = dir.filePath(name + QStringLiteral(".svg"));
        ASSERT_TRUE(writeFile(file, vxpfixture::writeVxp(p))) << d.key;

        const ProgramRun r = vxpsearch({QStringLiteral("draw"), file, QStringLiteral("-o"), svg});
        ASSERT_EQ(r.exitCode, 0) << d.key << ": " << r.err.toStdString();
        // With a file as the output, nothing may go to standard output.
        EXPECT_TRUE(r.out.isEmpty()) << d.key;
        QFile out(svg);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << d.key;
        const Picture pic = readPicture(out.readAll());

        ASSERT_TRUE(pic.wellFormed) << d.key << ": " << pic.error.toStdString();
        EXPECT_EQ(pic.surfaces, static_cast<int>(p.surfaces.size())) << d.key;
        // The project holds cp1251 bytes, so they are decoded before comparing. The achromat's
        // title contains < > and &, which puts escaping to the test here too.
        EXPECT_EQ(pic.title, run::fromCp1251(p.title)) << d.key;
        EXPECT_FALSE(pic.scaledElement) << d.key << ": renderers stroke scaled elements differently";
        ASSERT_TRUE(pic.mm.read) << d.key;

        // The optics group's map takes mm from the first vertex to its px.
        ASSERT_EQ(pic.marginalRays.size(), 2u) << d.key;
        // In mm from the first vertex, with signed thicknesses. For the cassegrain it is -150 and
        // the image distance is 200, so the rays must end at z = 50, behind the primary.
        const double lastVertex = vertexPositions(p).back();
        // Rounding to three decimals moves a coordinate by at most 0.0005 px, half of this
        // tolerance.
        const double px = 1e-3; // three decimals in the file
        for (const auto& ray : pic.marginalRays) {
            // At least a start point, one point per surface and an end point.
            ASSERT_GE(ray.size(), p.surfaces.size() + 2) << d.key;
            // The kepler's beam leaves parallel, so there is no image point to compare with, and
            // imageDistance() would divide by a slope near zero.
            if (!p.imageNear)
                continue;
            EXPECT_NEAR(ray.back().z, pic.mm.tx + pic.mm.s * (lastVertex + imageDistance(p)), px) << d.key;
            EXPECT_NEAR(ray.back().y, pic.mm.ty, px) << d.key;
        }
        // Holds for the relay, whose marginal ray must start on the axis at the object, 94.28 mm
        // in front of the first vertex.
        if (p.objectNear) {
            EXPECT_NEAR(pic.marginalRays[0].front().z, pic.mm.tx + pic.mm.s * p.objectPosition, px) << d.key;
            EXPECT_NEAR(pic.marginalRays[0].front().y, pic.mm.ty, px) << d.key;
        }
    }
}

TEST(DrawCommand, TitleWithMarkupSurvivesEscaping)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Design d = singlet();
    // Contains all five characters that XML predefines entities for.
    d.project.title = vxpfixture::cp1251("Линза <\"1\" & '2'>");
    const QString file = dir.filePath(QStringLiteral("markup.vxp"));
    ASSERT_TRUE(writeFile(file, vxpfixture::writeVxp(d.project)));
    // An output name of "-" sends the picture to standard output, from where r.out is parsed
    // below.
    const ProgramRun r = vxpsearch({QStringLiteral("draw"), file, QStringLiteral("-o"), QStringLiteral("-")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const Picture pic = readPicture(r.out);
    ASSERT_TRUE(pic.wellFormed) << pic.error.toStdString();
    EXPECT_EQ(pic.title, QStringLiteral("Линза <\"1\" & '2'>"));
    // The singlet's two surfaces must still be found, so the title has not swallowed or broken the
    // elements around it.
    EXPECT_EQ(pic.surfaces, 2);
}

TEST(DrawCommand, FilesWithoutPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString decentred = dir.filePath(QStringLiteral("decentred.vxp"));
    const QString damaged = dir.filePath(QStringLiteral("damaged.vxp"));
    ASSERT_TRUE(writeFile(decentred, vxpfixture::writeVxp(decentredSinglet().project)));
    ASSERT_TRUE(writeFile(damaged, {0x01, 0x02, 0x03}));
    // Both cases share this output name and neither may create it; a picture left by the first
    // would fail the second as well.
    const QString svg = dir.filePath(QStringLiteral("none.svg"));
    struct Case {
        const char* name;
        QString file;
        QString message; // standard error, whole
    };
    const Case cases[] = {
        {"decentred", decentred,
         QStringLiteral("vxpsearch: draw: ") + decentred +
             QStringLiteral(": decentred system: it has no common axis to draw a side view along\n")},
        {"damaged", damaged,
         QStringLiteral("vxpsearch: draw: ") + damaged + QStringLiteral(": ") +
             run::fromCp1251(io::readermessages::fileDamaged) + QLatin1Char('\n')},
    };
    for (const Case& c : cases) {
        const ProgramRun r = vxpsearch({QStringLiteral("draw"), c.file, QStringLiteral("-o"), svg});
        // Exit code 1 means that the command line was fine but the job failed; UsageErrors expects
        // 2 for a bad command line.
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_EQ(QString::fromUtf8(r.err), c.message) << c.name;
        EXPECT_FALSE(QFile::exists(svg)) << c.name << ": no picture";
    }

    // A picture that cannot be written.
    const QString good = dir.filePath(QStringLiteral("singlet.vxp"));
    ASSERT_TRUE(writeFile(good, vxpfixture::writeVxp(singlet().project)));
    // The input is the drawable singlet, so the failure has to come from the output path, whose
    // folders do not exist.
    const ProgramRun unwritable = vxpsearch(
        {QStringLiteral("draw"), good, QStringLiteral("-o"), dir.filePath(QStringLiteral("no/such/x.svg"))});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.err.contains("cannot write")) << unwritable.err.toStdString();
}

TEST(DrawCommand, UsageErrors)
{
    struct Case {
        const char* name;
        QStringList args;
        const char* message;
    };
    // None of the named files is created by the test, so each message must come from the arguments
    // alone, before a file is opened. The unknown option case also lacks -o, which fixes the
    // order: the unknown option is reported first.
    const Case cases[] = {
        {"no -o", {QStringLiteral("draw"), QStringLiteral("a.vxp")}, "vxpsearch: draw: missing -o OUT.svg\n"},
        {"no file",
         {QStringLiteral("draw"), QStringLiteral("-o"), QStringLiteral("x.svg")},
         "vxpsearch: draw: missing FILE\n"},
        {"-o without value",
         {QStringLiteral("draw"), QStringLiteral("a.vxp"), QStringLiteral("-o")},
         "vxpsearch: draw: -o: missing value\n"},
        {"unknown option",
         {QStringLiteral("draw"), QStringLiteral("--scale"), QStringLiteral("2"), QStringLiteral("a.vxp")},
         "vxpsearch: draw: unknown option '--scale'\n"},
        {"two files",
         {QStringLiteral("draw"), QStringLiteral("a.vxp"), QStringLiteral("b.vxp"), QStringLiteral("-o"),
          QStringLiteral("x.svg")},
         "vxpsearch: draw: unexpected argument 'b.vxp'\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = vxpsearch(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.name;
        // The whole of standard error is compared, so even an added usage hint would fail the
        // case.
        EXPECT_EQ(r.err, QByteArray(c.message)) << c.name;
    }
    // Help that was asked for is a success and goes to standard output, unlike the errors above.
    const ProgramRun help = vxpsearch({QStringLiteral("draw"), QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("usage: vxpsearch draw FILE -o OUT.svg")) << help.out.toStdString();
}
