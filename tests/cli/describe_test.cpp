// vxpsearch describe: the readable lines and the JSON of known systems,
// against values from closed-form thick-lens optics.

#include "tests/cli/runprogram.h"
#include "tests/cli/samplefolder.h"

#include "tests/support/vxpwriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace clitest {
namespace {

using vxpfixture::VxpMedium;
using vxpfixture::VxpProject;
using vxpfixture::VxpSurface;

// A biconvex lens in air: curvatures c1 = 0.02 and c2 = -0.02, index 1.5,
// 5 thick, object at infinity, paraxial image plane, stop on surface 1.
constexpr double kC1 = 0.02;
// The first curvature with its sign turned: the radii are 50 and -50, so the lens is symmetric and
// its two focal distances differ in sign alone.
constexpr double kC2 = -0.02;
// The constants are shared by the written project and by ThickLens, so changing one moves the
// input and the expected values together.
constexpr double kN = 1.5;
// The thickness takes 0.000333 off the thin-lens power of 0.02, which gives f' = 50.8475 instead
// of 50. A calculation that ignored it would miss the tolerances by far.
constexpr double kT = 5.0;

// The base of five other projects, which copy it and change a few fields. An edit here reaches
// them too, and with them the values their tests expect.
VxpProject biconvex()
{
    VxpProject p;
    p.title = "Biconvex";
    // With a far object the field value below is an angle in radians; with a near one it is a size
    // in mm.
    p.objectNear = 0;
    p.imageNear = 1;
    p.objectAngleKind = 1;
    // Puts the image at the paraxial image plane, so no image distance is set here; mirror() uses
    // 1 and gives a distance.
    p.imagePlaneMode = 0;
    p.stopSurface = 1;
    // Half of the diameter: describe reports a pupil of 25 mm and an F-number of 50.8475 / 25 =
    // 2.0339.
    p.apertureValue = 12.5;
    // The half field. The full one is 0.1 rad, or 5.7296 degrees.
    p.fieldValue = 0.05;
    p.wavelengths = {0.55f};
    p.objectMedium = 1;
    // The third value of a surface is the number of the medium behind it, counted from 1 in the
    // list below: 2 is the glass, then 1 is air again.
    p.surfaces = {VxpSurface{kC1, kT, 2}, VxpSurface{kC2, 0.0, 1}};
    // A medium has one index per wavelength: one here, two in mirror().
    p.media = {VxpMedium{{1.0}, ' ', "AIR"}, VxpMedium{{kN}, 'S', "BK"}};
    return p;
}

// A concave conic mirror with higher-order terms, a near object and an
// entrance pupil; two wavelengths.
VxpProject mirror()
{
    // Starts from an empty project, not from biconvex(), so changes to the lens do not reach it.
    VxpProject p;
    p.title = "Mirror";
    p.objectNear = 1;
    p.imageNear = 1;
    // Four focal lengths in front of the mirror, whose focal length is 50.
    p.objectPosition = -200.0;
    p.imagePlaneMode = 1;
    // Close to the paraxial image: 1/s' = 2/R - 1/s = -0.02 + 0.005 = -0.015, so s' is -66.67. The
    // sign is negative because the reflected light runs back towards the object.
    p.imageDistance = -66.0;
    // The project has one surface, so 99 names none of them; the stop is then an entrance pupil,
    // and the tests expect no stop position for it.
    p.stopSurface = 99;
    p.stopOffset = 10.0;
    p.apertureKind = -1; // 'p'
    p.apertureValue = 0.1;
    // A half size in mm, because the object is near; describe gives the full 6 mm.
    p.fieldValue = 3.0;
    p.wavelengths = {0.48f, 0.65f};
    p.objectMedium = 1;
    // The curvature -0.01 is a radius of 100. Where a lens surface names the medium behind it, the
    // mirror has -1.
    p.surfaces = {VxpSurface{-0.01, 0.0, -1, 3}};
    // The aspheric part has to be in place before its pool can be filled through the arrow below.
    p.aspheric = vxpfixture::VxpAspheric{};
    p.aspheric->pool = {-1.0f, 20.0f}; // e2 = -1, normalisation height
    // The same index twice, one for each of the two wavelengths.
    p.media = {VxpMedium{{1.0, 1.0}, ' ', "AIR"}};
    return p;
}

// No wavelengths: no refractive index to compute with.
VxpProject noWavelengths()
{
    // Keeps the lens's surfaces, so the title and the wavelengths are all that differ from a file
    // that can be computed.
    VxpProject p = biconvex();
    p.title = "Empty";
    p.wavelengths = {};
    return p;
}

// A Keplerian telescope of thin lenses f 100 and 20, spaced as a file
// writes it, to six decimals: f' is then millions of mm of rounding. Object
// and image far, stop on the objective.
VxpProject kepler()
{
    // Takes the media, the wavelength and the stop on surface 1 from the lens and replaces its
    // surfaces further down.
    VxpProject p = biconvex();
    p.title = "Kepler";
    // With the object already far, a far image makes the magnification an angular one.
    p.imageNear = 0;
    p.apertureKind = -1; // 'p': the pupil's semi-diameter
    p.apertureValue = 15.0;
    // Half of the field again: the full field is 0.04 rad, or 2.2918 degrees.
    p.fieldValue = 0.02;
    // Plano-convex lenses of no thickness, 1/f = (n - 1) c; the afocal
    // spacing f1 + f2 = 120 written to six decimals.
    const double c1 = 1.0 / (100.0 * (kN - 1.0)), c2 = 1.0 / (20.0 * (kN - 1.0));
    // The curvatures come out as 0.02 and 0.1. The gap is 1e-6 longer than f1 + f2, so the power
    // is (120 - 120.000001) / (100 * 20) = -5e-10 and f' about -2e9 mm, a finite number that a
    // test for zero power would let pass.
    p.surfaces = {VxpSurface{c1, 0.0, 2}, VxpSurface{0.0, 120.000001, 1}, VxpSurface{c2, 0.0, 2},
                  VxpSurface{0.0, 0.0, 1}};
    return p;
}

// The field given as the image's height.
VxpProject fieldOnImage()
{
    VxpProject p = biconvex();
    p.title = "Image field";
    // Moves the field to the image side. The image is near, so the value below is a height in mm
    // and no longer an angle.
    p.fieldSide = 1;
    // Half of the height; describe must give a field size of 6 mm and no field angle.
    p.fieldValue = 3.0;
    return p;
}

// The biconvex lens the other way round: a near object, the image far.
VxpProject collimator()
{
    VxpProject p = biconvex();
    p.title = "Collimator";
    // The object becomes near and the image far, which turns the magnification into a reciprocal
    // focal length.
    p.objectNear = 1;
    p.objectPosition = -97.0;
    p.imageNear = 0;
    p.fieldValue = 3.0;
    return p;
}

VxpProject decentred()
{
    VxpProject p = biconvex();
    // An empty decentring part is enough to make the system not coaxial; the surfaces stay those
    // of the lens, so its lens is still counted.
    p.decentring = vxpfixture::VxpDecentring{};
    return p;
}

// Every key of a described file, whether it could be read or not. The tests compare it as a set,
// so the order is free, but a key added to the output has to be added here as well.
const QStringList kKeys = {
    QStringLiteral("path"),
    QStringLiteral("pathBytes"),
    QStringLiteral("error"),
    QStringLiteral("title"),
    QStringLiteral("coaxial"),
    QStringLiteral("objectFinite"),
    QStringLiteral("imageFinite"),
    QStringLiteral("backFocalLength"),
    QStringLiteral("frontFocalLength"),
    QStringLiteral("frontFocalDistance"),
    QStringLiteral("imagePosition"),
    QStringLiteral("magnification"),
    QStringLiteral("stopKind"),
    QStringLiteral("aperture"),
    QStringLiteral("stopPosition"),
    QStringLiteral("entrancePupil"),
    QStringLiteral("lensCount"),
    QStringLiteral("reflectingNodes"),
    QStringLiteral("transmittingNodes"),
    QStringLiteral("conicSurfaces"),
    QStringLiteral("asphericSurfaces"),
    QStringLiteral("axialLength"),
    QStringLiteral("imageDistance"),
    QStringLiteral("objectSize"),
    QStringLiteral("imageSize"),
    QStringLiteral("objectPosition"),
    QStringLiteral("minWavelength"),
    QStringLiteral("maxWavelength"),
    QStringLiteral("afocal"),
    QStringLiteral("fNumber"),
    QStringLiteral("entrancePupilDiameter"),
    QStringLiteral("fieldSide"),
    QStringLiteral("fieldAngle"),
    QStringLiteral("fieldSize"),
};

// Thick lens in air: power, back and front focal distances.
struct ThickLens {
    // The lensmaker's formula with its thickness term: 0.5 * 0.04 + 0.25 * 5 * 0.02 * -0.02 / 1.5
    // = 0.0196667. Members are initialised in the order of declaration, and those below build on
    // this one, so it has to stay first.
    double power = (kN - 1.0) * (kC1 - kC2) + (kN - 1.0) * (kN - 1.0) * kT * kC1 * kC2 / kN;
    double backFocalLength = 1.0 / power;
    // From the last vertex to the back focus: 50.8475 * (1 - 0.0333333) = 49.1525.
    double backFocalDistance = backFocalLength * (1.0 - (kN - 1.0) * kT * kC1 / kN);
    // From the first vertex to the front focus, negative because that focus lies in front of the
    // lens: -49.1525.
    double frontFocalDistance = -backFocalLength * (1.0 + (kN - 1.0) * kT * kC2 / kN);
};

// Every test gets its own folder with the same eight files, so no test depends on what another one
// did.
class Describe : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked first, because all the files below are written into this folder.
        ASSERT_TRUE(m_dir.isValid());
        write(QStringLiteral("biconvex.vxp"), vxpfixture::writeVxp(biconvex()));
        write(QStringLiteral("mirror.vxp"), vxpfixture::writeVxp(mirror()));
        write(QStringLiteral("empty.vxp"), vxpfixture::writeVxp(noWavelengths()));
        write(QStringLiteral("decentred.vxp"), vxpfixture::writeVxp(decentred()));
        write(QStringLiteral("kepler.vxp"), vxpfixture::writeVxp(kepler()));
        write(QStringLiteral("imagefield.vxp"), vxpfixture::writeVxp(fieldOnImage()));
        write(QStringLiteral("collimator.vxp"), vxpfixture::writeVxp(collimator()));
        // Two bytes are too few for a project, so the reader has to reject the file with
        // damagedMessage.
        write(QStringLiteral("damaged.vxp"), {0x00, 0x01});
    }

    // Gives both the argument for the program and the path expected back from it, so the two
    // spellings agree.
    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    // The assertions end this function but not SetUp, which goes on to the next file; the test is
    // marked as failed all the same.
    void write(const QString& name, const std::vector<unsigned char>& bytes)
    {
        QByteArray data;
        for (unsigned char b : bytes)
            data.append(static_cast<char>(b));
        // The file is closed when the function returns, which flushes the data before the program
        // opens it.
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // write returns the number of bytes taken, or -1 on an error, so a short write fails as
        // well.
        ASSERT_EQ(f.write(data), data.size());
    }

    // Runs describe --json and returns the objects by file name.
    std::map<QString, QJsonObject> describeJson(const QStringList& names, int expectedExit)
    {
        // The names are added in the caller's order, which the loop below relies on to pair
        // objects with files.
        QStringList args{QStringLiteral("describe"), QStringLiteral("--json")};
        for (const QString& n : names)
            args.append(path(n));
        const ProgramRun run = runProgram(args);
        // EXPECT throughout, since GoogleTest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_EQ(run.exitCode, expectedExit);
        // Holds for a damaged file too: with --json its message goes into the object's "error" and
        // not to standard error.
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
        EXPECT_TRUE(doc.isArray());
        std::map<QString, QJsonObject> byName;
        const QJsonArray array = doc.array();
        EXPECT_EQ(array.size(), names.size());
        // Bounded by both sizes, so an array of the wrong length fails the check above without an
        // index out of range.
        for (qsizetype i = 0; i < array.size() && i < names.size(); ++i) {
            const QJsonObject o = array.at(i).toObject();
            // Objects in argument order, each with the path as given.
            EXPECT_EQ(o.value(QStringLiteral("path")).toString(), path(names.at(i)));
            // Stored under the short name, so a test need not know the folder. If an object is
            // missing, the caller's at() throws and GoogleTest reports that as a failure.
            byName[names.at(i)] = o;
        }
        return byName;
    }

    // Removed with its files when the fixture object is destroyed after each test.
    QTemporaryDir m_dir;
};

