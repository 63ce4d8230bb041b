// The paraxial queries of a system. Rays are [h; u]: transfer over d gives
// h' = h - d u; refraction gives n' u' = n u + (n' - n) c h, with every index
// signed by the direction of its guide (negative after a mirror).

#include <limits>

#include "vexa/oalignment.h"
#include "vexa/oelement.h"
#include "vexa/oguide.h"
#include "vexa/oimage.h"
#include "vexa/omedium.h"
#include "vexa/oobject.h"
#include "vexa/osystem.h"
#include "vexa/ostop.h"

namespace vexa {

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The index of a guide's space signed by its direction; a space without a
// guide or a medium has no index, and NaN carries that into the results.
double signedIndex(const OGuide* g, int wavelengthIndex)
{
    if (!g || !g->medium)
        return notANumber;
    return g->medium->index(wavelengthIndex) * static_cast<double>(g->direction);
}

// R(N): refraction (or reflection) at the surface of N, mu = nIn / nOut.
// A node without an element is flat.
void surfaceMatrix(Matrix& out, const ONode* n, int wavelengthIndex)
{
    const double nOut = signedIndex(n->guideOut, wavelengthIndex);
    const double nIn = signedIndex(n->guideIn, wavelengthIndex);
    const double mu = nIn / nOut;
    if (const OElement* e = n->getElement()) {
        e->refractionMatrix(out, mu, 1.0);
        return;
    }
    out.allocate(2, 2);
    out.at(0, 0) = 1.0;
    out.at(1, 1) = mu;
}

// T(N): transfer over the space in front of N.
void transferMatrix(Matrix& out, const ONode* n)
{
    if (n->guideIn) {
        n->guideIn->translationMatrix(out);
        return;
    }
    out.allocate(2, 2);
    out.at(0, 0) = 1.0;
    out.at(0, 1) = notANumber;
    out.at(1, 1) = 1.0;
}

void fillNaN(Matrix& out)
{
    out.allocate(2, 2);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            out.at(i, j) = notANumber;
}

} // namespace

// out = R(to) T(to) R(to-1) ... T(from+1) R(from): the space in front of
// `from` is left out, the one in front of `to` is in.
void OSystem::chainMatrix(Matrix& out, ONode* from, ONode* to, int wavelengthIndex) const
{
    if (!from || !to) {
        fillNaN(out);
        return;
    }
    out.setIdentity(2);
    Matrix step(2, 2);
    for (const ONode* n = to; n != from; n = n->previous()) {
        // Walking back from `to` ran off the chain: `from` does not come first.
        if (!n) {
            fillNaN(out);
            return;
        }
        surfaceMatrix(step, n, wavelengthIndex);
        out.multiplyBy(step);
        transferMatrix(step, n);
        out.multiplyBy(step);
    }
    surfaceMatrix(step, from, wavelengthIndex);
    out.multiplyBy(step);
}

bool OSystem::isStopNode(const ONode* node) const
{
    const auto* aperture = dynamic_cast<const OApertureStop*>(stop.get());
    return node && aperture && aperture->node == node;
}

// With no node between the object and the image (first is the image) there
// are no spaces to add: the sum is 0, plus the image term.
double OSystem::axialLength() const
{
    if (!object || !image)
        return notANumber;
    const ONode* first = object->next();
    const ONode* last = image->previous();
    const OGuide* end = last ? last->guideOut : nullptr;
    double length = 0.0;
    for (const OGuide* g = first ? first->guideOut : nullptr; g && g != end; g = g->nextGuide())
        length += g->alignment ? g->alignment->thickness() : notANumber;
    if (image->finite)
        length += image->distance;
    return length;
}

} // namespace vexa
