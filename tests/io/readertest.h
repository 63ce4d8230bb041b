#pragma once

// Small helpers shared by the reader tests: load bytes, catch a rejection,
// walk the chain.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/projectreader.h"
#include "tests/support/vxpwriter.h"
#include "vexa/oalignment.h"
#include "vexa/oguide.h"
#include "vexa/oimage.h"
#include "vexa/onode.h"
#include "vexa/oobject.h"
#include "vexa/osystem.h"

namespace readertest {

using Bytes = std::vector<unsigned char>;

inline std::unique_ptr<vexa::OSystem> load(const Bytes& bytes)
{
    auto system = std::make_unique<vexa::OSystem>();
    io::ProjectReader().read(system.get(), bytes.data(), bytes.size());
    return system;
}

inline std::unique_ptr<vexa::OSystem> load(const vxpfixture::VxpProject& project)
{
    return load(vxpfixture::writeVxp(project));
}

// The message the reader rejects the bytes with, or "loaded".
inline std::string outcome(const Bytes& bytes)
{
    vexa::OSystem system;
    try {
        io::ProjectReader().read(&system, bytes.data(), bytes.size());
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "loaded";
}

// Every node from the object to the image.
inline std::vector<vexa::ONode*> chainNodes(const vexa::OSystem& s)
{
    std::vector<vexa::ONode*> nodes;
    for (vexa::ONode* n = s.object.get(); n && nodes.size() < 1000; n = n->next())
        nodes.push_back(n);
    return nodes;
}

// Every guide from the object to the image.
inline std::vector<vexa::OGuide*> chainGuides(const vexa::OSystem& s)
{
    std::vector<vexa::OGuide*> guides;
    for (vexa::ONode* n : chainNodes(s))
        if (n->guideOut)
            guides.push_back(n->guideOut);
    return guides;
}

inline std::vector<double> chainThicknesses(const vexa::OSystem& s)
{
    std::vector<double> t;
    for (vexa::OGuide* g : chainGuides(s))
        t.push_back(g->alignment->thickness());
    return t;
}

// A value from a single-precision field goes through the 7-digit rounding,
// whose single-precision steps may leave the seventh digit one unit high.
inline ::testing::AssertionResult nearSingle(double actual, double expected)
{
    const double tolerance = 1.5e-6 * std::fabs(expected) + 1e-300;
    if (std::fabs(actual - expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

inline ::testing::AssertionResult nearSingles(const std::vector<double>& actual,
                                              const std::vector<double>& expected)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " values instead of " << expected.size();
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (auto r = nearSingle(actual[i], expected[i]); !r)
            return r << " at " << i;
    return ::testing::AssertionSuccess();
}

inline std::string describe(const std::vector<double>& values)
{
    std::string text = "[";
    for (double v : values)
        text += std::to_string(v) + " ";
    return text + "]";
}

} // namespace readertest
