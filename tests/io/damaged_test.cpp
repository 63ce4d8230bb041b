// Damaged files: the reader stays inside its tables, rejects what it cannot
// place and builds what it can. Run under the sanitizers, any read or write
// outside a table fails these tests.

#include <gtest/gtest.h>

#include "readertest.h"
#include "tests/support/cp1251text.h"
#include "vexa/omedium.h"
#include "vexa/osource.h"
#include "vexa/ozone.h"

namespace {

using readertest::Bytes;
using vxpfixture::VxpProject;

// What outcome() gives for a rejected file. The comparison is byte for byte, so the literal is
// converted to code page 1251 first.
const std::string damaged = vxpfixture::cp1251("Ошибка при чтении файла: файл поврежден");

// A small sound project with n equal surfaces. Each medium row has one index because there is one
// wavelength. Tests start from this and spoil one thing, so a rejection can be put down to that
// change.
VxpProject withSurfaces(std::size_t n)
{
    VxpProject p;
    p.wavelengths = {0.55f};
    p.media = {{{1.0}}, {{1.5}}};
    p.surfaces.assign(n, {0.01, 1.0, 2});
    return p;
}

// The pupil zones are written after the decentring, so a wrong decentring length here has bytes
// behind it to misplace. The edits can use -> on both sections because they are already present.
VxpProject decentredWithPupil()
{
    VxpProject p = withSurfaces(2);
    p.decentring.emplace().items.resize(2);
    p.pupilZones.emplace().zones.resize(1);
    return p;
}

// Takes the project by value, so an edit stays within its own case. Resizing a vector gives a file
// whose count and rows agree; setting a count member such as surfaceCount gives one where they do
// not.
template <typename Edit>
Bytes edited(VxpProject p, Edit edit)
{
    edit(p);
    return vxpfixture::writeVxp(p);
}

TEST(Damaged, CountsOutsideTheirTables)
{
    // Most limits come as a pair, the last count that loads and the first that is rejected: 159
    // and 160 surfaces, 10 and 11 wavelengths, 24 and 25 medium rows, 53 and 54 rotation items.
    // Whoever changes the size of a reader table must move both rows of its pair. The negative
    // counts matter as well, since a check against the upper limit alone would let them through.
    struct Case {
        const char* name;
        Bytes bytes;
        std::string expected;
    } cases[] = {
        {"159 surfaces", vxpfixture::writeVxp(withSurfaces(159)), "loaded"},
        {"160 surfaces", vxpfixture::writeVxp(withSurfaces(160)), damaged},
        {"negative surface count", edited(withSurfaces(1), [](auto& p) { p.surfaceCount = -1; }), damaged},
        {"surface count far above the arrays",
         edited(withSurfaces(1), [](auto& p) { p.surfaceCount = 32767; }), damaged},
        {"10 wavelengths", edited(withSurfaces(1), [](auto& p) { p.wavelengths.assign(10, 0.5f); }),
         "loaded"},
        {"11 wavelengths", edited(withSurfaces(1), [](auto& p) { p.wavelengths.assign(11, 0.5f); }), damaged},
        {"negative wavelength count", edited(withSurfaces(1), [](auto& p) { p.wavelengthCount = -2; }),
         damaged},
        {"24 medium rows", edited(withSurfaces(1), [](auto& p) { p.media.resize(24); }), "loaded"},
        {"25 medium rows", edited(withSurfaces(1), [](auto& p) { p.media.resize(25); }), damaged},
        {"negative medium count", edited(withSurfaces(1), [](auto& p) { p.mediumCount = -32768; }), damaged},
        {"5 vignetting zones",
         edited(withSurfaces(1), [](auto& p) { p.vignetting.emplace().zones.resize(5); }), "loaded"},
        {"6 vignetting zones",
         edited(withSurfaces(1), [](auto& p) { p.vignetting.emplace().zones.resize(6); }), damaged},
        {"section 11 with 20 items",
         edited(withSurfaces(1), [](auto& p) { p.section11.emplace().count = 20; }), "loaded"},
        {"section 11 with 21 items",
         edited(withSurfaces(1), [](auto& p) { p.section11.emplace().count = 21; }), damaged},
        {"section 11 with -1 items",
         edited(withSurfaces(1), [](auto& p) { p.section11.emplace().count = -1; }), damaged},
        {"53 rotation items",
         edited(withSurfaces(1), [](auto& p) { p.decentring.emplace().items.resize(53); }), "loaded"},
        {"54 rotation items",
         edited(withSurfaces(1), [](auto& p) { p.decentring.emplace().items.resize(54); }), damaged},
        {"negative rotation item count",
         edited(withSurfaces(1), [](auto& p) { p.decentring.emplace().rotationItemCount = -1; }), damaged},
        {"25 pupil zones", edited(decentredWithPupil(), [](auto& p) { p.pupilZones->zones.resize(25); }),
         "loaded"},
        {"26 pupil zones", edited(decentredWithPupil(), [](auto& p) { p.pupilZones->zones.resize(26); }),
         damaged},
        {"negative pupil zone count", edited(decentredWithPupil(), [](auto& p) { p.pupilZones->count = -1; }),
         damaged},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readertest::outcome(c.bytes), c.expected) << c.name;
}

// A vignetting count of 0 or less simply ends the section.
TEST(Damaged, NegativeVignettingCountMeansNoZones)
{
    VxpProject p = withSurfaces(1);
    p.vignetting.emplace().zoneCount = -3;
    // The weights follow the vignetting in the file. Reading 0.5 back shows that the count of -3
    // neither consumed bytes nor moved the reader backwards.
    p.weights.emplace().weights = {0.5f};
    auto s = readertest::load(p);
    // The system has one zone even when the file gives none.
    EXPECT_EQ(s->zones.size(), 1u);
    EXPECT_TRUE(readertest::nearSingles(s->source->weights, {0.5}));
}

TEST(Damaged, KindsAskingForMoreThanThePool)
{
    // The limit is on the sum over all surfaces, not on a single kind. Kind 2 is fine in the first
    // row, but 101 surfaces of it ask for too much, and 101 is well below the 159 surfaces a file
    // may hold, so only the pool can be the cause. The code -32768 is a case of its own because
    // its positive counterpart does not fit in 16 bits.
    struct Case {
        const char* name;
        std::vector<std::int16_t> kinds;
        std::string expected;
    } cases[] = {
        {"exactly the pool", {-98, 2, 2}, "loaded"},
        {"exactly the pool, positive codes", {98, 98}, "loaded"},
        {"one value more", {-100, 2}, damaged},
        {"largest code", {32767}, damaged},
        {"most negative code", {-32768}, damaged},
        {"many small surfaces", std::vector<std::int16_t>(101, 2), damaged},
    };
    for (const Case& c : cases) {
        VxpProject p = withSurfaces(c.kinds.size());
        for (std::size_t i = 0; i < c.kinds.size(); ++i)
            p.surfaces[i].kind = c.kinds[i];
        // The section has to be there; without it the file would simply end before the pool, and
        // an early end is no error.
        p.aspheric.emplace();
        EXPECT_EQ(readertest::outcome(vxpfixture::writeVxp(p)), c.expected) << c.name;
    }
}

// A space naming a row the file does not hold gets a medium like a row of
// zeros, with or without other rows in the file.
TEST(Damaged, MediumRowsTheFileDoesNotHold)
{
    VxpProject p = withSurfaces(4);
    p.wavelengths = {0.5f, 0.6f};
    p.media = {{{1.0, 1.0}, 'S', "AIR"}, {{1.5, 1.6}, 'S', "K8"}};
    // The object medium belongs to space 0 and the medium of surface i to space i + 1, so four
    // surfaces give five spaces. Rows count from 1: with two rows in the file, 2 is the last one,
    // while 0, 3 and -32768 name none.
    p.objectMedium = 0;
    p.surfaces[0].medium = 3;
    p.surfaces[1].medium = -32768;
    p.surfaces[2].medium = 0;
    p.surfaces[3].medium = 2;
    auto s = readertest::load(p);
    auto guides = readertest::chainGuides(*s);
    ASSERT_EQ(guides.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        auto* m = dynamic_cast<vexa::OHMedium*>(guides[i]->medium);
        ASSERT_NE(m, nullptr) << "space " << i;
        // One zero for each of the two wavelengths, so later code can index by wavelength as with
        // a real row.
        EXPECT_EQ(m->indices, (std::vector<double>{0.0, 0.0})) << "space " << i;
        // Seven zero characters, which is not equal to an empty string.
        EXPECT_EQ(m->name, std::string(7, '\0')) << "space " << i;
        EXPECT_EQ(m->catalogue, std::string(1, '\0')) << "space " << i;
    }
    // The direction follows the sign of the medium number even where the row does not exist: 3
    // gives +1 and -32768 gives -1.
    EXPECT_EQ(guides[1]->direction, +1);
    EXPECT_EQ(guides[2]->direction, -1);
    EXPECT_EQ(guides[3]->direction, +1); // row 0 is no backward space
    // The one space with a valid row still gets it, so the bad numbers before it disturb nothing.
    EXPECT_EQ(guides[4]->medium->name, "K8");
}

// Lengths that contradict their own section's fields matter only while
// there are bytes left that they would misplace.
TEST(Damaged, SectionLengthsTooShortForTheirFields)
{
    // The decentring length counts 16-bit words. Its fields take 92 + 36 + 54 = 182 bytes, or 91
    // words; with 90 the pupil zones would be looked for two bytes too early, inside the
    // decentring, and the file is rejected. The same kind of mistake in the last section loads,
    // because nothing is left to read from the wrong place.
    struct Case {
        const char* name;
        Bytes bytes;
        std::string expected;
    } cases[] = {
        {"decentring 2L one word short, pupil zones after it",
         edited(decentredWithPupil(), [](auto& p) { p.decentring->words = (92 + 36 + 54) / 2 - 1; }),
         damaged},
        {"decentring length negative, pupil zones after it",
         edited(decentredWithPupil(), [](auto& p) { p.decentring->words = -1; }), damaged},
        {"decentring length 0 at the end of the file",
         edited(withSurfaces(2), [](auto& p) { p.decentring.emplace().words = 0; }), "loaded"},
        {"decentring length exactly its fields",
         edited(decentredWithPupil(), [](auto& p) { p.decentring->words = (92 + 36 + 54) / 2; }), "loaded"},
        {"pupil zones skipping a negative count, bytes after",
         edited(decentredWithPupil(),
                [](auto& p) {
                    // A negative lead asks for a skip backwards. The two trailer bytes are what
                    // makes it an error: the same lead without them loads, as the next row shows.
                    p.pupilZones->lead = -4;
                    p.trailer = {1, 2};
                }),
         damaged},
        {"pupil zones skipping a negative count at the end",
         edited(decentredWithPupil(), [](auto& p) { p.pupilZones->lead = -4; }), "loaded"},
        {"section 29 skipping a negative count, bytes after",
         edited(withSurfaces(1),
                [](auto& p) {
                    // The same rule for the last section: one byte after it is enough to have the
                    // file rejected.
                    p.section29.emplace().lead = -1;
                    p.trailer = {1};
                }),
         damaged},
        {"section 29 skipping a negative count at the end",
         edited(withSurfaces(1), [](auto& p) { p.section29.emplace().lead = -2147483647 - 1; }), "loaded"},
        {"section 29 skipping far past the end",
         edited(withSurfaces(1),
                [](auto& p) {
                    auto& t = p.section29.emplace();
                    // The largest signed 32-bit value, so the skip goes far beyond the file. The
                    // position must not wrap round to a small or negative one, or this would look
                    // like the backward skips above.
                    t.lead = 0x7FFFFFFF;
                    t.trailingBytes = 0;
                    p.trailer = {1};
                }),
         "loaded"}, // a skip past the end is a file that ends early
    };
    for (const Case& c : cases)
        EXPECT_EQ(readertest::outcome(c.bytes), c.expected) << c.name;
}

TEST(Damaged, RotationItemBeyondTheTableGivesNoRotation)
{
    VxpProject p = withSurfaces(3);
    auto& d = p.decentring.emplace();
    // The only item in the file, number 1, with one rotation for each of its three letters.
    d.items = {{"xyz", {0.1, 0.2, 0.3}}};
    // The table holds 53 items, so 300 is beyond it, and so is -54 below once its sign is dropped.
    // Neither may be used as an index.
    d.objectRotationItem = 300;
    p.surfaces[0].rotationItem = -54;
    p.surfaces[1].rotationItem = 1;
    auto s = readertest::load(p);
    auto guides = readertest::chainGuides(*s);
    ASSERT_EQ(guides.size(), 4u);
    auto count = [](const vexa::OAlignment* a) {
        return dynamic_cast<const vexa::OSpaceAlignment*>(a)->steps.size();
    };
    // A space without a rotation still has one step. Item 1 adds three, which gives the 4 steps of
    // space 2.
    EXPECT_EQ(count(guides[0]->alignment.get()), 1u);
    EXPECT_EQ(count(guides[1]->alignment.get()), 1u);
    EXPECT_EQ(count(guides[2]->alignment.get()), 4u);
}

// A file that ends early is not an error: cut at the start of any of its
// sections, a sound file loads. Cut anywhere else it loads as well unless
// the cut halves a value into one the reader cannot place.
TEST(Damaged, EveryTruncationOfASoundFileLoadsOrIsDamaged)
{
    // All the optional sections are filled in, so the cuts below fall inside each of them as well
    // as between them.
    VxpProject p = vxpfixture::sampleDoublet();
    p.stopSurface = 2;
    p.surfaces[0].kind = -4;
    p.surfaces[1].kind = 5;
    p.aspheric.emplace().pool = {0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
    p.clearHeights.emplace();
    p.vignetting.emplace().zones = {{0.5f, 0.1f, 0.1f, 1.0, 1.0, 1.0}, {1.0f, 0.2f, 0.2f, 2.0, 2.0, 2.0}};
    p.section11.emplace().count = 4;
    p.weights.emplace().weights = {1.0f, 0.5f, 0.5f};
    auto& d = p.decentring.emplace();
    d.items = {{"xyz", {0.1, 0.2, 0.3}}};
    d.trailingBytes = 9;
    d.stopShift = {0.0, 0.0, 1.0};
    auto& z = p.pupilZones.emplace();
    z.lead = 6;
    z.fieldMode = -1;
    z.zones.resize(3);
    p.section29.emplace().lead = 4;
    const Bytes full = vxpfixture::writeVxp(p);

    // Where each section starts: the size of the file without it and the
    // sections after it.
    std::vector<std::size_t> starts;
    // Sections are taken off from the last to the first, in the reverse of the order they are
    // written. The size left after each step is then the offset where the section just removed
    // begins. Taking them off in another order would give sizes that are no section starts in the
    // full file.
    VxpProject part = p;
    part.section29.reset();
    starts.push_back(vxpfixture::writeVxp(part).size());
    part.pupilZones.reset();
    starts.push_back(vxpfixture::writeVxp(part).size());
    part.decentring.reset();
    starts.push_back(vxpfixture::writeVxp(part).size());
    part.weights.reset();
    starts.push_back(vxpfixture::writeVxp(part).size());
    part.section11.reset();
    starts.push_back(vxpfixture::writeVxp(part).size());
    part.vignetting.reset();
    starts.push_back(vxpfixture::writeVxp(part).size());
    part.clearHeights.reset();
    starts.push_back(vxpfixture::writeVxp(part).size());
    part.aspheric.reset();
    starts.push_back(vxpfixture::writeVxp(part).size());

    std::size_t loaded = 0;
    // The last round takes the whole file, so the sound file itself is tested too.
    for (std::size_t n = 4; n <= full.size(); ++n) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        const std::string result = readertest::outcome(cut);
        // Stops at the first result that is neither, since a different message means the reader
        // failed in a way it should not.
        ASSERT_TRUE(result == "loaded" || result == damaged) << "first " << n << " bytes: " << result;
        loaded += result == "loaded";
    }
    // The loop above accepts a rejection at these offsets; here only loading will do.
    for (std::size_t n : starts) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(readertest::outcome(cut), "loaded") << "cut at a section start, " << n << " bytes";
    }
    // Keeps the test from passing with a reader that rejects nearly everything. For a file of 1000
    // bytes there are 997 cuts and the bound is 996 * 9 / 10 = 896, so at least 897 must load.
    EXPECT_GT(loaded, (full.size() - 4) * 9 / 10);
    auto s = readertest::load(full);
    // The two vignetting zones and the one that is there without any.
    EXPECT_EQ(s->zones.size(), 3u);
    EXPECT_EQ(s->nodeCount, 4u);
}

} // namespace
