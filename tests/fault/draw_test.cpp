// vxpsearch draw on hostile designs: every picture it writes holds only
// finite numbers a renderer can draw, and a design that gives no finite
// picture is refused with a message, exit status 1 and no file.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/fault/programrun.h"
#include "tests/fault/scratchfolder.h"
#include "tests/support/vxpwriter.h"

namespace faulttest {
namespace {

using vxpfixture::VxpProject;
using vxpfixture::VxpSurface;

// A quiet NaN, so copying it into the design raises no floating-point trap; whatever is computed
// from it is NaN again, which is how one bad input can spread through a picture.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// An equiconvex singlet, f' about 100, for a far object; stop on the first
// surface, clear heights given.
VxpProject singlet()
{
    VxpProject p;
    p.title = "Singlet";
    p.objectNear = 0;
    p.imageNear = 1;
    p.objectAngleKind = 1;
    p.imageAngleKind = 1;
    // Radians: 0.0873 is about 5 degrees. The right-angle case below uses pi / 2 in the same unit.
    p.fieldValue = 0.0873;
    p.apertureValue = 6.25;
    p.stopSurface = 1;
    p.wavelengths = {0.5876f};
    // Surfaces name these by position counted from 1, so medium 1 is air and medium 2 the glass;
    // the index cases below reach the glass as media[1].
    p.media = {{{1.0}, ' ', "AIR"}, {{1.5168}, 'S', "N-BK7"}};
    // The thin-lens power is (1.5168 - 1) * 2 / 103.36 = 0.01, which gives the focal length of
    // about 100; the thickness of 4 shifts it slightly. The light enters medium 2 at the first
    // surface and returns to medium 1 at the second.
    p.surfaces = {VxpSurface(1.0 / 103.36, 4.0, 2, 0, 8.0f), VxpSurface(-1.0 / 103.36, 0.0, 1, 0, 8.0f)};
    // An engaged optional; the cases that want a design without clear heights call reset() on it.
    p.clearHeights = vxpfixture::VxpClearHeights{};
    return p;
}

// Geometry attributes hold numbers and path letters only; each number must
// be finite and within a range every renderer takes.
const char* const geometryAttributes[] = {"d",
                                          "x",
                                          "y",
                                          "x1",
                                          "y1",
                                          "x2",
                                          "y2",
                                          "width",
                                          "height",
                                          "viewBox",
                                          "transform",
                                          "stroke-width",
                                          "stroke-dasharray"};

// "" when every number in the picture is sound, else what is wrong.
std::string checkNumbers(const QByteArray& svg)
{
    // Turns separators and the allowed commands into blanks, so "M1,2L3,4" splits into 1, 2, 3 and
    // 4. The letter e is left alone, which keeps "1e5" whole. Any other word, such as "nan", "inf"
    // or a curve command, stays in its token and fails below, so a renderer change that adds a
    // path command or a transform other than matrix must extend this pattern.
    static const QRegularExpression letters(QStringLiteral("matrix|[MLHVZmlhvz,()%]"));
    QXmlStreamReader xml(svg);
    int elements = 0;
    // A syntax error also makes atEnd() true, so the loop ends there and the error is asked for
    // after it. A bad number met before the error is the one reported.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        ++elements;
        for (const char* name : geometryAttributes) {
            // A missing attribute gives an empty string, hence no tokens, and passes.
            const QString value = xml.attributes().value(QLatin1String(name)).toString();
            QString spaced = value;
            spaced.replace(letters, QStringLiteral(" "));
            for (const QString& token : spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                bool ok = false;
                const double x = token.toDouble(&ok);
                if (!ok || !std::isfinite(x) || std::fabs(x) > 1e6)
                    return xml.name().toString().toStdString() + " " + name + "=\"" +
                           value.left(200).toStdString() + "\"";
            }
        }
    }
    if (xml.hasError())
        return "not well-formed: " + xml.errorString().toStdString();
    return elements > 0 ? "" : "no elements";
}

// A design whose numbers are merely extreme still gets a picture to scale,
// however small its parts come out; only one whose extent overflows a
// double has none.
enum class Outcome { Drawn, Refused };

// One edit of the sound singlet and the result it must have. The name is used for the failure
// trace, not for the file name.
struct Case {
    const char* name;
    std::function<void(VxpProject&)> change;
    Outcome expected;
};

const std::vector<Case>& cases()
{
    // Built at the first call and then shared; the lambdas capture nothing, so the order in which
    // cases run does not matter to them.
    static const std::vector<Case> all{
        {"sound singlet", [](VxpProject&) {}, Outcome::Drawn},
        {"aperture 1e200", [](VxpProject& p) { p.apertureValue = 1e200; }, Outcome::Drawn},
        {"aperture -1e200", [](VxpProject& p) { p.apertureValue = -1e200; }, Outcome::Drawn},
        {"aperture 1e-300", [](VxpProject& p) { p.apertureValue = 1e-300; }, Outcome::Drawn},
        {"aperture 0", [](VxpProject& p) { p.apertureValue = 0.0; }, Outcome::Drawn},
        {"aperture NaN", [](VxpProject& p) { p.apertureValue = nan; }, Outcome::Drawn},
        {"aperture infinite", [](VxpProject& p) { p.apertureValue = inf; }, Outcome::Drawn},
        {"aperture 1e200 without clear heights",
         [](VxpProject& p) {
             p.apertureValue = 1e200;
             p.clearHeights.reset();
         },
         Outcome::Drawn},
        {"radius 1e-200", [](VxpProject& p) { p.surfaces[0].curvature = 1e200; }, Outcome::Drawn},
        {"curvature 1e-300", [](VxpProject& p) { p.surfaces[0].curvature = 1e-300; }, Outcome::Drawn},
        {"curvature NaN", [](VxpProject& p) { p.surfaces[1].curvature = nan; }, Outcome::Drawn},
        {"curvature infinite", [](VxpProject& p) { p.surfaces[0].curvature = inf; }, Outcome::Drawn},
        {"thickness 1e200", [](VxpProject& p) { p.surfaces[0].thickness = 1e200; }, Outcome::Drawn},
        {"thickness -1e308", [](VxpProject& p) { p.surfaces[0].thickness = -1e308; }, Outcome::Drawn},
        {"thickness NaN", [](VxpProject& p) { p.surfaces[0].thickness = nan; }, Outcome::Drawn},
        {"thickness infinite", [](VxpProject& p) { p.surfaces[0].thickness = inf; }, Outcome::Drawn},
        {"thicknesses overflow their sum",
         [](VxpProject& p) {
             // The vertices lie at 0, 1.5e308 and then 3e308, which is past the largest double of
             // about 1.8e308, so a plain running sum becomes infinite. A picture is still
             // expected, unlike in the next case.
             p.surfaces = {VxpSurface(0.01, 1.5e308, 2, 0, 8.0f), VxpSurface(-0.01, 1.5e308, 1, 0, 8.0f),
                           VxpSurface(0.01, 0.0, 1, 0, 8.0f)};
         },
         Outcome::Drawn},
        {"extent beyond the largest double",
         [](VxpProject& p) {
             // Here the running sum stays finite: 0, 1.7e308, -9e306 and about -1.71e308. The
             // distance between the outermost vertices is what overflows, at about 3.4e308, so
             // checking positions one by one would not find it.
             p.surfaces = {VxpSurface(0.01, 1.7e308, 2, 0, 8.0f), VxpSurface(-0.01, -1.79e308, 1, 0, 8.0f),
                           VxpSurface(0.01, -1.7e308, 2, 0, 8.0f), VxpSurface(-0.01, 0.0, 1, 0, 8.0f)};
         },
         Outcome::Refused},
        {"zero thickness", [](VxpProject& p) { p.surfaces[0].thickness = 0.0; }, Outcome::Drawn},
        {"clear height 1e38", [](VxpProject& p) { p.surfaces[0].clearHeight = 1e38f; }, Outcome::Drawn},
        {"clear height NaN",
         [](VxpProject& p) { p.surfaces[0].clearHeight = std::numeric_limits<float>::quiet_NaN(); },
         Outcome::Drawn},
        {"field 1e200", [](VxpProject& p) { p.fieldValue = 1e200; }, Outcome::Drawn},
        {"field a right angle", [](VxpProject& p) { p.fieldValue = 1.5707963267948966; }, Outcome::Drawn},
        {"field NaN", [](VxpProject& p) { p.fieldValue = nan; }, Outcome::Drawn},
        {"image distance 1e300",
         [](VxpProject& p) {
             p.imagePlaneMode = 1;
             p.imageDistance = 1e300;
         },
         Outcome::Drawn},
        {"near object at -1e300",
         [](VxpProject& p) {
             p.objectNear = 1;
             p.objectPosition = -1e300;
             p.fieldValue = 5.0;
         },
         Outcome::Drawn},
        {"near object at NaN",
         [](VxpProject& p) {
             p.objectNear = 1;
             p.objectPosition = nan;
         },
         Outcome::Drawn},
        {"index NaN", [](VxpProject& p) { p.media[1].indices = {nan}; }, Outcome::Drawn},
        {"index 0", [](VxpProject& p) { p.media[1].indices = {0.0}; }, Outcome::Drawn},
        {"index 1e200", [](VxpProject& p) { p.media[1].indices = {1e200}; }, Outcome::Drawn},
        {"afocal pair",
         [](VxpProject& p) {
             p.imageNear = 0;
             p.surfaces = {VxpSurface(0.01, 5.0, 2, 0, 10.0f), VxpSurface(-0.01, 202.0, 1, 0, 10.0f),
                           VxpSurface(0.04, 3.0, 2, 0, 5.0f), VxpSurface(-0.04, 0.0, 1, 0, 5.0f)};
         },
         Outcome::Drawn},
        {"a single plane in air",
         [](VxpProject& p) {
             // The stop surface stays at 1 and so still names a surface that exists.
             p.surfaces = {VxpSurface(0.0, 0.0, 1, 0, 0.0f)};
             p.clearHeights.reset();
         },
         Outcome::Drawn},
        {"a single plane into glass",
         [](VxpProject& p) {
             p.surfaces = {VxpSurface(0.0, 0.0, 2, 0, 0.0f)};
             p.clearHeights.reset();
         },
         Outcome::Drawn},
        {"no wavelengths", [](VxpProject& p) { p.wavelengths.clear(); }, Outcome::Drawn},
    };
    return all;
}

TEST(HostileDesigns, DrawWritesFiniteNumbersOrRefuses)
{
    ScratchFolder t;
    ASSERT_TRUE(t.valid());
    int index = 0;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // A fresh singlet per case, so no edit carries over into the next.
        VxpProject p = singlet();
        c.change(p);
        // A stem of its own for each case keeps a picture left by an earlier one from being read
        // here, or from upsetting the check that a refusal leaves no file.
        const std::string stem = "case-" + std::to_string(index++);
        t.file(stem + ".vxp", vxpfixture::writeVxp(p));
        const std::string svg = t.path(stem + ".svg");
        const QString file = QString::fromStdString(t.path(stem + ".vxp"));
        const ProgramRun run =
            runProgram(QStringLiteral(VXPSEARCH_PROGRAM),
                       {QStringLiteral("draw"), file, QStringLiteral("-o"), QString::fromStdString(svg)});
        // The exit code means something only after a normal end, so a hang or crash stops the
        // whole test at this case.
        ASSERT_TRUE(run.finished && !run.crashed) << describe(run);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.left(400).toStdString();
        // Branches on what the program did, not on what was expected: a design drawn against
        // expectation still has its numbers checked, and one refused wrongly still has its message
        // checked.
        if (run.exitCode == 0) {
            EXPECT_EQ(c.expected, Outcome::Drawn) << "drawn";
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
            QFile out(QString::fromStdString(svg));
            ASSERT_TRUE(out.open(QIODevice::ReadOnly));
            EXPECT_EQ(checkNumbers(out.readAll()), "");
        } else {
            EXPECT_EQ(c.expected, Outcome::Refused) << describe(run);
            EXPECT_EQ(run.exitCode, 1) << describe(run);
            // Compares the whole of standard error, so an extra warning fails as well as a changed
            // wording.
            EXPECT_EQ(run.err.toStdString(),
                      "vxpsearch: draw: " + file.toStdString() +
                          ": the design's numbers are out of range: no finite picture can be drawn\n");
            // A refusal must not leave an empty or half-written picture behind either.
            EXPECT_FALSE(QFile::exists(QString::fromStdString(svg)));
        }
    }
}

} // namespace
} // namespace faulttest
