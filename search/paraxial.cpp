#include "search/paraxial.h"

#include <limits>
#include <vector>

#include "search/systemfacts.h"
#include "vexa/matrix.h"
#include "vexa/oalignment.h"
#include "vexa/oelement.h"
#include "vexa/oguide.h"
#include "vexa/oimage.h"
#include "vexa/oobject.h"
#include "vexa/osystem.h"

namespace search {

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Axial distance of a space, mm, as stored (no direction factor).
double thicknessOf(const vexa::OGuide* g)
{
    return g && g->alignment ? g->alignment->thickness() : notANumber;
}

// A ray [h; u] given at the first node, in front of its surface.
struct Ray {
    double h;
    double u;
};

// A plane that the chain holds only to carry the stop: flat, with one and
// the same medium and direction on both sides, so it does nothing to the
// light. Surfaces of a file never share a medium.
bool isInsertedPlane(const vexa::ONode& n)
{
    const vexa::OElement* e = n.getElement();
    return n.guideIn && n.guideOut && n.guideIn->medium == n.guideOut->medium &&
           n.guideIn->direction == n.guideOut->direction && (!e || e->curvature() == 0.0);
}

// The object position is given from the first surface and the image plane
// from the last one, not from planes inserted for the stop in front of the
// first surface or behind the last. These are the axial distances, mm, from
// the first node to the first surface and from the last surface to the last
// node.
struct SurfaceOffsets {
    double front = 0.0;
    double back = 0.0;
};

SurfaceOffsets surfaceOffsets(const std::vector<vexa::ONode*>& nodes)
{
    SurfaceOffsets offsets;
    std::size_t i = 0;
    while (i < nodes.size() && isInsertedPlane(*nodes[i]))
        ++i;
    // Planes only: there is no surface to refer to.
    if (i == nodes.size())
        return offsets;
    for (std::size_t k = 0; k < i; ++k)
        offsets.front += thicknessOf(nodes[k]->guideOut);
    for (std::size_t k = nodes.size() - 1; k > i && isInsertedPlane(*nodes[k]); --k)
        offsets.back += thicknessOf(nodes[k]->guideIn);
    return offsets;
}

} // namespace

Paraxial computeParaxial(const vexa::OSystem& s)
{
    Paraxial r{notANumber, notANumber, notANumber, notANumber, notANumber};
    const std::vector<vexa::ONode*> nodes = chainNodes(s);
    // A file without surfaces has nothing to form a matrix of.
    if (nodes.empty())
        return r;
    vexa::ONode* first = nodes.front();
    vexa::ONode* last = nodes.back();
    const vexa::OObject& object = *s.object;
    const vexa::OImage& image = *s.image;
    const SurfaceOffsets offsets = surfaceOffsets(nodes);
    // The object plane relative to first, mm. At infinity the position is
    // taken as stored: 0 there makes the axial ray parallel.
    const double X = object.finite ? object.position + offsets.front : object.position;

    // 1. The system matrix, from just in front of first to just behind last.
    vexa::Matrix M(2, 2);
    s.chainMatrix(M, first, last, 0);
    const double M11 = M.at(0, 0), M12 = M.at(0, 1), M21 = M.at(1, 0), M22 = M.at(1, 1);

    // 2. Focal quantities.
    r.backFocalLength = 1.0 / M21;
    r.frontFocalLength = M12 - (M11 * M22) / M21;
    r.frontFocalDistance = -(M22 / M21);

    // 3. The stop ray (o, t) at first.
    Ray stop{};
    if (s.isStopNode(first)) {
        stop = {-thicknessOf(first->guideOut), 1.0};
    } else {
        // The first node after first that carries the stop, or last when none
        // does (no stop, an entrance pupil, a stop on no node).
        std::size_t k = nodes.size() > 1 ? 1 : 0;
        while (!s.isStopNode(nodes[k]) && k + 1 < nodes.size())
            ++k;
        vexa::ONode* S = nodes[k];
        vexa::Matrix M2(2, 2);
        s.chainMatrix(M2, first, S, 0);
        const double a = M2.at(0, 0), b = M2.at(0, 1), c = M2.at(1, 0), e = M2.at(1, 1);
        const double dS = thicknessOf(S->guideIn);
        // Height 0 at the distance dS behind S, in the space behind S.
        stop = {e * dS - b, a - c * dS};
    }
    const double o = stop.h, t = stop.u;

    // 4. Object side: the chief value q and the axial ray (w, v).
    double q, w, v;
    if (object.finite) {
        q = o - X * t; // height of the stop ray in the object plane
        w = -X;        // the ray from the axial object point
        v = -1.0;
    } else {
        q = t;
        w = (o / t) * X + 1.0;
        v = X;
    }

    // 5. Both rays behind last.
    const double E = M11 * w + M12 * v;
    const double H = M21 * w + M22 * v;
    const double P = M11 * o + M12 * t;
    const double Q = M21 * o + M22 * t;

    // 6. The image-side axial quantity: for a finite image the paraxial image
    // position relative to last.
    const double G = image.finite ? E / H : H / (E - H * (P / Q));

    // 7. The image plane, from the last surface.
    if (image.paraxialPlane)
        r.imagePosition = image.finite ? G + offsets.back : G;
    else
        r.imagePosition = image.distance;

    // 8. The chief image value: height in the image plane (relative to last),
    // or angle behind last.
    const double p = image.finite ? P - (r.imagePosition - offsets.back) * Q : Q;

    // 9. The magnification by the kinds of object and image.
    r.magnification = p / q;
    if (!object.finite && image.finite)
        r.magnification = r.frontFocalLength;
    else if (object.finite && !image.finite)
        r.magnification = 1.0 / r.backFocalLength;
    return r;
}

void computeParaxial(const vexa::OSystem& s, double& frontFocalLength, double& backFocalLength,
                     double& imagePosition, double& magnification, double& frontFocalDistance)
{
    const Paraxial r = computeParaxial(s);
    frontFocalLength = r.frontFocalLength;
    backFocalLength = r.backFocalLength;
    imagePosition = r.imagePosition;
    magnification = r.magnification;
    frontFocalDistance = r.frontFocalDistance;
}

} // namespace search