// A tolerance of 0.0 asks for the exact value, which suits numbers copied from the file and not
// computed.
void expectNear(const QJsonObject& o, const char* key, double expected, double tolerance)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // False for null and for a missing key, either of which would otherwise turn into 0 and might
    // pass. The assertion ends this helper; the calling test goes on.
    ASSERT_TRUE(v.isDouble()) << key;
    EXPECT_NEAR(v.toDouble(), expected, tolerance) << key;
}

TEST_F(Describe, JsonHasExactlyTheKeysForEveryFile)
{
    // One file that loads normally, one that cannot be read, one without wavelengths and one that
    // is not coaxial: the keys must not depend on the outcome.
    const QStringList names = {QStringLiteral("biconvex.vxp"), QStringLiteral("damaged.vxp"),
                               QStringLiteral("empty.vxp"), QStringLiteral("decentred.vxp")};
    // The status is 1 because of the damaged file; the other objects are still written.
    const auto objects = describeJson(names, 1);
    const QSet<QString> wanted(kKeys.begin(), kKeys.end());
    for (const auto& [name, o] : objects) {
        const QStringList keys = o.keys();
        // Equality of sets fails for a missing key and for an extra one.
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), wanted) << name.toStdString();
    }
}

TEST_F(Describe, JsonOfAThickLensFollowsTheLensFormulas)
{
    const QJsonObject o =
        describeJson({QStringLiteral("biconvex.vxp")}, 0).at(QStringLiteral("biconvex.vxp"));
    // The expected values are f' = 50.8475 and focal distances of 49.1525 and -49.1525.
    const ThickLens lens;
    const double tol = 1e-9;
    EXPECT_TRUE(o.value(QStringLiteral("error")).isNull());
    EXPECT_EQ(o.value(QStringLiteral("title")).toString(), QStringLiteral("Biconvex"));
    EXPECT_EQ(o.value(QStringLiteral("coaxial")), QJsonValue(true));
    EXPECT_EQ(o.value(QStringLiteral("objectFinite")), QJsonValue(false));
    EXPECT_EQ(o.value(QStringLiteral("imageFinite")), QJsonValue(true));
    expectNear(o, "backFocalLength", lens.backFocalLength, tol);
    expectNear(o, "frontFocalLength", -lens.backFocalLength, tol); // air on both sides
    expectNear(o, "frontFocalDistance", lens.frontFocalDistance, tol);
    // Object at infinity, paraxial image plane: the image lies at the back focus.
    expectNear(o, "imagePosition", lens.backFocalDistance, tol);
    // Far object, near image: the magnification is the front focal length.
    expectNear(o, "magnification", -lens.backFocalLength, tol);
    EXPECT_EQ(o.value(QStringLiteral("stopKind")).toString(), QStringLiteral("d"));
    // The value as stored, a semi-diameter; the doubled one is checked under
    // entrancePupilDiameter.
    expectNear(o, "aperture", 12.5, 0.0);
    EXPECT_EQ(o.value(QStringLiteral("stopPosition")).toString(), QStringLiteral("before"));
    EXPECT_EQ(o.value(QStringLiteral("entrancePupil")), QJsonValue(false));
    EXPECT_EQ(o.value(QStringLiteral("lensCount")), QJsonValue(1));
    EXPECT_EQ(o.value(QStringLiteral("reflectingNodes")), QJsonValue(0));
    // Both surfaces of the single lens.
    EXPECT_EQ(o.value(QStringLiteral("transmittingNodes")), QJsonValue(2));
    EXPECT_EQ(o.value(QStringLiteral("conicSurfaces")), QJsonValue(0));
    EXPECT_EQ(o.value(QStringLiteral("asphericSurfaces")), QJsonValue(0));
    // One gap between two surfaces, so the length is the lens thickness.
    expectNear(o, "axialLength", kT, 0.0);
    expectNear(o, "imageDistance", 0.0, 0.0);
    expectNear(o, "objectSize", 0.05, 0.0); // radians: the object is at infinity
    expectNear(o, "imageSize", 0.0, 0.0);
    expectNear(o, "objectPosition", 0.0, 0.0);
    // Tighter than float precision: 0.55f widened to double is about 0.55000001 and would fail, so
    // the short decimal has to arrive.
    expectNear(o, "minWavelength", 0.55, 1e-12);
    expectNear(o, "maxWavelength", 0.55, 1e-12);
}

