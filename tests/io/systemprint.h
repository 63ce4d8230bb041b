/*
 * Turns a loaded system into one string by walking it once: first the general settings, source,
 * object, image and stop, then the chain of nodes from the object along each outgoing guide, and
 * last the media count and the zones. Every value ends up in one shared stream, so the order of
 * the calls is the order of the text. Optional parts that are absent write no lines, which makes a
 * missing part show up as a difference. Type names come from typeid and depend on the compiler, so
 * texts are comparable within one build, not across compilers.
 */
#pragma once

// Everything a loaded system holds, as text, exactly: two reads that give
// the same text built the same system. Numbers are written as hexadecimal
// floating point, so no digit is lost and NaN compares as text.

#include <cstdio>
#include <sstream>
#include <string>
#include <typeinfo>

#include "geom/gshape.h"
#include "vexa/matrix.h"
#include "vexa/oalignment.h"
#include "vexa/oelement.h"
#include "vexa/oguide.h"
#include "vexa/oimage.h"
#include "vexa/omedium.h"
#include "vexa/onode.h"
#include "vexa/oobject.h"
#include "vexa/osource.h"
#include "vexa/osurface2.h"
#include "vexa/ostop.h"
#include "vexa/osystem.h"
#include "vexa/ozone.h"

namespace readertest {

// The constructor does all the work and keeps no reference to the system. Afterwards the object
// holds nothing but the text, so str() can be called even when the system is gone.
class SystemPrint {
public:
    explicit SystemPrint(const vexa::OSystem& s)
    {
        text("title", s.title);
        text("angle unit", s.settings.angleUnit);
        flag("field on object side", s.settings.fieldOnObjectSide);
        if (s.source) {
            for (double w : s.source->wavelengths)
                number("wavelength", w);
            for (double w : s.source->weights)
                number("weight", w);
        }
        if (s.object) {
            flag("object finite", s.object->finite);
            number("object position", s.object->position);
            if (s.object->surface)
                number("object curvature", s.object->surface->curvature());
        }
        if (s.image) {
            flag("image finite", s.image->finite);
            number("image distance", s.image->distance);
            flag("paraxial plane", s.image->paraxialPlane);
            if (s.image->surface)
                number("image curvature", s.image->surface->curvature());
        }
        stop(s);
        number("node count", s.nodeCount);
        int index = 0;
        // A null guideOut or a null target ends the walk. The limit of 1000 nodes stops it even if
        // the chain is linked into a loop.
        for (const vexa::ONode* n = s.object.get(); n && index < 1000;
             n = n->guideOut ? n->guideOut->to : nullptr) {
            node(*n, index++, s);
            // Written straight after its node, so that nodes and the spaces between them alternate
            // in the text as they do along the axis.
            if (n->guideOut)
                guide(*n->guideOut);
        }
        // A plain count. Names and indices are written with the guides that use a medium, so a
        // medium no guide refers to shows up in this number alone.
        number("media", static_cast<double>(s.media.size()));
        for (const auto& z : s.zones)
            zone(*z);
    }

    std::string str() const { return m_out.str(); }

private:
    // The brackets make an empty string and spaces at either end visible.
    void text(const char* name, const std::string& value) { m_out << name << " [" << value << "]\n"; }
    void flag(const char* name, bool value) { m_out << name << ' ' << value << '\n'; }
    void number(const char* name, double value)
    {
        // The longest finite double in this form, such as -0x1.fffffffffffffp+1023, takes 24
        // characters, so 40 leave room. Counts pass through here too: 3 comes out as 0x1.8p+1 with
        // common libraries.
        char digits[40];
        std::snprintf(digits, sizeof digits, "%a", value);
        m_out << name << ' ' << digits << '\n';
    }
    void matrix(const char* name, const vexa::Matrix& m)
    {
        // A matrix without data writes nothing, which keeps it distinct from one filled with
        // zeros.
        if (m.data)
            for (int i = 0; i < m.rows * m.columns; ++i)
                number(name, m.data[i]);
    }
    void shape(const char* name, const geom::GShape<double>* shape)
    {
        if (!shape)
            return;
        geom::GBounds<double> b;
        shape->bounds(b);
        // Dereferencing gives typeid the actual shape and not the base class, so two shapes with
        // the same bounding box but different types still differ in the text.
        m_out << name << ' ' << typeid(*shape).name() << '\n';
        number("x min", b.xMin);
        number("x max", b.xMax);
        number("y min", b.yMin);
        number("y max", b.yMax);
    }
    void stop(const vexa::OSystem& s)
    {
        if (!s.stop)
            return;
        m_out << "stop " << typeid(*s.stop).name() << " kind " << s.stop->kind << '\n';
        number("aperture", s.stop->aperture);
        // A position exists for an entrance pupil alone. For an aperture stop, node() marks the
        // node that carries it.
        if (const auto* pupil = dynamic_cast<const vexa::OEntrancePupil*>(s.stop.get()))
            number("pupil position", pupil->position);
    }
    void node(const vexa::ONode& n, int index, const vexa::OSystem& s)
    {
        m_out << "node " << index << '\n';
        number("size", n.size);
        if (const vexa::OElement* e = n.getElement()) {
            // The element prints into a stream of its own so that its output can be bracketed as
            // one value. Curvature and squared eccentricity follow as exact numbers, whatever
            // digits print() chooses.
            std::ostringstream printed;
            e->print(printed);
            text("element", printed.str());
            number("curvature", e->curvature());
            number("eccentricity squared", e->eccentricitySquared());
        }
        shape("shape", n.shape.get());
        if (const auto* aperture = dynamic_cast<const vexa::OApertureStop*>(s.stop.get()))
            flag("carries the stop", aperture->node == &n);
    }
    void guide(const vexa::OGuide& g)
    {
        m_out << "guide direction " << g.direction << '\n';
        // The cast gives null for a null medium and for any other medium type; then the text has
        // just the direction and the alignment.
        if (const auto* medium = dynamic_cast<const vexa::OHMedium*>(g.medium)) {
            text("medium", medium->name);
            text("catalogue", medium->catalogue);
            for (double n : medium->indices)
                number("index", n);
        }
        // An axial alignment comes down to one separation. A spatial one needs its rotation, its
        // shift and the steps in their stored order.
        if (const auto* axial = dynamic_cast<const vexa::OAxisAlignment*>(g.alignment.get())) {
            number("thickness", axial->separation());
        } else if (const auto* space = dynamic_cast<const vexa::OSpaceAlignment*>(g.alignment.get())) {
            matrix("rotation", space->rotation);
            matrix("shift", space->shift);
            for (const vexa::AlignmentStep& step : space->steps) {
                number("step axis", step.axis);
                number("step value", step.value);
            }
        }
    }
    void zone(const vexa::OZone& z)
    {
        m_out << "zone\n";
        number("fraction x", z.fieldFraction.x);
        number("fraction y", z.fieldFraction.y);
        number("point x", z.fieldPoint.x);
        number("point y", z.fieldPoint.y);
        for (const auto& p : z.points) {
            number("x", p.x);
            number("y", p.y);
        }
        number("object shift", z.objectPlaneShift);
        number("image shift", z.imagePlaneShift);
        number("stop shift", z.stopPlaneShift);
        for (const auto& e : z.sections)
            shape("section", &e);
        matrix("rotation", z.rotation);
        matrix("shift", z.shift);
    }

    std::ostringstream m_out;
};

inline std::string systemPrint(const vexa::OSystem& s)
{
    return SystemPrint(s).str();
}

} // namespace readertest
