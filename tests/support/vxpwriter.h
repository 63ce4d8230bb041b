#pragma once

// Builds the bytes of a .vxp project file from a readable description, for
// tests, benchmarks and sample files. Counts, flags and section lengths
// follow from the description unless an override asks for something else,
// so damaged forms (counts that disagree with the arrays, wrong lengths,
// unsupported bits) are as easy to write as sound ones; truncate the
// result for a file that ends early. Lengths mm, curvatures 1/mm, angles
// radians, wavelengths micrometres.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vxpfixture {

struct VxpSurface {
    VxpSurface() = default;
    VxpSurface(double curvature, double thickness, std::int16_t medium = 1, std::int16_t kind = 0,
               float clearHeight = 0.0f, std::int16_t rotationItem = 0, double decentreX = 0.0,
               double decentreY = 0.0)
        : curvature(curvature), thickness(thickness), medium(medium), kind(kind), clearHeight(clearHeight),
          rotationItem(rotationItem), decentreX(decentreX), decentreY(decentreY)
    {
    }

    double curvature = 0.0;
    double thickness = 0.0;   // to the next surface; the last one's is not read
    std::int16_t medium = 1;  // medium row of the space behind; negative: backwards
    std::int16_t kind = 0;    // surface kind code (aspheric section)
    float clearHeight = 0.0f; // clear-height section
    // Decentring section, for the space behind this surface.
    std::int16_t rotationItem = 0;
    double decentreX = 0.0;
    double decentreY = 0.0;
};

struct VxpMedium {
    VxpMedium() = default;
    VxpMedium(std::vector<double> indices, char catalogue = ' ', std::string name = std::string())
        : indices(std::move(indices)), catalogue(catalogue), name(std::move(name))
    {
    }

    std::vector<double> indices; // at the first min(W, 5) wavelengths; missing ones written as 0
    char catalogue = ' ';
    std::string name; // Windows-1251 or ASCII, up to 7 bytes
};

struct VxpAspheric {
    std::int32_t lead = 0;
    std::int32_t diffractiveCount = 0;
    std::vector<float> pool;     // up to 100 values, the rest written as 0
    std::int16_t unusedWord = 0; // fills the N uninterpreted words
};

struct VxpClearHeights {
    std::int32_t lead = 0; // the heights come from the surfaces
};

struct VxpVignettingZone {
    VxpVignettingZone() = default;
    VxpVignettingZone(float fraction, float cutA, float cutB, double objectShift = 0.0,
                      double imageShift = 0.0, double stopShift = 0.0)
        : fraction(fraction), cutA(cutA), cutB(cutB), objectShift(objectShift), imageShift(imageShift),
          stopShift(stopShift)
    {
    }

    float fraction = 0.0f;
    float cutA = 0.0f;
    float cutB = 0.0f;
    double objectShift = 0.0;
    double imageShift = 0.0;
    double stopShift = 0.0;
};

struct VxpVignetting {
    std::int32_t lead = 0;
    std::vector<VxpVignettingZone> zones;
    std::optional<std::int32_t> zoneCount; // default: zones.size()
};

struct VxpSection11 {
    std::int32_t lead = 0;
    std::int32_t count = 0; // K
    std::uint8_t fill = 0x55;
};

struct VxpWeights {
    std::int32_t lead = 0;
    std::vector<float> weights; // up to 10, the rest written as 0
};

struct VxpRotationItem {
    VxpRotationItem() = default;
    VxpRotationItem(std::string axes, std::array<double, 3> angles) : axes(std::move(axes)), angles(angles) {}

    std::string axes = "   "; // three letters, padded with spaces
    std::array<double, 3> angles{};
};

struct VxpDecentring {
    std::int32_t objectShapeKind = 0;
    std::int32_t stopShapeKind = 0;
    std::int16_t objectRotationItem = 0;
    std::int16_t imageRotationItem = 0;
    std::array<double, 3> objectShift{};
    std::array<double, 3> stopShift{}; // only [2] is read: it replaces stopOffset
    std::array<double, 3> imageShift{};
    std::vector<VxpRotationItem> items;
    std::optional<std::int16_t> rotationItemCount; // default: items.size()
    std::size_t trailingBytes = 0;                 // extra bytes inside the section, after the fields
    // The length word in 16-bit words. Default: covers the fields and the
    // trailing bytes. An override writes max(0, 2 words - fields) trailing
    // bytes instead.
    std::optional<std::int32_t> words;
    std::uint8_t fill = 0x66;
};