// The F-number and the entrance pupil as the photographic search reads
// them, the field on its side and unit, and whether the system is afocal.
TEST_F(Describe, JsonGivesApertureFieldAndAfocal)
{
    // Stands in the table for "must be null", since NaN cannot be a number in JSON.
    const double nan = std::nan("");
    const double degrees = 180.0 / 3.141592653589793;
    struct Case {
        const char* file;
        bool afocal;
        double fNumber; // NaN: null
        double pupil;   // mm; NaN: null
        const char* side;
        double fieldAngle; // full, degrees; NaN: null
        double fieldSize;  // full, mm; NaN: null
    };
    const ThickLens lens;
    // The lens gives 50.8475 / 25 = 2.0339 and a full field of 5.7296 degrees, the telescope
    // 2.2918 degrees, and the other two a size of 2 * 3 = 6 mm. Each row has either an angle or a
    // size, according to whether the field's side is far or near.
    const Case cases[] = {
        // 'd': D is twice the aperture value, 12.5.
        {"biconvex.vxp", false, lens.backFocalLength / 25.0, 25.0, "object", 2.0 * 0.05 * degrees, nan},
        {"kepler.vxp", true, nan, nan, "object", 2.0 * 0.02 * degrees, nan},
        {"mirror.vxp", false, nan, nan, "object", nan, 6.0},
        {"imagefield.vxp", false, lens.backFocalLength / 25.0, 25.0, "image", nan, 6.0},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.file);
        const QJsonObject o = describeJson({name}, 0).at(name);
        EXPECT_EQ(o.value(QStringLiteral("afocal")), QJsonValue(c.afocal)) << c.file;
        EXPECT_EQ(o.value(QStringLiteral("fieldSide")).toString(), QLatin1String(c.side)) << c.file;
        const std::pair<const char*, double> numbers[] = {{"fNumber", c.fNumber},
                                                          {"entrancePupilDiameter", c.pupil},
                                                          {"fieldAngle", c.fieldAngle},
                                                          {"fieldSize", c.fieldSize}};
        for (const auto& [key, expected] : numbers) {
            const QJsonValue v = o.value(QLatin1String(key));
            // isnan is needed because NaN compares unequal to everything, itself included.
            if (std::isnan(expected)) {
                // A missing key is undefined and not null, so the key has to be written out.
                EXPECT_TRUE(v.isNull()) << c.file << " " << key;
            } else {
                ASSERT_TRUE(v.isDouble()) << c.file << " " << key;
                // Relative tolerance: 2.5e-5 for the pupil of 25, about 2e-6 for the F-number.
                EXPECT_NEAR(v.toDouble(), expected, 1e-6 * std::abs(expected)) << c.file << " " << key;
            }
        }
    }
    // An afocal system keeps the values of its keys: f' is the rounding.
    const QJsonObject k = describeJson({QStringLiteral("kepler.vxp")}, 0).at(QStringLiteral("kepler.vxp"));
    ASSERT_TRUE(k.value(QStringLiteral("backFocalLength")).isDouble());
    // The gap in the file is off by 1e-6, which makes f' about 2e9 mm. The limit is far below
    // that, as it has to tell a rounded afocal system from a real focal length and not fix the
    // value.
    EXPECT_GT(std::abs(k.value(QStringLiteral("backFocalLength")).toDouble()), 1e6);
}

