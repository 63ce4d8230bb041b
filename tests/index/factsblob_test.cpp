// index.factsblob: a row's facts come back from their bytes as they were
// stored, and bytes cut short or run on are no facts at all.
#include "index/factsblob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

search::Facts plain()
{
    return search::Facts{};
}

search::Facts triplet()
{
    search::Facts f;
    f.hasEnds = true;
    f.title = "Cooke triplet f/4.5";
    f.objectFinite = false;
    f.objectSize = 0.3490658503988659;
    f.imageSize = -21.6;
    f.imageDistance = 42.95;
    f.paraxial.backFocalLength = 50.000000000001;
    f.paraxial.frontFocalLength = -50.0;
    f.paraxial.magnification = -0.02;
    f.stopKind = 'd';
    f.aperture = 11.1;
    f.entrancePupil = true;
    f.entrancePupilPosition = -1.5e-300;
    f.stopPosition = search::StopPosition::Inside;
    f.lensCount = 3;
    f.reflectingNodes = 0;
    f.transmittingNodes = 6;
    f.asphericSurfaces = 2;
    f.axialLength = 60.25;
    f.minWavelength = 0.4861;
    f.maxWavelength = 0.6563;
    return f;
}

// A title past any room kept for it, with a NUL and bytes outside UTF-8.
search::Facts longTitle()
{
    search::Facts f = triplet();
    f.title = std::string(300, 'x') + std::string("\0\xC0\xFF", 3) + "\xCB\xE8\xED\xE7\xE0";
    f.stopKind.reset();
    f.aperture = std::nan("");
    f.coaxial = false;
    f.lensCount = -7;
    return f;
}

// Values at the edges of their encodings: a negative zero is no zero, the
// integers at the ends of their range, a value in every number.
search::Facts extremes()
{
    search::Facts f = triplet();
    f.objectSize = -0.0;
    f.objectPosition = std::numeric_limits<double>::denorm_min();
    f.objectFieldAngle = -std::numeric_limits<double>::infinity();
    f.imageSize = std::numeric_limits<double>::max();
    f.imageFieldAngle = 1.0;
    f.paraxial.imagePosition = -1.0;
    f.paraxial.frontFocalDistance = 2.0;
    f.spacesLength = 3.0;
    f.lensCount = std::numeric_limits<int>::min();
    f.reflectingNodes = std::numeric_limits<int>::max();
    f.transmittingNodes = -1;
    f.conicSurfaces = 64;
    f.asphericSurfaces = 8192;
    return f;
}

struct Case {
    const char* name;
    search::Facts (*make)();
};

const Case kCases[] = {{"a default record", plain},
                       {"a triplet", triplet},
                       {"a long odd title", longTitle},
                       {"values at the edges of their encodings", extremes}};

TEST(FactsBlob, ComesBackAsStored)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const search::Facts f = c.make();
        const std::string bytes = fileindex::encodeFacts(f);
        const std::optional<search::Facts> back = fileindex::decodeFacts(bytes);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->title, f.title);
        EXPECT_EQ(back->hasEnds, f.hasEnds);
        EXPECT_EQ(back->coaxial, f.coaxial);
        EXPECT_EQ(back->paraxial.backFocalLength, f.paraxial.backFocalLength);
        EXPECT_EQ(back->paraxial.frontFocalLength, f.paraxial.frontFocalLength);
        EXPECT_EQ(back->entrancePupilPosition, f.entrancePupilPosition);
        EXPECT_EQ(back->stopKind, f.stopKind);
        EXPECT_EQ(std::isnan(back->aperture), std::isnan(f.aperture));
        if (!std::isnan(f.aperture)) {
            EXPECT_EQ(back->aperture, f.aperture);
        }
        EXPECT_EQ(back->stopPosition, f.stopPosition);
        EXPECT_EQ(back->lensCount, f.lensCount);
        EXPECT_EQ(back->asphericSurfaces, f.asphericSurfaces);
        EXPECT_EQ(back->maxWavelength, f.maxWavelength);
        EXPECT_EQ(std::signbit(back->objectSize), std::signbit(f.objectSize));
        EXPECT_EQ(back->objectPosition, f.objectPosition);
        EXPECT_EQ(back->reflectingNodes, f.reflectingNodes);
        EXPECT_EQ(back->transmittingNodes, f.transmittingNodes);
        // Every field, including those not named above.
        EXPECT_EQ(fileindex::encodeFacts(*back), bytes);
    }
}

TEST(FactsBlob, BytesCutShortOrRunOnAreNoFacts)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = fileindex::encodeFacts(c.make());
        for (std::size_t size = 0; size < bytes.size(); ++size)
            EXPECT_FALSE(fileindex::decodeFacts(std::string_view(bytes).substr(0, size)).has_value())
                << "cut to " << size << " of " << bytes.size() << " bytes";
        EXPECT_FALSE(fileindex::decodeFacts(bytes + '\0').has_value()) << "one byte more";
    }
}

// Bytes of a whole length that no record is made of: a mark for a number
// the record has not, or an integer longer than any.
TEST(FactsBlob, BytesNoRecordIsMadeOfAreNoFacts)
{
    const std::string bytes = fileindex::encodeFacts(plain());
    ASSERT_TRUE(fileindex::decodeFacts(bytes).has_value());
    // The version, the mask of the 17 numbers (three bytes), then the fields.
    std::string marked = bytes;
    marked[3] = static_cast<char>(marked[3] | 0x02); // the 18th number
    EXPECT_FALSE(fileindex::decodeFacts(marked).has_value());
    // The default's title is empty: its length is the one byte after the
    // two flags, which eleven bytes with their high bit set stand in for.
    std::string longer = bytes;
    ASSERT_EQ(longer[6], '\0');
    longer.replace(6, 1, std::string(10, '\x80') + '\x00');
    EXPECT_FALSE(fileindex::decodeFacts(longer).has_value());
}

} // namespace