struct VxpPupilZone {
    VxpPupilZone() = default;
    VxpPupilZone(float p, float q, double objectShift = 0.0, double imageShift = 0.0,
                 std::array<float, 5> ellipse = {})
        : p(p), q(q), objectShift(objectShift), imageShift(imageShift), ellipse(ellipse)
    {
    }

    float p = 0.0f;
    float q = 0.0f;
    double objectShift = 0.0;
    double imageShift = 0.0;
    std::array<float, 5> ellipse{}; // width, height, centre x, centre y, angle
};

struct VxpPupilZones {
    std::int32_t lead = 0; // bytes skipped at the end of the section
    std::int8_t fieldMode = 0;
    std::vector<VxpPupilZone> zones;
    std::optional<std::int32_t> count; // default: zones.size()
    // The 3 bytes after the mode byte. Default: written exactly when the
    // 32-bit product count x lead differs from 92.
    std::optional<bool> threeBytes;
    // Bytes written at the end; default: lead when it is positive.
    std::optional<std::size_t> trailingBytes;
    std::uint8_t fill = 0x77;
};

struct VxpSection29 {
    std::int32_t lead = 0;                    // bytes at its end
    std::optional<std::size_t> trailingBytes; // written; default: lead when positive
    std::uint8_t fill = 0x29;
};

struct VxpProject {
    std::uint32_t leadWord = 0;
    std::uint64_t flagsSet = 0;     // OR-ed into the flags the sections imply
    std::uint64_t flagsCleared = 0; // then cleared (a section written without its bit)
    std::string title;              // Windows-1251 or ASCII, written in code page 866
    std::int16_t stopSurface = 0;
    std::int16_t objectNear = 0;
    std::int16_t imageNear = 0;
    std::int16_t objectAngleKind = 0;
    std::int16_t imageAngleKind = 0;
    std::int16_t imagePlaneMode = 0;
    std::int16_t apertureKind = 0;
    std::int16_t fieldSide = 0;
    std::int16_t defaultCatalogue = 0;
    double objectPosition = 0.0;
    double imageDistance = 0.0;
    double apertureValue = 0.0;
    double apertureY = 0.0;
    double stopOffset = 0.0;
    double fieldValue = 0.0;
    double fieldY = 0.0;
    double objectCurvature = 0.0;
    double imageCurvature = 0.0;

    std::vector<float> wavelengths;
    std::int16_t objectMedium = 1; // medium row of the object space
    std::vector<VxpSurface> surfaces;
    std::vector<VxpMedium> media;

    // Header counts; default: the sizes of the arrays above.
    std::optional<std::int16_t> surfaceCount;
    std::optional<std::int16_t> wavelengthCount;
    std::optional<std::int16_t> mediumCount;

    std::optional<VxpAspheric> aspheric;
    std::optional<VxpClearHeights> clearHeights;
    std::optional<VxpVignetting> vignetting;
    std::optional<VxpSection11> section11;
    std::optional<VxpWeights> weights;
    std::optional<VxpDecentring> decentring;
    std::optional<VxpPupilZones> pupilZones;
    std::optional<VxpSection29> section29;

    std::vector<unsigned char> trailer; // raw bytes after the last section
};

// Offsets of the parts of a written file, for tests that cut or patch it.
struct VxpLayout {
    std::size_t wavelengthTable = 0;
    std::size_t curvatures = 0;
    std::size_t thicknesses = 0;
    std::size_t spaceMedia = 0;
    std::size_t indexRows = 0;
    std::size_t mediumRecords = 0;
    std::size_t baseEnd = 0; // where the first section starts
    std::size_t end = 0;
};

std::vector<unsigned char> writeVxp(const VxpProject& project, VxpLayout* layout = nullptr);

// The flag word the description implies (section bits, then flagsSet and
// flagsCleared).
std::uint64_t vxpFlags(const VxpProject& project);

// A small sound system: two lenses in air, finite object, three wavelengths.
VxpProject sampleDoublet();

} // namespace vxpfixture