TEST_F(Describe, JsonOfAnAsphericMirrorWithAnEntrancePupil)
{
    const QJsonObject o = describeJson({QStringLiteral("mirror.vxp")}, 0).at(QStringLiteral("mirror.vxp"));
    EXPECT_EQ(o.value(QStringLiteral("objectFinite")), QJsonValue(true));
    EXPECT_EQ(o.value(QStringLiteral("stopKind")).toString(), QStringLiteral("p"));
    expectNear(o, "aperture", 0.1, 0.0);
    // An entrance pupil lies on no node.
    EXPECT_TRUE(o.value(QStringLiteral("stopPosition")).isNull());
    EXPECT_EQ(o.value(QStringLiteral("entrancePupil")), QJsonValue(true));
    // Behind a mirror the light runs backwards: no lens, one reflecting node.
    EXPECT_EQ(o.value(QStringLiteral("lensCount")), QJsonValue(0));
    EXPECT_EQ(o.value(QStringLiteral("reflectingNodes")), QJsonValue(1));
    EXPECT_EQ(o.value(QStringLiteral("transmittingNodes")), QJsonValue(0));
    // A higher-order asphere with e2 = -1 counts in both.
    EXPECT_EQ(o.value(QStringLiteral("conicSurfaces")), QJsonValue(1));
    EXPECT_EQ(o.value(QStringLiteral("asphericSurfaces")), QJsonValue(1));
    // A mirror of radius 100 focuses at 50 from its vertex.
    ASSERT_TRUE(o.value(QStringLiteral("backFocalLength")).isDouble());
    // Compared without the sign, so that the check does not depend on how the sign of f' is chosen
    // behind a mirror.
    EXPECT_NEAR(std::abs(o.value(QStringLiteral("backFocalLength")).toDouble()), 50.0, 1e-9);
    expectNear(o, "imageDistance", -66.0, 0.0);
    expectNear(o, "objectSize", 3.0, 0.0);
    expectNear(o, "objectPosition", -200.0, 0.0);
    // Wide enough for the rounding of 0.48f to float, which is far below 1e-6.
    expectNear(o, "minWavelength", 0.48, 1e-6);
    expectNear(o, "maxWavelength", 0.65, 1e-6);
}

