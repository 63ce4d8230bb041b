/*
 * Checks how a system builds, extends, walks and releases its chain of nodes joined by guides. The
 * system owns the object and image at the two ends; the nodes between them are reached through
 * plain pointers in the guides, so the tests compare those links in both directions. Nodes are
 * appended or inserted only after createDefaultChain has made the two ends and the first guide.
 * Release is checked through counted types whose tallies of living instances must return to zero
 * after clear or destruction.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "counted.h"
#include "vexa/oalignment.h"
#include "vexa/oguide.h"
#include "vexa/oimage.h"
#include "vexa/oobject.h"
#include "vexa/osource.h"
#include "vexa/ostop.h"
#include "vexa/osurface2.h"
#include "vexa/osystem.h"
#include "vexa/ozone.h"

namespace {

using vexa::OApertureStop;
using vexa::OAxisAlignment;
using vexa::OGuide;
using vexa::OImage;
using vexa::ONode;
using vexa::OObject;
using vexa::OSurface2;
using vexa::OSystem;

using CountedNode = Counted<ONode>;
using CountedGuide = Counted<OGuide>;
using CountedZone = Counted<vexa::OZone>;
using CountedAlignment = Counted<OAxisAlignment>;
using CountedObject = Counted<OObject>;
using CountedImage = Counted<OImage>;

// The tallies belong to the types and not to one system, so an object leaked by one test would
// also fail this check in later tests of the same run.
void expectNoneAlive(const char* name)
{
    EXPECT_EQ(CountedNode::alive, 0) << name;
    EXPECT_EQ(CountedGuide::alive, 0) << name;
    EXPECT_EQ(CountedZone::alive, 0) << name;
    EXPECT_EQ(CountedAlignment::alive, 0) << name;
    EXPECT_EQ(CountedObject::alive, 0) << name;
    EXPECT_EQ(CountedImage::alive, 0) << name;
}

// Appends a counted surface node whose outgoing guide has the given thickness
// (mm) and a counted alignment.
ONode* appendCounted(OSystem& s, double thicknessAfter)
{
    auto node = std::make_unique<CountedNode>();
    node->setElement(std::make_unique<OSurface2>(0.01, 0.0));
    auto guide = std::make_unique<CountedGuide>();
    // The alignment is replaced before the thickness is set, because the thickness is stored in
    // the alignment and would be lost with the old one.
    guide->replaceAlignment(std::make_unique<CountedAlignment>());
    guide->alignment->thickness() = thicknessAfter;
    // The pointer is taken before the move empties the unique_ptr; it stays valid because only the
    // ownership passes to the system, not the object's place in memory.
    ONode* appended = node.get();
    s.appendNode(std::move(node), std::move(guide));
    return appended;
}

// The chain as seen walking forward with next, from the object to the image.
std::vector<ONode*> forward(const OSystem& s)
{
    std::vector<ONode*> nodes;
    // Ends only at a null next, so this must not be called on a chain that runs in a circle.
    for (ONode* n = s.object.get(); n; n = n->next())
        nodes.push_back(n);
    return nodes;
}

// Walks the links the other way, so a link that was set in one direction only makes this list
// differ from the forward one.
std::vector<ONode*> backward(const OSystem& s)
{
    std::vector<ONode*> nodes;
    for (ONode* n = s.image.get(); n; n = n->previous())
        nodes.push_back(n);
    return nodes;
}

// Every guide leads from the node in front of it to the node behind it.
void expectConsistentLinks(const OSystem& s, const char* name)
{
    EXPECT_EQ(s.object->guideIn, nullptr) << name;
    EXPECT_EQ(s.image->guideOut, nullptr) << name;
    // Counts the nodes strictly between the ends: the object is skipped below and the loop stops
    // before the image. Three appended nodes give 3, which must match nodeCount.
    std::uint32_t between = 0;
    for (ONode* n = s.object.get(); n != s.image.get(); n = n->next()) {
        // A failed ASSERT leaves only this helper, not the test that called it; it is used here
        // because the next lines dereference the pointer.
        ASSERT_NE(n->guideOut, nullptr) << name;
        EXPECT_EQ(n->guideOut->from, n) << name;
        ASSERT_NE(n->guideOut->to, nullptr) << name;
        EXPECT_EQ(n->guideOut->to->guideIn, n->guideOut) << name;
        if (n != s.object.get())
            ++between;
    }
    EXPECT_EQ(between, s.nodeCount) << name;
}

TEST(System, ConstructedEmpty)
{
    const OSystem s;
    EXPECT_EQ(s.source, nullptr);
    EXPECT_EQ(s.object, nullptr);
    EXPECT_EQ(s.image, nullptr);
    EXPECT_EQ(s.stop, nullptr);
    EXPECT_EQ(s.nodeCount, 0u);
    EXPECT_TRUE(s.zones.empty());
    EXPECT_EQ(s.media.size(), 0u);
    // Without an object even index 0 has no node, so null is returned.
    EXPECT_EQ(s.nodeAt(0), nullptr);
    EXPECT_EQ(s.nodeAt(1), nullptr);
}

TEST(System, DefaultChain)
{
    OSystem s;
    s.createDefaultChain();
    ASSERT_NE(s.source, nullptr);
    EXPECT_EQ(s.source->wavelengths, std::vector<double>{0.55});
    EXPECT_EQ(s.source->weights, std::vector<double>{1.0});
    ASSERT_NE(s.object, nullptr);
    ASSERT_NE(s.image, nullptr);
    EXPECT_FALSE(s.object->finite);
    EXPECT_FALSE(s.image->finite);
    EXPECT_EQ(s.nodeCount, 0u);
    // Index 0 is the object, the nodes between follow from 1, and the image stands at nodeCount +
    // 1, here 1. Anything beyond gives null.
    EXPECT_EQ(s.nodeAt(0), s.object.get());
    EXPECT_EQ(s.nodeAt(1), s.image.get());
    EXPECT_EQ(s.nodeAt(2), nullptr);
    EXPECT_EQ(s.nodeAt(100), nullptr);
    OGuide* g = s.object->guideOut;
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(s.image->guideIn, g);
    EXPECT_EQ(g->from, s.object.get());
    EXPECT_EQ(g->to, s.image.get());
    EXPECT_EQ(g->medium, nullptr);
    EXPECT_EQ(g->direction, 1);
    EXPECT_NE(dynamic_cast<OAxisAlignment*>(g->alignment.get()), nullptr);
    EXPECT_EQ(s.stop, nullptr);
}

TEST(System, AppendedNodesAreWalkedInOrderBothWays)
{
    OSystem s;
    s.createDefaultChain();
    OGuide* first = s.object->guideOut;
    first->alignment->thickness() = 100.0;
    ONode* a = appendCounted(s, 5);
    ONode* b = appendCounted(s, 10);
    ONode* c = appendCounted(s, 3);
    EXPECT_EQ(s.nodeCount, 3u);
    expectConsistentLinks(s, "after three appends");
    ONode* object = s.object.get();
    ONode* image = s.image.get();
    EXPECT_EQ(forward(s), (std::vector<ONode*>{object, a, b, c, image}));
    EXPECT_EQ(backward(s), (std::vector<ONode*>{image, c, b, a, object}));
    // With three nodes the image is at index 4; the two trailing nulls check indices 5 and 6, just
    // past the end.
    const std::vector<ONode*> expected{object, a, b, c, image, nullptr, nullptr};
    for (std::uint32_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(s.nodeAt(i), expected[i]) << "nodeAt " << i;

    // The old last guide (object space) now ends at the first appended node;
    // each appended guide is the space behind its node.
    EXPECT_EQ(s.object->guideOut, first);
    EXPECT_EQ(first->to, a);
    EXPECT_EQ(a->guideOut->alignment->thickness(), 5.0);
    EXPECT_EQ(b->guideOut->alignment->thickness(), 10.0);
    EXPECT_EQ(c->guideOut->to, image);
    EXPECT_EQ(c->guideOut->alignment->thickness(), 3.0);
}

TEST(System, PlaneInsertionsOnTheDefaultChain)
{
    struct Case {
        const char* name;
        std::function<void(OSystem&)> insert;
    };
    // The default chain has a single guide, so all three calls split the same space and must give
    // the same result.
    const Case cases[] = {
        {"after the object", [](OSystem& s) { s.insertPlaneAfterObject(); }},
        {"before the image", [](OSystem& s) { s.insertPlaneBeforeImage(); }},
        {"before the image, by node", [](OSystem& s) { s.insertPlaneBefore(s.image.get()); }},
    };
    for (const Case& c : cases) {
        OSystem s;
        s.createDefaultChain();
        OGuide* old = s.object->guideOut;
        // Medium, direction and thickness are all set to recognisable values, so the checks can
        // tell which of them the new guide takes over.
        old->medium = s.media.addHomogeneous({1.33});
        old->direction = -1;
        old->alignment->thickness() = 40.0;
        c.insert(s);

        EXPECT_EQ(s.nodeCount, 1u) << c.name;
        expectConsistentLinks(s, c.name);
        ONode* plane = s.nodeAt(1);
        ASSERT_NE(plane, nullptr) << c.name;
        ASSERT_NE(plane, s.image.get()) << c.name;
        EXPECT_EQ(s.nodeAt(2), s.image.get()) << c.name;
        // The old guide stays in front of the plane with its full length and the new one goes
        // behind it. The distance from object to image is unchanged: 40 + 0 = 40.
        EXPECT_EQ(s.object->guideOut, old) << c.name;
        EXPECT_EQ(plane->guideIn, old) << c.name;
        OGuide* added = plane->guideOut;
        EXPECT_NE(added, old) << c.name;
        // Both guides point to the same medium, not to equal copies of it.
        EXPECT_EQ(added->medium, old->medium) << c.name;
        EXPECT_EQ(added->direction, -1) << c.name;
        EXPECT_EQ(old->alignment->thickness(), 40.0) << c.name;
        EXPECT_EQ(added->alignment->thickness(), 0.0) << c.name;
        auto* flat = dynamic_cast<OSurface2*>(plane->getElement());
        ASSERT_NE(flat, nullptr) << c.name;
        EXPECT_EQ(flat->curvature(), 0.0) << c.name;
        EXPECT_EQ(flat->eccentricitySquared(), 0.0) << c.name;
        EXPECT_EQ(flat->name, "") << c.name;
    }
}

TEST(System, PlaneBeforeAMiddleNodeTakesThatNodesSpace)
{
    OSystem s;
    s.createDefaultChain();
    ONode* a = appendCounted(s, 5);
    ONode* b = appendCounted(s, 10);
    OGuide* mirrorSpace = a->guideOut; // behind a mirror: light runs back
    mirrorSpace->direction = -1;
    mirrorSpace->medium = s.media.addHomogeneous({1.0});

    // The order becomes object, a, plane, b, image. The guide behind a now ends at the plane and
    // keeps its 5 mm, and a new guide of zero length leads on to b.
    s.insertPlaneBefore(b);
    EXPECT_EQ(s.nodeCount, 3u);
    expectConsistentLinks(s, "plane before b");
    ONode* plane = s.nodeAt(2);
    ASSERT_NE(plane, b);
    EXPECT_EQ(s.nodeAt(3), b);
    EXPECT_EQ(plane->previous(), a);
    EXPECT_EQ(a->guideOut, mirrorSpace);
    EXPECT_EQ(mirrorSpace->alignment->thickness(), 5.0);
    // This is the new guide; it has to take the reversed direction as well, or light would turn
    // round at a plane that only marks a position.
    EXPECT_EQ(b->guideIn->direction, -1);
    EXPECT_EQ(b->guideIn->medium, mirrorSpace->medium);
    EXPECT_EQ(b->guideIn->alignment->thickness(), 0.0);

    // A second insertion nearer the object shifts the later nodes by one, so a moves from index 1
    // to index 2.
    s.insertPlaneAfterObject();
    EXPECT_EQ(s.nodeCount, 4u);
    expectConsistentLinks(s, "then a plane after the object");
    EXPECT_EQ(s.nodeAt(2), a);
}

TEST(System, ClearReleasesTheWholeChainAndKeepsMediaSettingsAndTitle)
{
    {
        OSystem s;
        s.title = "triplet";
        s.settings.angleUnit = "tg";
        s.createDefaultChain();
        s.media.addHomogeneous({1.5});
        // The guide made by createDefaultChain is not a counted one, so it is given a counted
        // alignment to show that its contents are released too.
        s.object->guideOut->replaceAlignment(std::make_unique<CountedAlignment>());
        ONode* a = appendCounted(s, 5);
        appendCounted(s, 10);
        s.insertPlaneBefore(a);
        auto stop = std::make_unique<OApertureStop>();
        // The stop only refers to a node that belongs to the chain, so clear has to release that
        // node once and not again through the stop.
        stop->node = a;
        s.stop = std::move(stop);
        s.zones.push_back(std::make_unique<CountedZone>());
        s.zones.push_back(std::make_unique<CountedZone>());
        // The inserted plane and its guide are of the plain types and do not appear in the
        // tallies. The three alignments are the two from the appended guides and the one put on
        // the object's guide.
        EXPECT_EQ(CountedNode::alive, 2);
        EXPECT_EQ(CountedGuide::alive, 2);
        EXPECT_EQ(CountedAlignment::alive, 3);

        s.clear();
        expectNoneAlive("after clear");
        EXPECT_EQ(s.source, nullptr);
        EXPECT_EQ(s.object, nullptr);
        EXPECT_EQ(s.image, nullptr);
        EXPECT_EQ(s.stop, nullptr);
        EXPECT_TRUE(s.zones.empty());
        EXPECT_EQ(s.nodeCount, 0u);
        EXPECT_EQ(s.title, "triplet");
        EXPECT_EQ(s.settings.angleUnit, "tg");
        // Guides refer to media without owning them, so the medium added above outlives the chain.
        EXPECT_EQ(s.media.size(), 1u);

        // Usable again; clearing twice and destroying after clear delete nothing twice.
        s.clear();
        s.createDefaultChain();
        appendCounted(s, 1);
        s.clear();
        expectNoneAlive("after the second use");
    }
    // The destructor has run on a system that was already cleared, so it must cope with empty
    // ends.
    expectNoneAlive("after destruction");
}

TEST(System, DestructionReleasesEverything)
{
    {
        OSystem s;
        s.createDefaultChain();
        appendCounted(s, 5);
        appendCounted(s, 6);
        s.insertPlaneBeforeImage();
        s.zones.push_back(std::make_unique<CountedZone>());
        s.stop = std::make_unique<vexa::OEntrancePupil>();
    }
    expectNoneAlive("filled system");
    {
        OSystem s;
        // Clearing a system that never had a chain must leave it empty and not fail on the null
        // ends.
        s.clear();
        EXPECT_EQ(s.nodeCount, 0u);
    }
    expectNoneAlive("fresh system cleared");
}

TEST(System, CreatingTheDefaultChainAgainReleasesTheOldOne)
{
    OSystem s;
    s.createDefaultChain();
    appendCounted(s, 5);
    // There is no clear in between: the call itself has to drop the appended node, its guide and
    // the old ends, and set the count back to zero.
    s.createDefaultChain();
    expectNoneAlive("second default chain");
    EXPECT_EQ(s.nodeCount, 0u);
    EXPECT_EQ(s.nodeAt(1), s.image.get());
}

// Systems left part-built or with links broken, as a reader that failed
// half way or a caller that relinked by hand could leave them: the system
// releases what it holds once, whatever the links say.
TEST(System, PartBuiltAndRelinkedSystemsAreReleased)
{
    struct Case {
        const char* name;
        // Run twice for each case on a new system, once to test the destructor and once to test
        // clear, so it must create fresh objects on every call.
        std::function<void(OSystem&)> build;
    };
    const Case cases[] = {
        {"object only", [](OSystem& s) { s.object = std::make_unique<CountedObject>(); }},
        {"image only", [](OSystem& s) { s.image = std::make_unique<CountedImage>(); }},
        {"ends without a guide",
         [](OSystem& s) {
             s.object = std::make_unique<CountedObject>();
             s.image = std::make_unique<CountedImage>();
         }},
        {"chain whose image was replaced",
         [](OSystem& s) {
             s.createDefaultChain();
             appendCounted(s, 5);
             // The assignment destroys the old image, so the last guide is left with a dangling
             // pointer. A release that followed the links would read freed memory here.
             s.image = std::make_unique<CountedImage>(); // the last guide still leads to the old one
         }},
        {"chain broken in the middle",
         [](OSystem& s) {
             s.createDefaultChain();
             ONode* n1 = appendCounted(s, 5);
             ONode* n2 = appendCounted(s, 6);
             // A walk from the object now stops at n1, so n2 and its guide would leak if release
             // relied on that walk alone.
             n1->guideOut->to = nullptr; // the link on to the next node undone
             n2->guideIn = nullptr;
         }},
        {"chain walking in a circle",
         [](OSystem& s) {
             s.createDefaultChain();
             ONode* n1 = appendCounted(s, 5);
             ONode* n2 = appendCounted(s, 6);
             // The walk goes from n2 back to n1 and never reaches the image. A release that
             // deleted along the links would delete n1 twice or never end.
             n2->guideOut->to = n1;
             n1->guideIn = n2->guideOut;
         }},
        {"one guide between the ends, a stop on the object",
         [](OSystem& s) {
             s.createDefaultChain();
             auto stop = std::make_unique<OApertureStop>();
             stop->node = s.object.get();
             s.stop = std::move(stop);
         }},
    };
    for (const Case& c : cases) {
        {
            OSystem s;
            c.build(s);
        }
        expectNoneAlive(c.name);
        {
            OSystem s;
            c.build(s);
            s.clear();
            // Checked while the system still exists, so the zero tallies are the work of clear and
            // not of the destructor.
            expectNoneAlive(c.name);
        }
    }
}

} // namespace
