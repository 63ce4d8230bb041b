#pragma once

#include <array>
#include <cstdint>

namespace io {

// The most a project file can describe; every table below is this big, so
// no count read from a file can make the reader index past a table.
namespace capacity {
inline constexpr int surfaces = 159;
inline constexpr int spaces = surfaces + 1; // the object space and one behind each surface
inline constexpr int media = 24;
inline constexpr int indexWavelengths = 5; // refractive indices per medium row
inline constexpr int wavelengths = 10;     // the weight table's size
inline constexpr int poolValues = 100;     // aspheric coefficient pool
inline constexpr int vignettingZones = 5;
inline constexpr int section11Items = 20;
inline constexpr int pupilZones = 25;
inline constexpr int rotationItems = 53;
inline constexpr int titleBytes = 40;
inline constexpr int mediumNameBytes = 7;
} // namespace capacity

// sectionFlags bits.
namespace sectionbit {
inline constexpr std::uint64_t unsupported = 0x3C0; // bits 6..9: features we cannot load
inline constexpr std::uint64_t weights = 1ull << 10;
inline constexpr std::uint64_t section11 = 1ull << 11;
inline constexpr std::uint64_t vignetting = 1ull << 12;
inline constexpr std::uint64_t clearHeights = 1ull << 13;
inline constexpr std::uint64_t aspheric = 1ull << 14;
inline constexpr std::uint64_t section29 = 1ull << 29;
inline constexpr std::uint64_t pupilZones = 1ull << 30;
inline constexpr std::uint64_t decentring = 1ull << 31;
} // namespace sectionbit

// The fixed 156-byte header. Lengths mm, curvatures 1/mm, angles radians.
struct ProjectHeader {
    std::uint32_t leadWord = 0;
    std::uint64_t sectionFlags = 0;
    std::array<char, capacity::titleBytes> title{}; // code page 866, space padded
    std::int16_t surfaceCount = 0;                  // N
    std::int16_t wavelengthCount = 0;               // W
    std::int16_t mediumCount = 0;                   // M
    std::int16_t stopSurface = 0;                   // 0..N, or 99 for an entrance pupil
    std::int16_t objectNear = 0;
    std::int16_t imageNear = 0;
    std::int16_t objectAngleKind = 0; // 0 tg, 1 radians, 2 sin
    std::int16_t imageAngleKind = 0;
    std::int16_t imagePlaneMode = 0; // 0: relative to the paraxial image
    std::int16_t apertureKind = 0;   // 1 'z', -1 'p', else 'd'
    std::int16_t fieldSide = 0;      // 0: field on the object side
    std::int16_t defaultCatalogue = 0;
    double objectPosition = 0.0; // signed, relative to the first surface
    double imageDistance = 0.0;
    double apertureValue = 0.0;   // also the stop shape's x half-size when decentred
    double apertureY = 0.0;       // the stop shape's y half-size
    double stopOffset = 0.0;      // signed: positive behind stopSurface
    double fieldValue = 0.0;      // height, or radians at infinity; x half-size when decentred
    double fieldY = 0.0;          // y half-size of the object shape
    double objectCurvature = 0.0; // 0: plane
    double imageCurvature = 0.0;
};

// The base arrays that follow the header.
struct ProjectArrays {
    std::array<float, capacity::wavelengths> wavelengths{}; // micrometres
    std::array<double, capacity::surfaces> curvatures{};    // surface 1..N
    // Entry k: axial distance from surface k+1 to surface k+2, signed.
    std::array<double, capacity::surfaces> thicknesses{};
    // Entry 0 the object space, entry i the space behind surface i. |value|
    // is a 1-based medium row; negative: light runs backwards there.
    std::array<std::int16_t, capacity::spaces> spaceMedia{};
    std::array<std::array<double, capacity::indexWavelengths>, capacity::media> indexRows{};
    // Byte 0 catalogue letter, bytes 1..7 glass name in code page 866.
    std::array<std::array<char, 1 + capacity::mediumNameBytes>, capacity::media> mediumRecords{};
};

struct AsphericSection {
    std::int32_t diffractiveCount = 0;
    std::array<std::int16_t, capacity::surfaces> surfaceKinds{};
    std::array<float, capacity::poolValues> coefficientPool{};
};

struct VignettingSection {
    std::int32_t zoneCount = 0;
    std::array<float, capacity::vignettingZones> zoneFractions{};
    std::array<std::array<float, 2>, capacity::vignettingZones> zoneCuts{}; // (a, b)
    std::array<double, capacity::vignettingZones> zoneObjectShifts{};
    std::array<double, capacity::vignettingZones> zoneImageShifts{};
    std::array<double, capacity::vignettingZones> zoneStopShifts{};
};

struct DecentringSection {
    std::int32_t objectShapeKind = 0; // 0 ellipse, else rectangle
    std::int32_t stopShapeKind = 0;
    std::int16_t objectRotationItem = 0;
    std::int16_t imageRotationItem = 0;
    std::int16_t rotationItemCount = 0;      // R
    std::array<double, 3> objectShift{};     // x, y, z, mm
    std::array<double, 3> stopShiftTriple{}; // only z is used: it replaces stopOffset
    std::array<double, 3> imageShift{};
    std::array<std::int16_t, capacity::spaces> surfaceRotationItems{};
    std::array<std::array<double, 2>, capacity::surfaces> surfaceDecentres{}; // x, y, mm
    std::array<std::array<char, 3>, capacity::rotationItems> rotationAxes{};
    std::array<std::array<double, 3>, capacity::rotationItems> rotationAngles{}; // radians
};

struct PupilZoneSection {
    std::int32_t pupilZoneCount = 0;
    std::int8_t zoneFieldMode = 0; // 0 direct, 1 polar, -1 fractions of the field
    std::array<std::array<float, 2>, capacity::pupilZones> zoneFieldNumbers{};
    std::array<double, capacity::pupilZones> pupilObjectShifts{};
    std::array<double, capacity::pupilZones> pupilImageShifts{};
    // Full width, full height, centre x, centre y, rotation angle.
    std::array<std::array<float, 5>, capacity::pupilZones> zoneEllipses{};
};

// Everything the reader takes from one file, zeroed before the first read.
struct ProjectTables {
    ProjectHeader header;
    ProjectArrays arrays;
    AsphericSection aspheric;
    std::array<float, capacity::surfaces> clearHeights{}; // mm; >= 1e19: none
    VignettingSection vignetting;
    std::array<float, capacity::wavelengths> weights{};
    DecentringSection decentring;
    PupilZoneSection pupil;
    bool decentred = false; // the decentring section was present
};

} // namespace io