TEST_F(Describe, JsonWritesNullForWhatCannotBeComputedOrRead)
{
    const auto objects = describeJson(
        {QStringLiteral("empty.vxp"), QStringLiteral("damaged.vxp"), QStringLiteral("decentred.vxp")}, 1);
    const QJsonObject& empty = objects.at(QStringLiteral("empty.vxp"));
    // Without an index every paraxial value is NaN, and without wavelengths
    // there is no range: all null, not numbers.
    for (const char* key : {"backFocalLength", "frontFocalLength", "frontFocalDistance", "imagePosition",
                            "magnification", "minWavelength", "maxWavelength"}) {
        EXPECT_TRUE(empty.value(QLatin1String(key)).isNull()) << key;
    }
    // The file itself was read, so missing results are no error.
    EXPECT_TRUE(empty.value(QStringLiteral("error")).isNull());

    const QJsonObject& damaged = objects.at(QStringLiteral("damaged.vxp"));
    // The same text that the searches print for such a file.
    EXPECT_EQ(damaged.value(QStringLiteral("error")).toString(), damagedMessage());
    for (const QString& key : kKeys) {
        if (key == QLatin1String("path") || key == QLatin1String("error"))
            continue;
        // Even the counts and the flags have to be null: a 0 or false would claim something about
        // a file that was not read.
        EXPECT_TRUE(damaged.value(key).isNull()) << key.toStdString();
    }

    // Described like any other file, with coaxial false.
    const QJsonObject& decentred = objects.at(QStringLiteral("decentred.vxp"));
    EXPECT_EQ(decentred.value(QStringLiteral("coaxial")), QJsonValue(false));
    // The lens is counted although the system is not coaxial.
    EXPECT_EQ(decentred.value(QStringLiteral("lensCount")), QJsonValue(1));
    EXPECT_TRUE(decentred.value(QStringLiteral("error")).isNull());
}

