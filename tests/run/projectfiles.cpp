#include "projectfiles.h"

#include "scratchtree.h"

namespace run::testing {

namespace {
constexpr double kIndex = 1.5;
constexpr double kThickness = 5.0; // mm
} // namespace

vxpfixture::VxpProject singlet(const std::string& title, double radius)
{
    vxpfixture::VxpProject p;
    p.title = title;
    p.objectNear = 0; // object at infinity
    p.imageNear = 1;  // finite image
    p.objectAngleKind = 1;
    p.imagePlaneMode = 1;
    p.imageDistance = singletFocalLength(radius);
    p.fieldValue = 0.05;    // rad
    p.apertureValue = 10.0; // mm
    p.stopSurface = 1;
    p.wavelengths = {0.5876f};
    p.objectMedium = 1;
    p.surfaces = {
        {1.0 / radius, kThickness, 2, 0, 12.0f},
        {-1.0 / radius, 0.0, 1, 0, 12.0f},
    };
    p.media = {
        {{1.0}, ' ', "AIR"},
        {{kIndex}, ' ', "GLASS"},
    };
    return p;
}

vxpfixture::VxpProject decentredSinglet(const std::string& title)
{
    vxpfixture::VxpProject p = singlet(title, 100.0);
    p.surfaces[0].decentreX = 0.5; // mm
    p.decentring = vxpfixture::VxpDecentring{};
    return p;
}

double singletFocalLength(double radius)
{
    const double c1 = 1.0 / radius;
    const double c2 = -1.0 / radius;
    const double power =
        (kIndex - 1.0) * (c1 - c2) + (kIndex - 1.0) * (kIndex - 1.0) * kThickness * c1 * c2 / kIndex;
    return 1.0 / power;
}

void addProject(ScratchTree& tree, const std::string& relative, const vxpfixture::VxpProject& project)
{
    const std::vector<unsigned char> bytes = vxpfixture::writeVxp(project);
    tree.addFile(relative, std::string(bytes.begin(), bytes.end()));
}

} // namespace run::testing
