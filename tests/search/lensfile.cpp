#include "lensfile.h"

#include "io/projectreader.h"

namespace lenstest {

namespace {

constexpr std::int16_t entrancePupilSurface = 99;

std::int16_t apertureKindCode(char kind)
{
    return kind == 'z' ? 1 : kind == 'p' ? -1 : 0;
}

} // namespace

vxpfixture::VxpProject toProject(const Lens& lens)
{
    vxpfixture::VxpProject p;
    p.title = "lens";
    p.objectNear = lens.objectFinite ? 1 : 0;
    p.imageNear = lens.imageFinite ? 1 : 0;
    p.objectAngleKind = 1;
    p.imageAngleKind = 1;
    p.imagePlaneMode = lens.paraxialPlane ? 0 : 1;
    p.objectPosition = lens.objectPosition;
    p.imageDistance = lens.imageDistance;
    p.fieldSide = 0;
    p.fieldValue = lens.objectSize;
    p.apertureKind = apertureKindCode(lens.stopValueKind);
    p.apertureValue = lens.aperture;
    p.stopSurface = lens.stop == StopKind::EntrancePupil ? entrancePupilSurface
                                                         : static_cast<std::int16_t>(lens.stopSurface);
    p.stopOffset = lens.stopOffset;
    for (double w : lens.wavelengths)
        p.wavelengths.push_back(static_cast<float>(w));

    const auto row = [&](double index) {
        p.media.push_back({std::vector<double>(lens.wavelengths.size(), index), ' ', "G"});
        return static_cast<std::int16_t>(p.media.size());
    };
    p.objectMedium = row(lens.objectIndex);
    vxpfixture::VxpAspheric aspheric;
    bool anyAspheric = false;
    for (const Surface& s : lens.surfaces) {
        vxpfixture::VxpSurface f;
        f.curvature = s.curvature;
        f.thickness = s.thickness;
        f.medium = static_cast<std::int16_t>(row(s.index) * s.direction);
        if (s.higherOrder) {
            // Kind 3: squared eccentricity and height from the pool, no coefficients.
            f.kind = 3;
            aspheric.pool.push_back(static_cast<float>(s.eccentricitySquared));
            aspheric.pool.push_back(1.0f);
            anyAspheric = true;
        } else if (s.eccentricitySquared != 0.0) {
            f.kind = 2;
            aspheric.pool.push_back(static_cast<float>(s.eccentricitySquared));
            anyAspheric = true;
        }
        p.surfaces.push_back(f);
    }
    if (anyAspheric)
        p.aspheric = aspheric;
    return p;
}

std::unique_ptr<vexa::OSystem> readLens(const Lens& lens)
{
    const std::vector<unsigned char> bytes = vxpfixture::writeVxp(toProject(lens));
    auto s = std::make_unique<vexa::OSystem>();
    io::ProjectReader().read(s.get(), bytes.data(), bytes.size());
    return s;
}

} // namespace lenstest
