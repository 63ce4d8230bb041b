#include "tests/cli/samplefolder.h"

#include "tests/support/vxpwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <vector>

namespace clitest {
namespace {

using vxpfixture::VxpMedium;
using vxpfixture::VxpProject;
using vxpfixture::VxpSurface;

constexpr std::int16_t kAir = 1;
constexpr std::int16_t kGlass = 2;

VxpProject fast50()
{
    VxpProject p = thinLensProject("Fast 50", false, true);
    addThinLens(p, 1.0 / 50.0, 0.0);
    p.apertureValue = 12.5;
    p.fieldValue = 0.2;
    return p;
}

VxpProject slow100()
{
    VxpProject p = thinLensProject("Slow 100", false, true);
    addThinLens(p, 1.0 / 100.0, 0.0);
    p.surfaces[0].kind = 2; // a second-order surface: e2 from the pool
    p.aspheric = vxpfixture::VxpAspheric{};
    p.aspheric->pool = {-1.0f};
    p.imagePlaneMode = 1; // the image plane 100 behind the last surface
    p.imageDistance = 100.0;
    p.apertureValue = 10.0;
    p.fieldValue = 0.4;
    p.wavelengths = {0.4861f, 0.5876f, 0.6563f};
    p.media = {VxpMedium{{1.0, 1.0, 1.0}, ' ', "AIR"}, VxpMedium{{1.5, 1.5, 1.5}, 'S', "GLASS"}};
    return p;
}

VxpProject asph80()
{
    VxpProject p = thinLensProject("Asphere 80", false, true);
    addThinLens(p, 1.0 / 80.0, 0.0);
    p.surfaces[0].kind = 4; // asphere of form 'u': e2, height, one coefficient
    p.aspheric = vxpfixture::VxpAspheric{};
    p.aspheric->pool = {0.0f, 10.0f, 1e-6f};
    p.apertureKind = 1; // 'z'
    p.apertureValue = 0.125;
    p.fieldValue = 0.1;
    return p;
}

VxpProject kepler()
{
    VxpProject p = thinLensProject("Kepler 4x", false, false);
    addThinLens(p, 1.0 / 64.0, 80.0);
    addThinLens(p, 1.0 / 16.0, 0.0);
    p.apertureKind = -1; // 'p'
    p.apertureValue = 25.0;
    p.fieldValue = 0.02;
    return p;
}

VxpProject galilean()
{
    VxpProject p = thinLensProject("Galilean 4x", false, false);
    addThinLens(p, 1.0 / 64.0, 48.0);
    addThinLens(p, -1.0 / 16.0, 0.0);
    p.stopSurface = 2; // behind the first lens: inside
    p.apertureValue = 6.0;
    p.fieldValue = 0.05;
    return p;
}

VxpProject periscope()
{
    VxpProject p = thinLensProject("Periscope", false, false);
    p.surfaces = {VxpSurface{0.0, -40.0, static_cast<std::int16_t>(-kAir)}, VxpSurface{0.0, 0.0, kAir}};
    p.apertureValue = 8.0;
    p.fieldValue = 0.01;
    return p;
}

VxpProject catadioptric()
{
    VxpProject p = thinLensProject("Catadioptric", false, false);
    addThinLens(p, 1.0 / 64.0, 32.0);
    p.surfaces.push_back(VxpSurface{0.0, 0.0, static_cast<std::int16_t>(-kAir)});
    p.apertureValue = 15.0;
    p.fieldValue = 0.04;
    return p;
}

VxpProject objective10x()
{
    VxpProject p = thinLensProject("Objective 10x", true, true);
    addThinLens(p, 1.0 / 100.0, 0.0);
    p.objectPosition = -110.0; // image at 1100: beta = -10
    p.apertureKind = -1;
    p.apertureValue = 0.25;
    p.fieldValue = 0.5;
    return p;
}

VxpProject relay1x()
{
    VxpProject p = thinLensProject("Relay 1x", true, true);
    addThinLens(p, 1.0 / 50.0, 0.0);
    p.objectPosition = -100.0; // image at 100: beta = -1
    p.stopSurface = 2;         // the last surface
    p.apertureValue = 5.0;
    p.fieldValue = 2.0;
    return p;
}

VxpProject telecentric()
{
    VxpProject p = thinLensProject("Telecentric 50", false, true);
    addThinLens(p, 1.0 / 50.0, 0.0);
    p.stopSurface = 1;
    p.stopOffset = -50.0; // a stop plane 50 in front of the lens: its front focus
    p.apertureValue = 5.0;
    p.fieldValue = 0.1;
    return p;
}

VxpProject collimator()
{
    VxpProject p = thinLensProject("Collimator", true, false);
    addThinLens(p, 1.0 / 100.0, 0.0);
    p.objectPosition = -100.0;
    p.stopSurface = 99; // an entrance pupil
    p.stopOffset = -20.0;
    p.apertureValue = 10.0;
    p.fieldSide = 1; // the field belongs to the image
    p.fieldValue = 0.05;
    p.wavelengths = {0.7f, 0.9f};
    p.media = {VxpMedium{{1.0, 1.0}, ' ', "AIR"}, VxpMedium{{1.5, 1.5}, 'S', "GLASS"}};
    return p;
}

VxpProject decentred()
{
    VxpProject p = fast50();
    p.title = "Decentred";
    p.decentring = vxpfixture::VxpDecentring{};
    return p;
}

VxpProject unsupported()
{
    VxpProject p = fast50();
    p.flagsSet = 1ull << 7;
    return p;
}

std::vector<unsigned char> bytesOf(const QString& key)
{
    static const std::map<QString, VxpProject (*)()> projects = {
        {QStringLiteral("fast50"), fast50},
        {QStringLiteral("slow100"), slow100},
        {QStringLiteral("asph80"), asph80},
        {QStringLiteral("kepler"), kepler},
        {QStringLiteral("galilean"), galilean},
        {QStringLiteral("periscope"), periscope},
        {QStringLiteral("catadioptric"), catadioptric},
        {QStringLiteral("objective10x"), objective10x},
        {QStringLiteral("relay1x"), relay1x},
        {QStringLiteral("telecentric"), telecentric},
        {QStringLiteral("collimator"), collimator},
        {QStringLiteral("decentred"), decentred},
        {QStringLiteral("unsupported"), unsupported},
    };
    if (key == QLatin1String("damaged"))
        return {0x01, 0x02, 0x03};
    return vxpfixture::writeVxp(projects.at(key)());
}

} // namespace

VxpProject thinLensProject(const char* title, bool objectNear, bool imageNear)
{
    VxpProject p;
    p.title = title;
    p.objectNear = objectNear ? 1 : 0;
    p.imageNear = imageNear ? 1 : 0;
    p.objectAngleKind = 1; // radians
    p.imageAngleKind = 1;
    // A near image at the paraxial image; a far one placed from the last
    // surface, where no paraxial image plane exists.
    p.imagePlaneMode = imageNear ? 0 : 1;
    p.wavelengths = {0.55f};
    p.objectMedium = kAir;
    p.media = {VxpMedium{{1.0}, ' ', "AIR"}, VxpMedium{{1.5}, 'S', "GLASS"}};
    p.stopSurface = 1;
    return p;
}

// A thin lens of power c (f' = 1/c) followed by `after` mm of air.
void addThinLens(VxpProject& p, double c, double after)
{
    p.surfaces.push_back(VxpSurface{c, 0.0, kGlass});
    p.surfaces.push_back(VxpSurface{-c, after, kAir});
}

QStringList sampleKeys()
{
    return {QStringLiteral("fast50"),       QStringLiteral("slow100"),      QStringLiteral("asph80"),
            QStringLiteral("kepler"),       QStringLiteral("galilean"),     QStringLiteral("periscope"),
            QStringLiteral("catadioptric"), QStringLiteral("objective10x"), QStringLiteral("relay1x"),
            QStringLiteral("telecentric"),  QStringLiteral("collimator"),   QStringLiteral("damaged"),
            QStringLiteral("unsupported"),  QStringLiteral("decentred")};
}

QString relativePath(const QString& key)
{
    static const std::map<QString, QString> paths = {
        {QStringLiteral("fast50"), QStringLiteral("photo/fast50.vxp")},
        {QStringLiteral("slow100"), QStringLiteral("photo/slow100.vxp")},
        {QStringLiteral("asph80"), QStringLiteral("sub/deeper/asphere80.vxp")},
        {QStringLiteral("kepler"), QStringLiteral("telescope/kepler.vxp")},
        {QStringLiteral("galilean"), QStringLiteral("telescope/galilean.vxp")},
        {QStringLiteral("periscope"), QStringLiteral("telescope/periscope.vxp")},
        {QStringLiteral("catadioptric"), QStringLiteral("telescope/catadioptric.VXP")},
        {QStringLiteral("objective10x"), QStringLiteral("micro/objective10x.vxp")},
        {QStringLiteral("relay1x"), QStringLiteral("micro/relay1x.vxp")},
        {QStringLiteral("telecentric"), QString::fromUtf8("объективы/telecentric.vxp")},
        {QStringLiteral("collimator"), QStringLiteral("pupil/collimator.vxp")},
        {QStringLiteral("damaged"), QStringLiteral("bad/damaged.vxp")},
        {QStringLiteral("unsupported"), QStringLiteral("bad/unsupported.vxp")},
        {QStringLiteral("decentred"), QStringLiteral("photo/decentred.vxp")},
    };
    return paths.at(key);
}

SampleFolder::SampleFolder()
{
    if (!m_dir.isValid())
        return;
    for (const QString& key : sampleKeys()) {
        const QString file = path(key);
        if (!QDir().mkpath(QFileInfo(file).path()))
            return;
        QByteArray data;
        for (unsigned char b : bytesOf(key))
            data.append(static_cast<char>(b));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
            return;
    }
    // A folder without project files, and a file that is not one.
    if (!QDir().mkpath(root() + QStringLiteral("/empty")))
        return;
    QFile notes(root() + QStringLiteral("/micro/notes.txt"));
    if (!notes.open(QIODevice::WriteOnly) || notes.write("not a project file\n") < 0)
        return;
    m_valid = true;
}

QString damagedMessage()
{
    return QString::fromUtf8("Ошибка при чтении файла: файл поврежден");
}

QString unsupportedMessage()
{
    return QString::fromUtf8("Ошибка при чтении файла: нарциссы, блоки, градиенты, плавки не поддерживаются");
}

} // namespace clitest
