// Decentred systems: outlines for the object and the stop, and spatial
// alignments for the spaces, built from shifts and rotations.

#include "io/projectdecentre.h"

#include <array>
#include <cstdlib>
#include <memory>

#include "geom/gellipse.h"
#include "geom/grectangle.h"
#include "io/projectbuilder.h"
#include "vexa/oalignment.h"
#include "vexa/oguide.h"
#include "vexa/oimage.h"
#include "vexa/onode.h"
#include "vexa/oobject.h"
#include "vexa/osystem.h"

namespace io {

using vexa::AlignmentStep;
using vexa::OGuide;
using vexa::ONode;
using vexa::OSpaceAlignment;

namespace {

// The rotation axis a letter names: -1, -2, -3 about x, y, z; 0 none.
int rotationAxis(char letter)
{
    switch (letter) {
        case 'x':
        case 'X':
            return -1;
        case 'y':
        case 'Y':
            return -2;
        case 'z':
        case 'Z':
            return -3;
        default:
            return 0;
    }
}

// The outline of a node: an ellipse for kind 0, else a rectangle, centred,
// not turned. An ellipse also gives the node its size, the larger half-size.
void shapeNode(ONode& node, std::int32_t kind, double halfX, double halfY)
{
    if (kind == 0) {
        auto e = std::make_unique<geom::GEllipse<double>>();
        e->semiAxisY = halfY;
        e->semiAxisX = halfX;
        node.shape = std::move(e);
        node.size = halfX > halfY ? halfX : halfY;
    } else {
        auto r = std::make_unique<geom::GRectangle<double>>();
        r->halfHeight = halfY;
        r->halfWidth = halfX;
        node.shape = std::move(r);
    }
}

// The guide's alignment as a spatial one; an axial one becomes a spatial
// one of the same distance.
OSpaceAlignment& spatial(OGuide& guide)
{
    if (auto* s = dynamic_cast<OSpaceAlignment*>(guide.alignment.get()))
        return *s;
    auto s = std::make_unique<OSpaceAlignment>();
    if (guide.alignment)
        s->thickness() = guide.alignment->thickness();
    OSpaceAlignment& result = *s;
    guide.replaceAlignment(std::move(s));
    return result;
}

} // namespace

void addShifts(OSpaceAlignment& alignment, double dx, double dy, double dz)
{
    bool hasX = false, hasY = false, hasZ = false;
    for (AlignmentStep& s : alignment.steps) {
        if (s.axis == 3) {
            s.value += dz;
            hasZ = true;
        } else if (s.axis == 1) {
            s.value += dx;
            hasX = true;
        } else if (s.axis == 2) {
            s.value += dy;
            hasY = true;
        }
    }
    if (!hasX && dx != 0.0)
        alignment.steps.push_back(AlignmentStep{1, dx});
    if (!hasY && dy != 0.0)
        alignment.steps.push_back(AlignmentStep{2, dy});
    if (!hasZ && dz != 0.0)
        alignment.steps.push_back(AlignmentStep{3, dz});
}

void addRotations(OSpaceAlignment& alignment, std::int16_t item, const DecentringSection& section)
{
    const int number = std::abs(int{item});
    // Items the file does not hold have no rotations: those up to the
    // table's size are zeros, and there are none beyond it.
    if (number == 0 || number > capacity::rotationItems)
        return;
    const auto& axes = section.rotationAxes[static_cast<std::size_t>(number - 1)];
    const auto& angles = section.rotationAngles[static_cast<std::size_t>(number - 1)];
    auto slotStep = [&](int j, AlignmentStep& step) {
        const auto i = static_cast<std::size_t>(j);
        step = AlignmentStep{rotationAxis(axes[i]), angles[i]};
        return step.axis != 0 && step.value != 0.0;
    };
    AlignmentStep step;
    if (item > 0) {
        for (int j = 0; j < 3; ++j)
            if (slotStep(j, step))
                alignment.steps.push_back(step);
    } else {
        for (int j = 2; j >= 0; --j)
            if (slotStep(j, step))
                alignment.steps.insert(alignment.steps.begin(), step);
    }
}

void ProjectBuilder::shapeObject()
{
    const ProjectHeader& h = m_tables.header;
    shapeNode(*m_system.object, m_tables.decentring.objectShapeKind, h.fieldValue, h.fieldY);
}

// Before any surface is linked in: the object's outgoing guide.
void ProjectBuilder::alignObjectSpace()
{
    const DecentringSection& d = m_tables.decentring;
    OGuide& guide = *m_system.object->guideOut;
    auto alignment = std::make_unique<OSpaceAlignment>();
    addShifts(*alignment, d.objectShift[0], d.objectShift[1], d.objectShift[2]);
    addRotations(*alignment, d.objectRotationItem, d);
    guide.replaceAlignment(std::move(alignment));
}

// The space behind surface (1 .. N-1): its decentre, its axial distance and
// its rotations.
void ProjectBuilder::alignSurfaceSpace(OGuide& guide, int surface)
{
    const DecentringSection& d = m_tables.decentring;
    const auto k = static_cast<std::size_t>(surface - 1);
    auto alignment = std::make_unique<OSpaceAlignment>();
    addShifts(*alignment, d.surfaceDecentres[k][0], d.surfaceDecentres[k][1], m_tables.arrays.thicknesses[k]);
    addRotations(*alignment, d.surfaceRotationItems[k], d);
    guide.replaceAlignment(std::move(alignment));
}

void ProjectBuilder::shapeStop(ONode& plane)
{
    const ProjectHeader& h = m_tables.header;
    shapeNode(plane, m_tables.decentring.stopShapeKind, h.apertureValue, h.apertureY);
}

// The stop's outgoing space becomes spatial and keeps the distance, shifts
// and rotations it already had.
void ProjectBuilder::alignStopSpace(ONode& plane)
{
    spatial(*plane.guideOut);
}

// The image's own shift and rotations belong to the space that leads to
// the image, once the chain is complete.
void ProjectBuilder::alignImageSpace()
{
    const DecentringSection& d = m_tables.decentring;
    const bool shifted = d.imageShift[0] != 0.0 || d.imageShift[1] != 0.0 || d.imageShift[2] != 0.0;
    if (!shifted && d.imageRotationItem == 0)
        return;
    OSpaceAlignment& alignment = spatial(*m_system.image->guideIn);
    addShifts(alignment, d.imageShift[0], d.imageShift[1], d.imageShift[2]);
    addRotations(alignment, d.imageRotationItem, d);
}

} // namespace io