// "  label   value" rows of one block of the readable form.
struct Block {
    QString path;
    // Kept beside the map because a map sorts its keys: this list shows the printed order and a
    // repeated label.
    QStringList labels;
    std::map<QString, QString> values;
    // The column at which each value starts. As a set it has one element exactly when the values
    // are aligned.
    QSet<qsizetype> valueColumns;
};

// Turns the readable output back into blocks: a line that does not start with a space is a path
// and opens one, and the indented rows after it belong to it.
QList<Block> parseBlocks(const QString& text)
{
    QList<Block> blocks;
    // Two spaces, the label, at least two spaces, the value. The label is matched lazily up to the
    // first wide gap, so "  image position  49.15 mm" gives "image position" and "49.15 mm", the
    // single space inside the label being kept.
    const QRegularExpression row(QStringLiteral("^  (\\S.*?)  +(\\S.*)$"));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        if (!line.startsWith(QLatin1Char(' '))) {
            blocks.append(Block{line, {}, {}, {}});
            continue;
        }
        const QRegularExpressionMatch m = row.match(line);
        // A row before the first path, or one of another shape, is dropped here; the check of the
        // labels then shows it as missing.
        if (blocks.isEmpty() || !m.hasMatch())
            continue;
        blocks.last().labels.append(m.captured(1));
        blocks.last().values[m.captured(1)] = m.captured(2);
        blocks.last().valueColumns.insert(m.capturedStart(2));
    }
    return blocks;
}

// Reads the number before the first space: "49.15 mm" gives 49.15. Text without one, such as "no",
// gives NaN, and EXPECT_NEAR fails for that, so callers need no check of their own.
double leadingNumber(const QString& text)
{
    bool ok = false;
    const double v = text.section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    return ok ? v : std::nan("");
}

