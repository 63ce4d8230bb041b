/*
 * Lays the nodes of a coaxial chain out along one axis and follows paraxial rays through them.
 * layoutChain fills arrays with one entry per node and others with one per space, which are one
 * longer. traceRay then stores a ray's height and angle in the same node order, and heightAt reads
 * both structures, so a ray must be paired with the layout it was traced through.
 */
#include "draw/chainlayout.h"

#include <algorithm>
#include <limits>

#include "search/systemfacts.h"
#include "vexa/matrix.h"
#include "vexa/oalignment.h"
#include "vexa/oelement.h"
#include "vexa/oguide.h"
#include "vexa/omedium.h"
#include "vexa/oobject.h"
#include "vexa/osystem.h"

namespace draw {

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

double thicknessOf(const vexa::OGuide* g)
{
    return g && g->alignment ? g->alignment->thickness() : notANumber;
}

double signedIndexOf(const vexa::OGuide* g)
{
    if (!g || !g->medium)
        return notANumber;
    // Backward travel makes the index negative: 1.5 with direction -1 gives -1.5.
    return g->medium->index(0) * static_cast<double>(g->direction);
}

bool isInsertedPlane(const vexa::ONode& n)
{
    const vexa::OElement* e = n.getElement();
    return n.guideIn && n.guideOut && n.guideIn->medium == n.guideOut->medium &&
           n.guideIn->direction == n.guideOut->direction && (!e || e->curvature() == 0.0);
}

} // namespace

double ChainLayout::zMin() const
{
    return z.empty() ? 0.0 : *std::min_element(z.begin(), z.end());
}

double ChainLayout::zMax() const
{
    return z.empty() ? 0.0 : *std::max_element(z.begin(), z.end());
}

ChainLayout layoutChain(const vexa::OSystem& s)
{
    ChainLayout c;
    c.nodes = search::chainNodes(s);
    if (c.nodes.empty())
        return c;
    const std::size_t n = c.nodes.size();
    c.z.resize(n);
    c.insertedPlane.resize(n);
    double z = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        c.z[i] = z;
        c.insertedPlane[i] = isInsertedPlane(*c.nodes[i]);
        // An unknown thickness is NaN and makes the position of every later node NaN as well.
        z += thicknessOf(c.nodes[i]->guideOut);
    }
    // The object space goes in before the loop, so that entry i + 1 belongs to the space behind
    // node i.
    c.direction.push_back(s.object->guideOut ? s.object->guideOut->direction : +1);
    c.index.push_back(signedIndexOf(s.object->guideOut));
    for (const vexa::ONode* node : c.nodes) {
        c.direction.push_back(node->guideOut ? node->guideOut->direction : +1);
        c.index.push_back(signedIndexOf(node->guideOut));
    }

    std::size_t first = 0;
    while (first < n && c.insertedPlane[first])
        ++first;
    if (first == n) {
        c.firstSurface = 0;
        c.lastSurface = n - 1;
        return c;
    }
    std::size_t last = n - 1;
    // Node first is a surface here, so stopping at it keeps the unsigned index from wrapping below
    // 0.
    while (last > first && c.insertedPlane[last])
        --last;
    c.firstSurface = first;
    c.lastSurface = last;
    return c;
}

double ParaxialRay::heightAt(const ChainLayout& c, std::size_t space, double z) const
{
    // Transfer over d = z - z_vertex: h' = h - d u.
    if (space == 0)
        return h0 - (z - c.z[0]) * u0;
    // With h = 10 and u = 0.1 at the vertex, the height 20 mm further along +z is 10 - 20 * 0.1 =
    // 8.
    return h[space - 1] - (z - c.z[space - 1]) * u[space - 1];
}

ParaxialRay ParaxialRay::scaled(double k) const
{
    ParaxialRay r = *this;
    r.h0 *= k;
    r.u0 *= k;
    for (double& x : r.h)
        x *= k;
    for (double& x : r.u)
        x *= k;
    return r;
}

ParaxialRay traceRay(const vexa::OSystem& s, const ChainLayout& c, double h0, double u0)
{
    ParaxialRay r;
    r.h0 = h0;
    r.u0 = u0;
    vexa::Matrix m(2, 2);
    for (vexa::ONode* node : c.nodes) {
        // Each matrix runs from the first node, so it is applied to the starting h0 and u0, not to
        // the previous node's result.
        s.chainMatrix(m, c.nodes.front(), node, 0);
        // The surface leaves the height as it is, so the height behind the
        // node is the height at its vertex plane.
        r.h.push_back(m.at(0, 0) * h0 + m.at(0, 1) * u0);
        r.u.push_back(m.at(1, 0) * h0 + m.at(1, 1) * u0);
    }
    return r;
}

} // namespace draw
