// index.factsblob: a row's facts come back from their bytes as they were
// stored, and bytes cut short or run on are no facts at all.
#include "index/factsblob.h"

#include <gtest/gtest.h>

#include <cmath>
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

struct Case {
    const char* name;
    search::Facts (*make)();
};

const Case kCases[] = {{"a default record", plain}, {"a triplet", triplet}, {"a long odd title", longTitle}};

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

} // namespace