TEST_F(Describe, ReadableLinesAreAlignedAndCarryTheCharacteristics)
{
    const ProgramRun run = runProgram({QStringLiteral("describe"), path(QStringLiteral("biconvex.vxp")),
                                       path(QStringLiteral("damaged.vxp"))});
    EXPECT_EQ(run.exitCode, 1); // one file did not load
    const QList<Block> blocks = parseBlocks(QString::fromUtf8(run.out));
    // Has to be fatal, since the blocks are taken by index below.
    ASSERT_EQ(blocks.size(), 2) << run.out.toStdString();

    const Block& lens = blocks.at(0);
    EXPECT_EQ(lens.path, path(QStringLiteral("biconvex.vxp")));
    // In the printed order, which is part of what is checked.
    const QStringList labels = {QStringLiteral("title"),
                                QStringLiteral("object"),
                                QStringLiteral("image"),
                                QStringLiteral("afocal"),
                                QStringLiteral("f'"),
                                QStringLiteral("f"),
                                QStringLiteral("sF"),
                                QStringLiteral("image position"),
                                QStringLiteral("magnification"),
                                QStringLiteral("F-number"),
                                QStringLiteral("entrance pupil"),
                                QStringLiteral("field"),
                                QStringLiteral("stop"),
                                QStringLiteral("stop position"),
                                QStringLiteral("lenses"),
                                QStringLiteral("mirrors"),
                                QStringLiteral("aspheres"),
                                QStringLiteral("axial length"),
                                QStringLiteral("wavelengths"),
                                QStringLiteral("coaxial")};
    EXPECT_EQ(lens.labels, labels);
    EXPECT_EQ(lens.valueColumns.size(), 1) << "values start in one column";

    const ThickLens thick;
    EXPECT_EQ(lens.values.at(QStringLiteral("title")), QStringLiteral("Biconvex"));
    EXPECT_TRUE(lens.values.at(QStringLiteral("object")).startsWith(QLatin1String("far")));
    EXPECT_TRUE(lens.values.at(QStringLiteral("image")).startsWith(QLatin1String("near")));
    // The printed value may be rounded, so the tolerance is wider than the 1e-9 used for JSON.
    EXPECT_NEAR(leadingNumber(lens.values.at(QStringLiteral("f'"))), thick.backFocalLength, 1e-6);
    EXPECT_NEAR(leadingNumber(lens.values.at(QStringLiteral("f"))), -thick.backFocalLength, 1e-6);
    EXPECT_NEAR(leadingNumber(lens.values.at(QStringLiteral("sF"))), thick.frontFocalDistance, 1e-6);
    EXPECT_NEAR(leadingNumber(lens.values.at(QStringLiteral("image position"))), thick.backFocalDistance,
                1e-6);
    const QString magnification = lens.values.at(QStringLiteral("magnification"));
    EXPECT_NEAR(leadingNumber(magnification), -thick.backFocalLength, 1e-6);
    EXPECT_TRUE(magnification.contains(QLatin1String("front focal length"))) << magnification.toStdString();
    EXPECT_EQ(lens.values.at(QStringLiteral("afocal")), QStringLiteral("no"));
    EXPECT_NEAR(leadingNumber(lens.values.at(QStringLiteral("F-number"))), thick.backFocalLength / 25.0,
                1e-6);
    // Printed as a diameter, 2 * 12.5, with the diameter sign in front.
    EXPECT_EQ(lens.values.at(QStringLiteral("entrance pupil")), QStringLiteral("\u230025 mm"));
    EXPECT_EQ(lens.values.at(QStringLiteral("field")).left(3), QStringLiteral("2w "));
    // The second word is the number, after "2w": the full field, 0.1 rad = 5.7296 degrees.
    EXPECT_NEAR(lens.values.at(QStringLiteral("field")).section(QLatin1Char(' '), 1, 1).toDouble(),
                0.1 * 180.0 / 3.141592653589793, 1e-6);
    EXPECT_TRUE(lens.values.at(QStringLiteral("field")).endsWith(QLatin1String(" deg (object side)")));
    EXPECT_TRUE(lens.values.at(QStringLiteral("stop")).startsWith(QLatin1String("d,")));
    EXPECT_TRUE(lens.values.at(QStringLiteral("stop")).contains(QLatin1String("12.5")));
    EXPECT_TRUE(lens.values.at(QStringLiteral("stop position")).startsWith(QLatin1String("before")));
    EXPECT_EQ(lens.values.at(QStringLiteral("lenses")), QStringLiteral("1"));
    EXPECT_TRUE(lens.values.at(QStringLiteral("mirrors")).startsWith(QLatin1String("no")));
    EXPECT_NEAR(leadingNumber(lens.values.at(QStringLiteral("axial length"))), kT, 1e-12);
    EXPECT_EQ(lens.values.at(QStringLiteral("coaxial")), QStringLiteral("yes"));

    const Block& damaged = blocks.at(1);
    EXPECT_EQ(damaged.path, path(QStringLiteral("damaged.vxp")));
    // The error stands alone, without empty rows for the characteristics.
    EXPECT_EQ(damaged.labels, QStringList{QStringLiteral("error")});
    EXPECT_EQ(damaged.values.at(QStringLiteral("error")), damagedMessage());
}

