#include "tests/support/vxpwriter.h"

#include <algorithm>

#include "tests/support/bytewriter.h"
#include "tests/support/cp1251text.h"

namespace vxpfixture {

namespace {

constexpr std::uint64_t bitWeights = 1ull << 10;
constexpr std::uint64_t bitSection11 = 1ull << 11;
constexpr std::uint64_t bitVignetting = 1ull << 12;
constexpr std::uint64_t bitClearHeights = 1ull << 13;
constexpr std::uint64_t bitAspheric = 1ull << 14;
constexpr std::uint64_t bitSection29 = 1ull << 29;
constexpr std::uint64_t bitPupilZones = 1ull << 30;
constexpr std::uint64_t bitDecentring = 1ull << 31;

template <typename T>
T valueAt(const std::vector<T>& values, std::size_t i)
{
    return i < values.size() ? values[i] : T{};
}

void writeHeader(ByteWriter& out, const VxpProject& p)
{
    out.u32(p.leadWord);
    out.u64(vxpFlags(p));
    out.text(cp1251ToDos(p.title), 40);
    out.i16(p.surfaceCount.value_or(static_cast<std::int16_t>(p.surfaces.size())));
    out.i16(p.wavelengthCount.value_or(static_cast<std::int16_t>(p.wavelengths.size())));
    out.i16(p.mediumCount.value_or(static_cast<std::int16_t>(p.media.size())));
    out.i16(p.stopSurface);
    out.i16(p.objectNear);
    out.i16(p.imageNear);
    out.i16(p.objectAngleKind);
    out.i16(p.imageAngleKind);
    out.i16(p.imagePlaneMode);
    out.i16(p.apertureKind);
    out.i16(p.fieldSide);
    out.i16(p.defaultCatalogue);
    out.f64(p.objectPosition);
    out.f64(p.imageDistance);
    out.f64(p.apertureValue);
    out.f64(p.apertureY);
    out.f64(p.stopOffset);
    out.f64(p.fieldValue);
    out.f64(p.fieldY);
    out.f64(p.objectCurvature);
    out.f64(p.imageCurvature);
    out.f32(0.0f);
    out.f32(0.0f);
}

void writeBase(ByteWriter& out, const VxpProject& p, VxpLayout& layout)
{
    layout.wavelengthTable = out.size();
    for (float w : p.wavelengths)
        out.f32(w);
    layout.curvatures = out.size();
    for (const auto& s : p.surfaces)
        out.f64(s.curvature);
    layout.thicknesses = out.size();
    for (const auto& s : p.surfaces)
        out.f64(s.thickness);
    layout.spaceMedia = out.size();
    out.i16(p.objectMedium);
    for (const auto& s : p.surfaces)
        out.i16(s.medium);
    layout.indexRows = out.size();
    const std::size_t k5 = std::min<std::size_t>(p.wavelengths.size(), 5);
    for (const auto& m : p.media)
        for (std::size_t j = 0; j < k5; ++j)
            out.f64(valueAt(m.indices, j));
    layout.mediumRecords = out.size();
    for (const auto& m : p.media) {
        out.u8(static_cast<std::uint8_t>(m.catalogue));
        out.text(cp1251ToDos(m.name), 7);
    }
    out.i16(0);
    layout.baseEnd = out.size();
}

void writeAspheric(ByteWriter& out, const VxpProject& p, const VxpAspheric& a)
{
    out.i32(a.lead);
    out.i32(a.diffractiveCount);
    for (const auto& s : p.surfaces)
        out.i16(s.kind);
    for (std::size_t i = 0; i < p.surfaces.size(); ++i)
        out.i16(a.unusedWord);
    for (std::size_t i = 0; i < 100; ++i)
        out.f32(valueAt(a.pool, i));
}

void writeVignetting(ByteWriter& out, const VxpVignetting& v)
{
    out.i32(v.lead);
    out.i32(v.zoneCount.value_or(static_cast<std::int32_t>(v.zones.size())));
    for (const auto& z : v.zones)
        out.f32(z.fraction);
    for (const auto& z : v.zones) {
        out.f32(z.cutA);
        out.f32(z.cutB);
    }
    for (const auto& z : v.zones)
        out.f64(z.objectShift);
    for (const auto& z : v.zones)
        out.f64(z.imageShift);
    for (const auto& z : v.zones)
        out.f64(z.stopShift);
}

void writeSection11(ByteWriter& out, const VxpProject& p, const VxpSection11& s)
{
    out.i32(s.lead);
    out.i32(0x11111111);
    for (int i = 0; i < 3; ++i)
        out.f32(1.5f);
    out.i32(s.count);
    out.fill(2 * p.surfaces.size(), s.fill);
    if (s.count > 0)
        out.fill(3 * 4 * static_cast<std::size_t>(s.count), s.fill);
}

void writeWeights(ByteWriter& out, const VxpWeights& w)
{
    out.i32(w.lead);
    out.f32(0.25f);
    out.f32(0.75f);
    for (std::size_t i = 0; i < 10; ++i)
        out.f32(valueAt(w.weights, i));
}

void writeDecentring(ByteWriter& out, const VxpProject& p, const VxpDecentring& d)
{
    const std::size_t n = p.surfaces.size();
    const std::size_t r = d.items.size();
    const std::size_t fields = 92 + 18 * n + 27 * r;
    std::size_t trailing = d.trailingBytes;
    std::int32_t words = 0;
    if (d.words) {
        words = *d.words;
        const long long rest = 2LL * words - static_cast<long long>(fields);
        trailing = rest > 0 ? static_cast<std::size_t>(rest) : 0;
    } else {
        words = static_cast<std::int32_t>((fields + trailing + 1) / 2);
        trailing = 2 * static_cast<std::size_t>(words) - fields;
    }
    out.i32(words);
    out.i32(d.objectShapeKind);
    out.i32(d.stopShapeKind);
    out.i16(d.objectRotationItem);
    out.i16(0x7777);
    out.i16(d.imageRotationItem);
    out.i16(0x7777);
    out.i16(d.rotationItemCount.value_or(static_cast<std::int16_t>(r)));
    for (double v : d.objectShift)
        out.f64(v);
    for (double v : d.stopShift)
        out.f64(v);
    for (double v : d.imageShift)
        out.f64(v);
    for (const auto& s : p.surfaces)
        out.i16(s.rotationItem);
    out.i16(0x7777); // the (N+1)-th entry, not interpreted
    for (const auto& s : p.surfaces) {
        out.f64(s.decentreX);
        out.f64(s.decentreY);
    }
    for (const auto& item : d.items)
        out.text(item.axes, 3);
    for (const auto& item : d.items)
        for (double a : item.angles)
            out.f64(a);
    out.fill(trailing, d.fill);
}

void writePupilZones(ByteWriter& out, const VxpPupilZones& z)
{
    const std::int32_t count = z.count.value_or(static_cast<std::int32_t>(z.zones.size()));
    out.i32(z.lead);
    out.i32(count);
    out.i8(z.fieldMode);
    const bool three =
        z.threeBytes.value_or(static_cast<std::uint32_t>(count) * static_cast<std::uint32_t>(z.lead) != 92u);
    if (three)
        out.fill(3, z.fill);
    for (const auto& e : z.zones) {
        out.f32(e.p);
        out.f32(e.q);
    }
    for (const auto& e : z.zones)
        out.f64(e.objectShift);
    for (const auto& e : z.zones)
        out.f64(e.imageShift);
    for (const auto& e : z.zones)
        for (float v : e.ellipse)
            out.f32(v);
    out.fill(z.trailingBytes.value_or(z.lead > 0 ? static_cast<std::size_t>(z.lead) : 0), z.fill);
}

void writeSection29(ByteWriter& out, const VxpProject& p, const VxpSection29& s)
{
    out.i32(s.lead);
    out.fill(p.surfaces.size() * (2 + 8 + 8 + 4), s.fill);
    out.fill(s.trailingBytes.value_or(s.lead > 0 ? static_cast<std::size_t>(s.lead) : 0), s.fill);
}

} // namespace

std::uint64_t vxpFlags(const VxpProject& p)
{
    std::uint64_t flags = 0;
    if (p.aspheric)
        flags |= bitAspheric;
    if (p.clearHeights)
        flags |= bitClearHeights;
    if (p.vignetting)
        flags |= bitVignetting;
    if (p.section11)
        flags |= bitSection11;
    if (p.weights)
        flags |= bitWeights;
    if (p.decentring)
        flags |= bitDecentring;
    if (p.pupilZones)
        flags |= bitPupilZones;
    if (p.section29)
        flags |= bitSection29;
    return (flags | p.flagsSet) & ~p.flagsCleared;
}

std::vector<unsigned char> writeVxp(const VxpProject& p, VxpLayout* layoutOut)
{
    ByteWriter out;
    VxpLayout layout;
    writeHeader(out, p);
    writeBase(out, p, layout);
    // The sections in the one order the format knows.
    if (p.aspheric)
        writeAspheric(out, p, *p.aspheric);
    if (p.clearHeights) {
        out.i32(p.clearHeights->lead);
        for (const auto& s : p.surfaces)
            out.f32(s.clearHeight);
    }
    if (p.vignetting)
        writeVignetting(out, *p.vignetting);
    if (p.section11)
        writeSection11(out, p, *p.section11);
    if (p.weights)
        writeWeights(out, *p.weights);
    if (p.decentring)
        writeDecentring(out, p, *p.decentring);
    if (p.pupilZones)
        writePupilZones(out, *p.pupilZones);
    if (p.section29)
        writeSection29(out, p, *p.section29);
    out.append(p.trailer);
    layout.end = out.size();
    if (layoutOut)
        *layoutOut = layout;
    return out.take();
}

VxpProject sampleDoublet()
{
    // A cemented achromat of about 100 mm focal length for an object at
    // infinity, stop on the first surface.
    VxpProject p;
    p.title = "Achromat 100";
    p.objectNear = 0;
    p.imageNear = 1;
    p.objectAngleKind = 1;
    p.imagePlaneMode = 1;
    p.imageDistance = 97.0;
    p.fieldValue = 0.05;
    p.apertureValue = 12.5;
    p.stopSurface = 1;
    p.wavelengths = {0.5876f, 0.4861f, 0.6563f};
    p.objectMedium = 1;
    p.surfaces = {
        {1.0 / 61.47, 6.0, 2, 0, 13.0f},
        {-1.0 / 44.64, 2.5, 3, 0, 13.0f},
        {-1.0 / 129.94, 0.0, 1, 0, 13.0f},
    };
    p.media = {
        {{1.0, 1.0, 1.0}, ' ', "AIR"},
        {{1.5168, 1.5224, 1.5143}, 'S', "N-BK7"},
        {{1.6200, 1.6320, 1.6150}, 'S', "F2"},
    };
    return p;
}

} // namespace vxpfixture
