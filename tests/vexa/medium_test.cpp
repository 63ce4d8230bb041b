#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "counted.h"
#include "vexa/omedium.h"

namespace {

using vexa::OHMedium;
using vexa::OMediaList;
using vexa::OMedium;

TEST(Medium, IndexByWavelengthIndexAndNaNOutside)
{
    OHMedium m;
    m.setIndices({1.5, 1.6, 1.7});
    struct Case {
        int wavelengthIndex;
        double expected; // NaN: outside the list
    };
    const Case cases[] = {{0, 1.5}, {1, 1.6}, {2, 1.7}, {3, NAN}, {-1, NAN}};
    for (const Case& c : cases) {
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(m.index(c.wavelengthIndex))) << "index " << c.wavelengthIndex;
        else
            EXPECT_EQ(m.index(c.wavelengthIndex), c.expected) << "index " << c.wavelengthIndex;
    }
    EXPECT_TRUE(std::isnan(OHMedium().index(0)));
}

TEST(Medium, SetIndicesReplacesTheList)
{
    OHMedium m;
    m.setIndices({1.5, 1.6, 1.7});
    m.setIndices({1.33});
    EXPECT_EQ(m.indices, std::vector<double>{1.33});
}

TEST(Medium, CloneIsIndependent)
{
    auto original = std::make_unique<OHMedium>();
    original->setName("BK7");
    original->catalogue = std::string(1, '\x03');
    original->setIndices({1.5168, 1.5224});
    std::unique_ptr<OMedium> copy(original->clone());
    original.reset();
    auto* h = dynamic_cast<OHMedium*>(copy.get());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->name, "BK7");
    EXPECT_EQ(h->catalogue, std::string(1, '\x03'));
    EXPECT_EQ(h->indices, (std::vector<double>{1.5168, 1.5224}));
    h->update(0);
    EXPECT_EQ(h->index(1), 1.5224);
}

TEST(Medium, ListCopiesTheIndicesAndKeepsTheOrder)
{
    OMediaList list;
    std::vector<double> values{1.0, 1.1};
    OHMedium* first = list.addHomogeneous(values);
    values[0] = 2.0;
    OHMedium* second = list.addHomogeneous(values);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], first);
    EXPECT_EQ(list[1], second);
    EXPECT_EQ(first->index(0), 1.0);
    EXPECT_EQ(second->index(0), 2.0);
}

TEST(Medium, ListDeletesEveryMediumOnce)
{
    using CountedMedium = Counted<OHMedium>;
    {
        OMediaList list;
        for (int i = 0; i < 3; ++i)
            list.items.push_back(std::make_unique<CountedMedium>());
        list.addHomogeneous({1.5});
        EXPECT_EQ(CountedMedium::alive, 3);
    }
    EXPECT_EQ(CountedMedium::alive, 0);

    OMediaList list;
    list.items.push_back(std::make_unique<CountedMedium>());
    list.items.push_back(std::make_unique<CountedMedium>());
    list.deleteAll();
    EXPECT_EQ(CountedMedium::alive, 0);
    EXPECT_EQ(list.size(), 0u);
    list.addHomogeneous({1.0}); // usable again after deleteAll
    EXPECT_EQ(list.size(), 1u);
}

} // namespace
