// Light zones: one per vignetting zone after an axial zone, or one per
// pupil zone in a decentred system.

#include <algorithm>
#include <cmath>
#include <memory>

#include "io/projectbuilder.h"
#include "io/roundsignificant.h"
#include "vexa/oimage.h"
#include "vexa/oobject.h"
#include "vexa/osystem.h"
#include "vexa/ozone.h"
#include "geom/gellipse.h"
#include "geom/grectangle.h"

namespace io {

using vexa::ONode;
using vexa::OObject;
using vexa::OZone;

namespace {

std::unique_ptr<OZone> newZone(int wavelengthCount)
{
    auto zone = std::make_unique<OZone>();
    zone->resize(wavelengthCount);
    return zone;
}

// Full x size of the object's outline: twice its x half-size.
double objectShapeWidth(const OObject& object)
{
    if (const auto* e = dynamic_cast<const geom::GEllipse<double>*>(object.shape.get()))
        return 2.0 * e->semiAxisX;
    if (const auto* r = dynamic_cast<const geom::GRectangle<double>*>(object.shape.get()))
        return 2.0 * r->halfWidth;
    return 0.0;
}

} // namespace

void ProjectBuilder::makeZones()
{
    if (m_tables.decentred)
        makePupilZones();
    else
        makeVignettingZones();
}

void ProjectBuilder::makeVignettingZones()
{
    const int w = m_tables.header.wavelengthCount;
    m_system.zones.push_back(newZone(w)); // the axial zone, at its defaults

    const VignettingSection& v = m_tables.vignetting;
    // The file's zones are appended in reverse order. A count of 0 or less
    // means none; clamped first so that the least i32 cannot overflow.
    for (int k = std::max(v.zoneCount, 0) - 1; k >= 0; --k) {
        const auto i = static_cast<std::size_t>(k);
        auto zone = newZone(w);
        // The pupil runs from -1 - b to 1 - a in y and from -1 to 1 in x.
        const double a = roundSignificant(v.zoneCuts[i][0]);
        const double b = roundSignificant(v.zoneCuts[i][1]);
        const double top = 1.0 - a;
        const double bottom = -1.0 - b;
        for (auto& section : zone->sections) {
            section.centre = geom::GPoint<double>(0.0, (bottom + top) * 0.5);
            section.semiAxisX = 1.0;
            section.semiAxisY = std::abs(top - bottom) * 0.5;
            section.angle = 0.0;
        }
        zone->objectPlaneShift = m_system.object->position - v.zoneObjectShifts[i];
        zone->imagePlaneShift = m_system.image->distance - v.zoneImageShifts[i];
        zone->stopPlaneShift = m_tables.header.stopOffset - v.zoneStopShifts[i];
        setZoneFieldFraction(*zone, roundSignificant(v.zoneFractions[i]));
        m_system.zones.push_back(std::move(zone));
    }
}

void ProjectBuilder::makePupilZones()
{
    const int w = m_tables.header.wavelengthCount;
    const PupilZoneSection& p = m_tables.pupil;
    for (int k = 0; k < p.pupilZoneCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        auto zone = newZone(w);
        const auto& e = p.zoneEllipses[i];
        const double width = roundSignificant(e[0]);
        const double height = roundSignificant(e[1]);
        const double cx = roundSignificant(e[2]);
        const double cy = roundSignificant(e[3]);
        const double turn = roundSignificant(e[4]);
        for (auto& section : zone->sections) {
            section.centre = geom::GPoint<double>(cx, cy);
            section.angle = turn;
            section.semiAxisY = 0.5 * height;
            section.semiAxisX = 0.5 * width;
        }
        zone->objectPlaneShift = m_system.object->position - p.pupilObjectShifts[i];
        zone->imagePlaneShift = m_system.image->distance - p.pupilImageShifts[i];
        setZoneFieldPoint(*zone, p.zoneFieldMode, roundSignificant(p.zoneFieldNumbers[i][0]),
                          roundSignificant(p.zoneFieldNumbers[i][1]));
        m_system.zones.push_back(std::move(zone));
    }
}

// v: the zone's field point as a fraction of the field, along y. The point
// goes to fieldPoint for an object-side field and to the first entry of
// points for an image-side one.
void ProjectBuilder::setZoneFieldFraction(OZone& zone, double v)
{
    const bool objectSide = m_system.settings.fieldOnObjectSide;
    const ONode& side =
        objectSide ? static_cast<const ONode&>(*m_system.object) : static_cast<const ONode&>(*m_system.image);
    const bool finite = objectSide ? m_system.object->finite : m_system.image->finite;
    // Set here as well: without wavelengths an image-side zone has no point
    // to write, and the setters then leave the whole zone alone.
    zone.fieldFraction = geom::GPoint<double>(0.0, v);
    if (finite)
        zone.setFieldPointScaled(0.0, v, 0.0, side.size, objectSide, 0);
    else
        zone.setFieldPointAngular(0.0, v, 0.0, side.size, m_system.settings.angleUnit, objectSide, 0);
}

// Always on the object's field, whatever side holds the field value.
void ProjectBuilder::setZoneFieldPoint(OZone& zone, int mode, double p, double q)
{
    const OObject& object = *m_system.object;
    const double s = object.size;
    switch (mode) {
        case 0:
            zone.setFieldPointDirect(p, q, true, 0);
            break;
        case 1: // p: azimuth from the y axis, radians; q: fraction of the field
            zone.setFieldPointPolar(p, s * q, true, 0);
            break;
        case -1: { // p, q: fractions of the field along x and y
            const double width = objectShapeWidth(object);
            if (object.finite)
                zone.setFieldPointScaled(p, q, width, s, true, 0);
            else
                zone.setFieldPointAngular(p, q, width, s, m_system.settings.angleUnit, true, 0);
            break;
        }
        default:
            break; // no field point
    }
}

} // namespace io
