// Where the reader takes each field from: the offsets of the format's
// worked example, the order and the lengths of the sections.

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "readertest.h"
#include "tests/support/cp1251text.h"
#include "vexa/omedium.h"
#include "vexa/osource.h"
#include "vexa/orasphere.h"
#include "vexa/osurface2.h"
#include "vexa/ozone.h"

namespace {

using readertest::Bytes;
using vxpfixture::VxpProject;

// Writes the value low byte first, whatever the byte order of the machine running the test. The
// template argument sets the field's width, so callers name it: a bare 2 would be an int and fill
// four bytes. Types of 2, 4 or 8 bytes compile, and at() throws when a field would run past the
// buffer.
template <typename T>
void poke(Bytes& b, std::size_t offset, T value)
{
    using U = std::conditional_t<sizeof(T) == 8, std::uint64_t,
                                 std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint16_t>>;
    const U bits = std::bit_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        b.at(offset + i) = static_cast<unsigned char>(bits >> (8 * i));
}

// N = 2, W = 3, M = 2: the base arrays start at 156, 168, 184, 200, 206,
// 254, the uninterpreted word at 270, and the first section at 272.
TEST(Layout, WriterPutsTheWorkedExampleAtItsOffsets)
{
    VxpProject p;
    p.wavelengths = {0.5f, 0.6f, 0.7f};
    p.surfaces = {{}, {}};
    p.media = {{{1.0, 1.0, 1.0}}, {{1.5, 1.5, 1.5}}};
    vxpfixture::VxpLayout layout;
    const Bytes b = vxpfixture::writeVxp(p, &layout);
    // Each offset is the one before plus the array's size: 156 + 3 x 4 = 168 for the wavelengths,
    // then 2 x 8 twice to 184 and 200, three 16-bit space media to 206, 2 rows of 3 doubles to
    // 254, and two 8-byte records to 270. The 16-bit word there brings the end to 272.
    EXPECT_EQ(layout.wavelengthTable, 156u);
    EXPECT_EQ(layout.curvatures, 168u);
    EXPECT_EQ(layout.thicknesses, 184u);
    EXPECT_EQ(layout.spaceMedia, 200u);
    EXPECT_EQ(layout.indexRows, 206u);
    EXPECT_EQ(layout.mediumRecords, 254u);
    EXPECT_EQ(layout.baseEnd, 272u);
    EXPECT_EQ(b.size(), 272u);
}

// The same file built by hand at the worked example's offsets, without the
// writer: every base array and the first section land where they belong.
TEST(Layout, ReaderTakesEachFieldFromTheWorkedExampleOffsets)
{
    // The base part, then the lead value and two single heights of one section. Fields not poked
    // stay zero.
    Bytes b(272 + 4 + 2 * 4, 0);
    poke<std::uint64_t>(b, 4, 1ull << 13); // clear-height section
    // The title field is 40 bytes padded with blanks, which the reader trims down to "T".
    std::memset(b.data() + 12, ' ', 40);
    b[12] = 'T';
    poke<std::int16_t>(b, 52, 2);  // N
    poke<std::int16_t>(b, 54, 3);  // W
    poke<std::int16_t>(b, 56, 2);  // M
    poke<std::int16_t>(b, 58, 99); // entrance pupil: no plane to insert
    poke<float>(b, 156, 0.55f);
    poke<float>(b, 160, 0.48f);
    poke<float>(b, 164, 0.65f);
    poke<double>(b, 168, 0.01);
    poke<double>(b, 176, -0.02);
    poke<double>(b, 184, 5.0);
    poke<double>(b, 192, 99.0); // behind the last surface: not read
    poke<std::int16_t>(b, 200, 1);
    poke<std::int16_t>(b, 202, 2);
    // There is one medium number more than there are surfaces, the first being the object space.
    // Here -1 means row 1 again, with the direction reversed behind the last surface.
    poke<std::int16_t>(b, 204, -1);
    // Row 2 starts 3 x 8 = 24 bytes after row 1, at 230, since a row holds one double for each
    // wavelength.
    for (int j = 0; j < 3; ++j) {
        poke<double>(b, 206 + 8 * j, 1.0 + 0.001 * j);
        poke<double>(b, 230 + 8 * j, 1.5 + 0.01 * j);
    }
    // Two records of 8 bytes, a catalogue letter and a name of 7 characters. Copying 16 bytes
    // leaves out the literal's closing NUL, which would otherwise land in the next word.
    const char records[] = "$AIR    SBK7    ";
    std::memcpy(b.data() + 254, records, 16);
    poke<std::int16_t>(b, 270, 0x7F7F);
    // A value that cannot be the section's length. The heights are expected right behind it, so
    // the reader must not step by it.
    poke<std::int32_t>(b, 272, 12345); // L of the clear-height section
    poke<float>(b, 276, 7.5f);
    poke<float>(b, 280, 8.25f);

    auto s = readertest::load(b);
    EXPECT_EQ(s->title, "T");
    EXPECT_TRUE(readertest::nearSingles(s->source->wavelengths, {0.55, 0.48, 0.65}));
    // The chain includes the object and the image, so the two surfaces are nodes 1 and 2 of four.
    auto nodes = readertest::chainNodes(*s);
    auto guides = readertest::chainGuides(*s);
    ASSERT_EQ(nodes.size(), 4u);
    ASSERT_EQ(guides.size(), 3u);
    EXPECT_EQ(nodes[1]->getElement()->curvature(), 0.01);
    EXPECT_EQ(nodes[2]->getElement()->curvature(), -0.02);
    EXPECT_TRUE(readertest::nearSingle(nodes[1]->size, 7.5));
    EXPECT_TRUE(readertest::nearSingle(nodes[2]->size, 8.25));
    // The last entry is 0 and not the 99 stored behind the last surface.
    EXPECT_EQ(readertest::chainThicknesses(*s), (std::vector<double>{0.0, 5.0, 0.0}));
    auto* air = dynamic_cast<vexa::OHMedium*>(guides[0]->medium);
    auto* glass = dynamic_cast<vexa::OHMedium*>(guides[1]->medium);
    auto* back = dynamic_cast<vexa::OHMedium*>(guides[2]->medium);
    ASSERT_TRUE(air && glass && back);
    EXPECT_EQ(air->indices, (std::vector<double>{1.0, 1.001, 1.002}));
    EXPECT_EQ(glass->indices, (std::vector<double>{1.5, 1.51, 1.52}));
    EXPECT_EQ(back->indices, air->indices);
    EXPECT_EQ(air->name, "AIR");
    EXPECT_EQ(glass->name, "BK7");
    EXPECT_EQ(glass->catalogue, std::string(1, '\x03'));
    EXPECT_EQ(guides[1]->direction, +1);
    EXPECT_EQ(guides[2]->direction, -1);
}

// Each section's length, counted from the field tables by hand for N = 2.
TEST(Layout, WriterSectionsHaveTheFormatsLengths)
{
    VxpProject base;
    base.surfaces = {{}, {}};
    // Each section's length is the growth of the file when that section alone is added to this
    // project.
    const std::size_t baseSize = vxpfixture::writeVxp(base).size();

    vxpfixture::VxpDecentring decentring;
    decentring.items.resize(3);
    // Three items take 27 bytes each. The section's length is stored in units of two bytes, so the
    // trailing bytes are chosen to make the total even.
    decentring.trailingBytes = 5; // 92 + 36 + 81 + 5 = 214 = 2 x 107
    vxpfixture::VxpPupilZones pupil;
    // With 2 zones and L = 10 the product is 20, not 92, so the three bytes after the mode are
    // present and counted. The last 10 bytes are the L bytes behind the zones.
    pupil.lead = 10;
    pupil.zones.resize(2);

    struct Case {
        const char* name;
        VxpProject project;
        std::size_t expected;
    } cases[] = {
        {"aspheric: L, count, 2N kinds and words, 100 f32", base, 4 + 4 + 4 + 4 + 400},
        {"clear heights: L, N f32", base, 4 + 8},
        {"vignetting, 2 zones: L, Z, 2 f32, 4 f32, 6 f64", base, 4 + 4 + 8 + 16 + 48},
        {"section 11, K 3: L, i32, 3 f32, K, N i16, 3K x 4", base, 4 + 4 + 12 + 4 + 4 + 36},
        {"weights: L, 2 f32, 10 f32", base, 4 + 8 + 40},
        {"decentring: L and 2L bytes", base, 4 + 214},
        {"pupil zones, 2 zones, L 10: L, count, mode, 3, 2 x (8 + 8 + 8 + 20), L", base,
         4 + 4 + 1 + 3 + 88 + 10},
        {"section 29, L 6: L, N x (2 + 8 + 8 + 4), L", base, 4 + 44 + 6},
    };
    // The sections are added by index, so these lines must stay in step with the order of the
    // table.
    cases[0].project.aspheric.emplace();
    cases[1].project.clearHeights.emplace();
    cases[2].project.vignetting.emplace().zones.resize(2);
    cases[3].project.section11.emplace().count = 3;
    cases[4].project.weights.emplace();
    cases[5].project.decentring = decentring;
    cases[6].project.pupilZones = pupil;
    cases[7].project.section29.emplace().lead = 6;
    for (const Case& c : cases)
        EXPECT_EQ(vxpfixture::writeVxp(c.project).size() - baseSize, c.expected) << c.name;
}

// All sections of an undecentred file at once: the weights behind section
// 11 and the vignetting zones show that every length before them is right.
TEST(Layout, SectionsFollowOneAnotherInTheirOrder)
{
    VxpProject p;
    p.wavelengths = {0.5f, 0.6f};
    p.surfaces = {{0.0, 1.0, 1, -3, 4.5f}, {0.0, 0.0, 1, 2, 5.5f}};
    p.media = {{{1.0, 1.0}}};
    p.aspheric.emplace().pool = {0.25f, 3.0f, 0.125f, -0.5f};
    // The lead values -77 here and 0x7FFFFFFF below make no sense as lengths. The later sections
    // are found only if the reader works out these lengths from the surface count.
    p.aspheric->lead = -77;
    p.aspheric->unusedWord = 9;
    p.clearHeights.emplace().lead = 0x7FFFFFFF;
    auto& v = p.vignetting.emplace();
    v.lead = 3;
    v.zones = {{0.7f, 0.0f, 0.0f, 0.0, 0.0, 0.0}};
    // With K = 20 and two surfaces this section takes 4 + 4 + 12 + 4 + 4 + 240 = 268 bytes. The
    // weights behind it come out right only if the reader crosses exactly that many.
    p.section11.emplace().count = 20;
    p.weights.emplace().weights = {0.75f, 0.25f};
    p.section29.emplace().lead = 17;

    auto s = readertest::load(p);
    auto nodes = readertest::chainNodes(*s);
    ASSERT_EQ(nodes.size(), 4u);
    auto* first = dynamic_cast<vexa::ORAsphere*>(nodes[1]->getElement());
    ASSERT_NE(first, nullptr);
    // 0.125 and -0.5 are the third and fourth pool values, so each surface is seen to take its own
    // part of the pool.
    EXPECT_TRUE(readertest::nearSingles(first->coefficients, {0.125}));
    EXPECT_TRUE(readertest::nearSingle(nodes[2]->getElement()->eccentricitySquared(), -0.5));
    EXPECT_TRUE(readertest::nearSingle(nodes[1]->size, 4.5));
    EXPECT_TRUE(readertest::nearSingle(nodes[2]->size, 5.5));
    // The axial zone comes first and is there without any section; the vignetting section adds the
    // one at 0.7.
    ASSERT_EQ(s->zones.size(), 2u);
    EXPECT_TRUE(readertest::nearSingle(s->zones[1]->fieldFraction.y, 0.7));
    EXPECT_TRUE(readertest::nearSingles(s->source->weights, {0.75, 0.25}));
}

// The 3 bytes after the zone-field mode are there exactly when the 32-bit
// product of the zone count and L differs from 92.
TEST(Layout, PupilZoneSectionHasThreeBytesUnlessCountTimesLIs92)
{
    // In the wrapping case 2 x (2^31 + 46) = 2^32 + 92, which leaves 92 in 32 bits; a 64-bit
    // product would look for three bytes that are not there. The last two cases force the opposite
    // of the rule, so the reader starts the zones three bytes off and must get other values.
    struct Case {
        const char* name;
        std::int32_t count;
        std::int32_t lead;
        std::optional<bool> threeBytes; // forced; empty: as the format has it
        bool readsBack;
    } cases[] = {
        {"4 x 23 = 92: none", 4, 23, {}, true},
        {"4 x 24 = 96: present", 4, 24, {}, true},
        {"1 x 92: none", 1, 92, {}, true},
        {"2 x (2^31 + 46) wraps to 92: none", 2, -2147483602, {}, true},
        {"4 x 23 written with the bytes: misread", 4, 23, true, false},
        {"4 x 24 written without them: misread", 4, 24, false, false},
    };
    for (const Case& c : cases) {
        VxpProject p;
        p.wavelengths = {0.55f};
        p.objectNear = 1;
        p.fieldValue = 10.0;
        p.fieldY = 10.0;
        p.decentring.emplace();
        auto& z = p.pupilZones.emplace();
        z.lead = c.lead;
        z.fieldMode = 0;
        z.threeBytes = c.threeBytes;
        z.fill = 0x41;
        // The x coordinate differs from zone to zone, 0.5, 1.5 and so on, so a zone that is
        // skipped or read twice is noticed.
        for (int k = 0; k < c.count; ++k)
            z.zones.push_back({0.5f + k, -0.25f, 1.0, 2.0, {2.0f, 1.0f, 0.0f, 0.0f, 0.0f}});
        auto s = readertest::load(p);
        // The count stands before the three bytes, so it is right even in the misread cases and
        // the loop below can index the zones.
        ASSERT_EQ(s->zones.size(), static_cast<std::size_t>(c.count)) << c.name;
        // Collected into one flag, because two of the cases expect the values to differ and
        // separate checks would fail there.
        bool same = true;
        for (int k = 0; k < c.count; ++k) {
            const vexa::OZone& zone = *s->zones[static_cast<std::size_t>(k)];
            same = same && readertest::nearSingle(zone.fieldPoint.x, 0.5 + k) &&
                   readertest::nearSingle(zone.fieldPoint.y, -0.25) &&
                   readertest::nearSingle(zone.sections.at(0).semiAxisX, 1.0);
        }
        EXPECT_EQ(same, c.readsBack) << c.name;
    }
}

// Six to ten wavelengths: the index rows still hold five values each.
TEST(Layout, MoreThanFiveWavelengthsKeepFiveIndicesPerRow)
{
    VxpProject p;
    p.wavelengths = {0.4f, 0.45f, 0.5f, 0.55f, 0.6f, 0.65f, 0.7f};
    p.surfaces = {{0.0, 0.0, 2}};
    // Row 2 starts 5 x 8 = 40 bytes after row 1. Were the rows seven values long like the
    // wavelength list, the glass would get its indices from the wrong place.
    p.media = {{{1.0, 1.0, 1.0, 1.0, 1.0}}, {{1.51, 1.52, 1.53, 1.54, 1.55}}};
    p.weights.emplace().weights = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    auto s = readertest::load(p);
    EXPECT_EQ(s->source->wavelengths.size(), 7u);
    // The section holds ten weights in any case; the first seven are taken, one for each
    // wavelength.
    EXPECT_TRUE(readertest::nearSingles(s->source->weights, {1, 2, 3, 4, 5, 6, 7}));
    auto* glass = dynamic_cast<vexa::OHMedium*>(readertest::chainGuides(*s).at(1)->medium);
    ASSERT_NE(glass, nullptr);
    // No index in the file for the sixth and seventh wavelength: 0.
    EXPECT_EQ(glass->indices, (std::vector<double>{1.51, 1.52, 1.53, 1.54, 1.55, 0.0, 0.0}));
}

} // namespace