// An afocal system has no focal lengths to show, only its angular
// magnification; a near object has no F-number of the photographic kind.
TEST_F(Describe, ReadableLinesOfAnAfocalSystemAndANearObject)
{
    const ProgramRun run = runProgram(
        {QStringLiteral("describe"), path(QStringLiteral("kepler.vxp")), path(QStringLiteral("mirror.vxp"))});
    EXPECT_EQ(run.exitCode, 0);
    const QList<Block> blocks = parseBlocks(QString::fromUtf8(run.out));
    ASSERT_EQ(blocks.size(), 2) << run.out.toStdString();
    const Block& kepler = blocks.at(0);
    EXPECT_EQ(kepler.values.at(QStringLiteral("afocal")), QStringLiteral("yes"));
    // The JSON keeps the huge f' of this system, while the readable form must not show it as if it
    // were a focal length.
    for (const char* label : {"f'", "f", "sF"})
        EXPECT_EQ(kepler.values.at(QLatin1String(label)), QStringLiteral("\u221e (afocal)")) << label;
    // -f1/f2 for the pair of 100 and 20.
    EXPECT_NEAR(leadingNumber(kepler.values.at(QStringLiteral("magnification"))), -5.0, 1e-4);
    EXPECT_TRUE(kepler.values.at(QStringLiteral("F-number")).startsWith(QLatin1String("none")));

    const Block& mirror = blocks.at(1);
    EXPECT_EQ(mirror.values.at(QStringLiteral("afocal")), QStringLiteral("no"));
    EXPECT_TRUE(mirror.values.at(QStringLiteral("f'")).endsWith(QLatin1String(" mm")));
    EXPECT_TRUE(mirror.values.at(QStringLiteral("entrance pupil")).startsWith(QLatin1String("none")));
    // The full size, twice the field value of 3.
    EXPECT_EQ(mirror.values.at(QStringLiteral("field")), QStringLiteral("2y 6 mm (object side)"));
}

// What the magnification line says it is, for each pair of kinds of the
// object and the image.
TEST_F(Describe, MagnificationSaysWhatItIs)
{
    // The order of the rows matters: blocks are paired with them by index, and the check at the
    // end takes block 1 for the collimator.
    const struct {
        const char* file;
        const char* meaning;
    } cases[] = {
        {"biconvex.vxp", "(front focal length f, mm)"},
        {"collimator.vxp", "(reciprocal focal length 1/f', 1/mm)"},
        {"mirror.vxp", "(transverse magnification)"},
        {"kepler.vxp", "(angular magnification)"},
    };
    QStringList args{QStringLiteral("describe")};
    for (const auto& c : cases)
        args << path(QString::fromUtf8(c.file));
    // All files in a single run, as the blocks come in the order of the arguments.
    const ProgramRun run = runProgram(args);
    EXPECT_EQ(run.exitCode, 0);
    const QList<Block> blocks = parseBlocks(QString::fromUtf8(run.out));
    // Fatal, because a shorter list would be read past its end by the loop and by the check after
    // it.
    ASSERT_EQ(blocks.size(), int(std::size(cases))) << run.out.toStdString();
    for (int i = 0; i < blocks.size(); ++i) {
        const QString m = blocks.at(i).values.at(QStringLiteral("magnification"));
        EXPECT_TRUE(m.endsWith(QString::fromUtf8(cases[i].meaning)))
            << cases[i].file << ": " << m.toStdString();
    }
    // 1/f' of the lens, with the sign of an image angle over an object height.
    const double collimated = leadingNumber(blocks.at(1).values.at(QStringLiteral("magnification")));
    // The sign is left out and the size compared with the power of the lens, 0.0196667 per mm,
    // although this project has the object and image swapped: 1/f' belongs to the lens.
    EXPECT_NEAR(std::fabs(collimated), ThickLens().power, 1e-9);
}

TEST_F(Describe, ExitsWithZeroWhenEveryFileLoaded)
{
    const ProgramRun run = runProgram({QStringLiteral("describe"), path(QStringLiteral("biconvex.vxp")),
                                       path(QStringLiteral("mirror.vxp"))});
    // The counterpart of the runs with a damaged file, which end with 1.
    EXPECT_EQ(run.exitCode, 0);
    // Both files must also have been described, since a status of 0 alone would not show that.
    EXPECT_EQ(parseBlocks(QString::fromUtf8(run.out)).size(), 2);
}

} // namespace
} // namespace clitest
