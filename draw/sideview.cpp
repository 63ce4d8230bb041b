#include "draw/sideview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "draw/chainlayout.h"
#include "search/afocal.h"
#include "search/fnumber.h"
#include "search/paraxial.h"
#include "search/systemfacts.h"
#include "vexa/oelement.h"
#include "vexa/oguide.h"
#include "vexa/oimage.h"
#include "vexa/omedium.h"
#include "vexa/oobject.h"
#include "vexa/ostop.h"
#include "vexa/osystem.h"

namespace draw {

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr int profileSegments = 48;
// A plane further than this many system lengths from the system is not
// drawn to scale: the picture would be all axis.
constexpr double farPlaneSpans = 12.0;
// Where the file gives no clear height, the surface is drawn a little larger
// than the beam it carries.
constexpr double derivedHeightMargin = 1.05;

bool isFinite(double x)
{
    return std::isfinite(x);
}

// The factor that brings |unitValue| to |target|; NaN when there is none.
double scaleTo(double target, double unitValue)
{
    const double k = std::fabs(target) / std::fabs(unitValue);
    return isFinite(k) && k > 0.0 ? k : notANumber;
}

Conic shapeOf(const vexa::ONode& n)
{
    const vexa::OElement* e = n.getElement();
    return e ? conicOf(e->curvature(), e->eccentricitySquared()) : Conic{};
}

std::optional<std::size_t> stopNodeIndex(const vexa::OSystem& s, const ChainLayout& c)
{
    for (std::size_t i = 0; i < c.nodes.size(); ++i)
        if (s.isStopNode(c.nodes[i]))
            return i;
    return std::nullopt;
}

// What the system knows of the positions of its object, image and pupil.
struct Conjugates {
    double zObject = notANumber; // mm, finite object only
    double zImage = notANumber;  // mm, finite image only
    double zPupil = notANumber;  // mm, an entrance pupil given as the stop
};

Conjugates conjugatesOf(const vexa::OSystem& s, const ChainLayout& c, const search::Paraxial& px)
{
    Conjugates p;
    const double zFirstSurface = c.z[c.firstSurface];
    const double zLastSurface = c.z[c.lastSurface];
    if (s.object->finite)
        p.zObject = zFirstSurface + s.object->position;
    if (s.image->finite) {
        // The image plane is given from the paraxial image or from the last surface.
        const double fromLast =
            s.image->paraxialPlane ? px.imagePosition + s.image->distance : s.image->distance;
        p.zImage = zLastSurface + fromLast;
    }
    if (const auto* pupil = dynamic_cast<const vexa::OEntrancePupil*>(s.stop.get()))
        p.zPupil = zFirstSurface + pupil->position;
    return p;
}

// The marginal ray leaves the axial object point (or comes in parallel from
// a far one) and passes the edge of the aperture. What the stop's aperture
// value measures follows its kind: for a far object it gives the entrance
// pupil the photographic search compares, so that the picture's F-number is
// the search's; for a near object n sin(sigma) of the object ('p') or of
// the image ('z'), or the semi-diameter of the stop itself ('d').
double marginalScale(const vexa::OSystem& s, const ChainLayout& c, const ParaxialRay& unit,
                     std::optional<std::size_t> stopAt, const Conjugates& p, const search::FNumber& far)
{
    if (!s.stop)
        return notANumber;
    const double a = s.stop->aperture;
    const std::size_t n = c.nodes.size();
    const char kind = s.stop->kind;
    if (kind == 'z' && !s.image->finite)
        return scaleTo(a, unit.h[n - 1]); // the beam's semi-height behind the system
    if (!s.object->finite)
        return scaleTo(0.5 * far.entrancePupilDiameter, unit.h0);
    if (kind == 'p')
        return scaleTo(a / c.index[0], unit.u0);
    if (kind == 'z')
        return s.image->finite ? scaleTo(a / c.index[n], unit.u[n - 1]) : scaleTo(a, unit.h[n - 1]);
    if (stopAt)
        return scaleTo(a, unit.h[*stopAt]);
    if (isFinite(p.zPupil))
        return scaleTo(a, unit.heightAt(c, 0, p.zPupil));
    return scaleTo(a, unit.h[0]);
}

// The chief ray crosses the axis at the centre of the stop: at the stop's
// node, at the entrance pupil, or at the first node when there is neither.
ParaxialRay unitChiefRay(const vexa::OSystem& s, const ChainLayout& c, std::optional<std::size_t> stopAt,
                         const Conjugates& p)
{
    if (stopAt) {
        // Heights are linear in [h0; u0]: mix the two unit rays so that the
        // height at the stop cancels.
        const double hA = traceRay(s, c, 1.0, 0.0).h[*stopAt];
        const double hB = traceRay(s, c, 0.0, 1.0).h[*stopAt];
        return traceRay(s, c, hB, -hA);
    }
    if (isFinite(p.zPupil))
        return traceRay(s, c, p.zPupil - c.z[0], 1.0); // h = s u crosses at s
    return traceRay(s, c, 0.0, 1.0);
}

// Scales the chief ray to the edge of the field, on the side that holds the
// field value, and turns it so that it starts above the axis.
std::optional<ParaxialRay> chiefRay(const vexa::OSystem& s, const ChainLayout& c, const ParaxialRay& unit,
                                    const Conjugates& p)
{
    const std::size_t n = c.nodes.size();
    double k = notANumber;
    if (s.settings.fieldOnObjectSide) {
        const double field = s.object->size; // mm near, radians far
        k = s.object->finite ? scaleTo(field, unit.heightAt(c, 0, p.zObject))
                             : scaleTo(std::tan(std::fabs(field)), unit.u0);
    } else {
        const double field = s.image->size;
        k = s.image->finite ? scaleTo(field, unit.heightAt(c, n, p.zImage))
                            : scaleTo(std::tan(std::fabs(field)), unit.u[n - 1]);
    }
    if (!isFinite(k))
        return std::nullopt;
    ParaxialRay r = unit.scaled(k);
    // Height at a near object, angle (u > 0 runs downwards) from a far one.
    const double start = s.object->finite ? r.heightAt(c, 0, p.zObject) : r.u0;
    if (start < 0.0)
        r = r.scaled(-1.0);
    return r;
}

// Glass groups: nodes joined by glass spaces run forwards (a cemented group
// is one group). Returns a group number per node.
std::vector<std::size_t> glassGroups(const ChainLayout& c)
{
    std::vector<std::size_t> group(c.nodes.size());
    std::size_t g = 0;
    for (std::size_t i = 0; i < c.nodes.size(); ++i) {
        if (i > 0 && !(c.index[i] > 1.0))
            ++g;
        group[i] = g;
    }
    return group;
}

bool isGlass(const ChainLayout& c, std::size_t spaceBehindNode)
{
    return spaceBehindNode + 1 < c.nodes.size() && c.index[spaceBehindNode + 1] > 1.0;
}

// The largest height up to h at which the element between nodes a and a + 1
// keeps an edge of its own sign: beyond it the two surfaces would cross.
double edgeLimit(const ChainLayout& c, const std::vector<Conic>& shapes, std::size_t a, double h)
{
    const double t = c.z[a + 1] - c.z[a];
    if (!(std::fabs(t) > 0.0))
        return h;
    const auto edge = [&](double r) {
        return ((c.z[a + 1] + shapes[a + 1].sag(r)) - (c.z[a] + shapes[a].sag(r))) * (t > 0 ? 1.0 : -1.0);
    };
    if (edge(h) >= 0.0)
        return h;
    double lo = 0.0, hi = h;
    for (int i = 0; i < 50; ++i) {
        const double mid = 0.5 * (lo + hi);
        (edge(mid) >= 0.0 ? lo : hi) = mid;
    }
    return lo;
}

// Semi-heights of every node as drawn: the clear height where the file
// gives one, else the beam's extent with a margin, equal over a glass group
// so that its elements get flat edges.
std::vector<double> nodeHeights(const ChainLayout& c, const std::vector<Conic>& shapes,
                                const ParaxialRay& marginal, const ParaxialRay* chief, double span,
                                std::vector<bool>& given)
{
    const std::size_t n = c.nodes.size();
    std::vector<double> height(n, 0.0);
    given.assign(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const double clear = c.nodes[i]->size;
        if (isFinite(clear) && clear > 0.0) {
            height[i] = clear;
            given[i] = true;
            continue;
        }
        double beam = std::fabs(marginal.h[i]) + (chief ? std::fabs(chief->h[i]) : 0.0);
        if (!isFinite(beam) || beam <= 0.0)
            beam = 0.05 * span;
        height[i] = derivedHeightMargin * beam;
    }

    const std::vector<std::size_t> group = glassGroups(c);
    for (std::size_t begin = 0; begin < n;) {
        std::size_t end = begin;
        while (end < n && group[end] == group[begin])
            ++end;
        double h = 0.0;
        for (std::size_t i = begin; i < end; ++i)
            h = std::max(h, height[i]);
        for (std::size_t i = begin; i < end; ++i)
            if (!given[i])
                height[i] = h;
        begin = end;
    }
    for (std::size_t i = 0; i < n; ++i)
        height[i] = std::min(height[i], 0.999 * shapes[i].maxHeight());
    // No element is drawn larger than its knife edge, also where the file
    // gives a clear height its surfaces cannot reach together.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (!(c.index[i + 1] > 1.0))
            continue;
        const double limit = edgeLimit(c, shapes, i, std::max(height[i], height[i + 1]));
        height[i] = std::min(height[i], limit);
        height[i + 1] = std::min(height[i + 1], limit);
    }
    return height;
}

// Where the straight ray of a space meets the drawn profile of node i; the
// vertex plane when it misses the profile.
Point hitPoint(const ChainLayout& c, const ParaxialRay& r, std::size_t space, const Conic& shape,
               std::size_t i)
{
    double z = c.z[i];
    for (int k = 0; k < 12; ++k) {
        const double sag = shape.sag(r.heightAt(c, space, z));
        if (!isFinite(sag)) {
            z = c.z[i];
            break;
        }
        z = c.z[i] + sag;
    }
    return {z, r.heightAt(c, space, z)};
}

// The ray as drawn: from its start to where the ray of each space meets
// the drawn profile that ends the space, then to its end on the last ray.
// Paraxial rays bend at the vertex planes; bending them at the drawn
// profiles instead keeps them on the glass and the mirrors, and every bend
// point still lies on the paraxial ray that arrives there, so the rays
// reach the paraxial image exactly.
RayView polyline(const ChainLayout& c, const std::vector<Conic>& shapes, const ParaxialRay& r, double zStart,
                 double zEnd, double zVirtualObject, double zVirtualImage)
{
    RayView v;
    const std::size_t n = c.nodes.size();
    v.points.push_back({zStart, r.heightAt(c, 0, zStart)});
    for (std::size_t i = 0; i < n; ++i)
        // An inserted plane leaves the ray as it is.
        if (!c.insertedPlane[i])
            v.points.push_back(hitPoint(c, r, i, shapes[i], i));
    v.points.push_back({zEnd, r.heightAt(c, n, zEnd)});
    if (isFinite(zVirtualObject) && v.points.size() > 2)
        v.virtualPieces.push_back({{zVirtualObject, r.heightAt(c, 0, zVirtualObject)}, v.points[1]});
    if (isFinite(zVirtualImage) && v.points.size() > 2)
        v.virtualPieces.push_back(
            {v.points[v.points.size() - 2], {zVirtualImage, r.heightAt(c, n, zVirtualImage)}});
    const auto finite = [](const std::vector<Point>& line) {
        return std::all_of(line.begin(), line.end(),
                           [](const Point& p) { return isFinite(p.z) && isFinite(p.y); });
    };
    if (!finite(v.points) || !std::all_of(v.virtualPieces.begin(), v.virtualPieces.end(), finite))
        return {};
    return v;
}

// A mirror that the light crosses again elsewhere in the chain (the primary
// of a two-mirror telescope, with the image behind it) needs a hole for the
// beam.
double holeRadius(const ChainLayout& c, std::size_t mirror, double semiHeight, const ParaxialRay& marginal,
                  const ParaxialRay* chief, double zStart, double zEnd)
{
    const std::size_t n = c.nodes.size();
    const double zm = c.z[mirror];
    double hole = 0.0;
    for (std::size_t space = 0; space <= n; ++space) {
        if (space == mirror || space == mirror + 1)
            continue;
        const double a = space == 0 ? zStart : c.z[space - 1];
        const double b = space == n ? zEnd : c.z[space];
        const double eps = 1e-9 * (std::fabs(a) + std::fabs(b) + 1.0);
        if (!(std::min(a, b) + eps < zm && zm < std::max(a, b) - eps))
            continue;
        const double beam = std::fabs(marginal.heightAt(c, space, zm)) +
                            (chief ? std::fabs(chief->heightAt(c, space, zm)) : 0.0);
        if (beam < 0.9 * semiHeight)
            hole = std::max(hole, std::min(1.1 * beam, 0.8 * semiHeight));
    }
    return hole;
}

std::vector<Point> glassOutline(const ChainLayout& c, const std::vector<Conic>& shapes,
                                const std::vector<double>& height, std::size_t a)
{
    const std::size_t b = a + 1;
    const double ha = height[a], hb = height[b];
    const double top = std::max(ha, hb);
    std::vector<Point> outline = sampleProfile(shapes[a], c.z[a], -ha, ha, profileSegments);
    const Point frontRim{c.z[a] + shapes[a].sag(ha), ha};
    const Point backRim{c.z[b] + shapes[b].sag(hb), hb};
    // A smaller surface ends in a flat annulus up to the edge of the element.
    if (ha < top)
        outline.push_back({frontRim.z, top});
    if (hb < top)
        outline.push_back({backRim.z, top});
    const std::vector<Point> back = sampleProfile(shapes[b], c.z[b], hb, -hb, profileSegments);
    outline.insert(outline.end(), back.begin(), back.end());
    if (hb < top)
        outline.push_back({backRim.z, -top});
    if (ha < top)
        outline.push_back({frontRim.z, -top});
    return outline;
}

std::vector<Conic> shapesOf(const ChainLayout& c)
{
    std::vector<Conic> shapes;
    for (const vexa::ONode* node : c.nodes)
        shapes.push_back(shapeOf(*node));
    return shapes;
}

struct MarginalRay {
    ParaxialRay ray;
    bool apertureKnown = false; // scaled to the stop's aperture, not to the system
};

// The marginal ray, from the axial object point or parallel to the axis.
MarginalRay marginalRay(const vexa::OSystem& s, const ChainLayout& c, std::optional<std::size_t> stopAt,
                        const Conjugates& p, const search::FNumber& far, double span)
{
    const ParaxialRay unit =
        s.object->finite ? traceRay(s, c, -(p.zObject - c.z[0]), -1.0) : traceRay(s, c, 1.0, 0.0);
    double k = marginalScale(s, c, unit, stopAt, p, far);
    const bool apertureKnown = isFinite(k);
    if (!apertureKnown) {
        // No aperture to go by: a beam a tenth of the system's length.
        double largest = 0.0;
        for (double h : unit.h)
            largest = std::max(largest, std::fabs(h));
        k = scaleTo(0.1 * span, largest);
        if (!isFinite(k))
            k = 1.0;
    }
    return {unit.scaled(k), apertureKnown};
}

// How the light enters and leaves the picture. The object and image planes
// that lie in the picture widen it, so that the light comes in from beyond
// them.
struct Reach {
    int dirIn = +1;  // direction of travel in front of the first node
    int dirOut = +1; // behind the last node
    bool objectInView = false;
    bool imageInView = false;
    // A virtual object (converging light, the object behind the first
    // surface) or a virtual image (diverging light, the image in front of
    // the last surface) is reached by a dashed extension of the ray.
    bool objectVirtual = false;
    bool imageVirtual = false;
    double zLo = 0.0, zHi = 0.0; // the axial extent of the picture, mm
    double stub = 0.0;           // how far the light runs beyond it, mm
};

Reach reachOf(const vexa::OSystem& s, const ChainLayout& c, const Conjugates& p, double span)
{
    const std::size_t n = c.nodes.size();
    Reach r;
    r.dirIn = c.direction[0] >= 0 ? +1 : -1;
    r.dirOut = c.direction[n] >= 0 ? +1 : -1;
    r.objectInView = s.object->finite && std::fabs(p.zObject - c.z[c.firstSurface]) <= farPlaneSpans * span;
    r.imageInView = s.image->finite && std::fabs(p.zImage - c.z[c.lastSurface]) <= farPlaneSpans * span;
    r.zLo = c.zMin();
    r.zHi = c.zMax();
    for (const auto& [inView, z] : {std::pair{r.objectInView, p.zObject}, std::pair{r.imageInView, p.zImage}})
        if (inView) {
            r.zLo = std::min(r.zLo, z);
            r.zHi = std::max(r.zHi, z);
        }
    r.stub = 0.3 * std::max(span, r.zHi - r.zLo);
    r.objectVirtual = r.objectInView && r.dirIn * (p.zObject - c.z[0]) > 0.0;
    r.imageVirtual = r.imageInView && r.dirOut * (p.zImage - c.z[n - 1]) < 0.0;
    return r;
}

// Where the rays start or end, and the plane drawn there.
struct RayEnd {
    double z = 0.0;
    double zVirtual = notANumber; // where a dashed extension reaches a virtual object or image
    std::optional<PlaneView> plane;
};

RayEnd objectEnd(const vexa::OSystem& s, const ChainLayout& c, const Conjugates& p, const Reach& r,
                 const ParaxialRay* chief, double span)
{
    RayEnd end;
    end.z = r.dirIn > 0 ? r.zLo - r.stub : r.zHi + r.stub;
    if (s.object->finite) {
        PlaneView plane;
        plane.distance = s.object->position;
        plane.z = p.zObject;
        plane.outOfView = !r.objectInView;
        if (!r.objectInView)
            end.z = c.z[0] - r.dirIn * span;
        else if (r.objectVirtual)
            end.z = (r.dirIn > 0 ? c.zMin() : c.zMax()) - r.dirIn * r.stub;
        else
            end.z = p.zObject;
        plane.fieldEdge = chief ? chief->heightAt(c, 0, p.zObject) : std::fabs(s.object->size);
        plane.semiHeight = std::fabs(plane.fieldEdge);
        end.plane = plane;
    }
    if (r.objectVirtual)
        end.zVirtual = p.zObject;
    return end;
}

RayEnd imageEnd(const vexa::OSystem& s, const ChainLayout& c, const Conjugates& p, const Reach& r,
                const ParaxialRay* chief, double span)
{
    const std::size_t n = c.nodes.size();
    RayEnd end;
    // A far image: the beam runs on past every node in its way (out of a
    // two-mirror telescope through the hole of the primary).
    end.z = (r.dirOut > 0 ? r.zHi : r.zLo) + r.dirOut * r.stub;
    if (s.image->finite && isFinite(p.zImage)) {
        PlaneView plane;
        plane.z = p.zImage;
        plane.distance = p.zImage - c.z[c.lastSurface];
        plane.outOfView = !r.imageInView;
        if (!r.imageInView)
            end.z = c.z[n - 1] + r.dirOut * span;
        else if (r.imageVirtual)
            end.z = (r.dirOut > 0 ? c.zMax() : c.zMin()) + r.dirOut * r.stub;
        else
            end.z = p.zImage;
        plane.fieldEdge = chief ? chief->heightAt(c, n, p.zImage) : 0.0;
        plane.semiHeight = std::fabs(plane.fieldEdge);
        end.plane = plane;
    } else if (!s.image->finite && chief) {
        // Far image: run on to where the chief ray crosses the axis (the exit
        // pupil, where the eye goes) when that is close behind.
        const double crossing = chief->h[n - 1] / chief->u[n - 1];
        if (isFinite(crossing) && r.dirOut * crossing > 0.0 && std::fabs(crossing) < 2.0 * span) {
            const double past = c.z[n - 1] + r.dirOut * 1.4 * std::fabs(crossing);
            end.z = r.dirOut > 0 ? std::max(end.z, past) : std::min(end.z, past);
        }
    }
    if (r.imageVirtual)
        end.zVirtual = p.zImage;
    return end;
}

// The drawn heights of the nodes and whether the file gave each.
struct Heights {
    std::vector<double> height;
    std::vector<bool> given;
};

SurfaceView surfaceView(const ChainLayout& c, const std::vector<Conic>& shapes, const Heights& heights,
                        std::size_t i, const ParaxialRay& marginal, const ParaxialRay* chief, double zStart,
                        double zEnd)
{
    SurfaceView sv;
    sv.node = static_cast<int>(i);
    sv.vertexZ = c.z[i];
    sv.shape = shapes[i];
    sv.semiHeight = heights.height[i];
    sv.heightGiven = heights.given[i];
    sv.mirror = search::reflects(*c.nodes[i]);
    sv.incomingDirection = c.direction[i] >= 0 ? +1 : -1;
    if (sv.mirror)
        sv.holeRadius = holeRadius(c, i, sv.semiHeight, marginal, chief, zStart, zEnd);
    if (sv.holeRadius > 0.0) {
        sv.pieces.push_back(
            sampleProfile(sv.shape, sv.vertexZ, -sv.semiHeight, -sv.holeRadius, profileSegments / 2));
        sv.pieces.push_back(
            sampleProfile(sv.shape, sv.vertexZ, sv.holeRadius, sv.semiHeight, profileSegments / 2));
    } else {
        sv.pieces.push_back(
            sampleProfile(sv.shape, sv.vertexZ, -sv.semiHeight, sv.semiHeight, profileSegments));
    }
    return sv;
}

std::vector<GlassView> glassViews(const ChainLayout& c, const std::vector<Conic>& shapes,
                                  const std::vector<double>& height)
{
    std::vector<GlassView> glass;
    for (std::size_t i = 0; i + 1 < c.nodes.size(); ++i)
        if (isGlass(c, i))
            glass.push_back(
                {glassOutline(c, shapes, height, i), c.index[i + 1],
                 c.nodes[i]->guideOut->medium ? c.nodes[i]->guideOut->medium->name : std::string()});
    return glass;
}

std::optional<StopView> stopView(const vexa::OSystem& s, const ChainLayout& c,
                                 const std::vector<Conic>& shapes, const std::vector<double>& height,
                                 const ParaxialRay& marginal, std::optional<std::size_t> stopAt,
                                 const Conjugates& p)
{
    if (stopAt) {
        const double h = std::fabs(marginal.h[*stopAt]);
        StopView stop;
        stop.semiHeight = isFinite(h) && h > 0.0 ? h : std::fabs(s.stop->aperture);
        stop.z = c.z[*stopAt] + shapes[*stopAt].sag(stop.semiHeight);
        if (!c.insertedPlane[*stopAt])
            stop.surfaceHeight = height[*stopAt];
        if (!isFinite(stop.z))
            stop.z = c.z[*stopAt];
        return stop;
    }
    if (isFinite(p.zPupil)) {
        StopView stop;
        stop.z = p.zPupil;
        stop.semiHeight = std::fabs(marginal.heightAt(c, 0, p.zPupil));
        stop.entrancePupil = true;
        return stop;
    }
    return std::nullopt;
}

// The first-order values of the caption that do not depend on the rays.
void setFirstOrderValues(SideView& view, const vexa::OSystem& s, const ChainLayout& c,
                         const search::Paraxial& px)
{
    view.objectFinite = s.object->finite;
    view.imageFinite = s.image->finite;
    view.backFocalLength = px.backFocalLength;
    view.afocal = search::isAfocal(s, px);
    view.magnification = px.magnification;
    view.length = c.zMax() - c.zMin();
    view.fieldOnObjectSide = s.settings.fieldOnObjectSide;
    view.halfField = s.settings.fieldOnObjectSide ? s.object->size : s.image->size;
}

// The caption's aperture values, where the aperture is known.
void setApertureValues(SideView& view, const vexa::OSystem& s, const ChainLayout& c,
                       const MarginalRay& marginal, const search::FNumber& far)
{
    if (!marginal.apertureKnown)
        return;
    // The F-number belongs to a lens that images a far object.
    if (!s.object->finite) {
        view.entrancePupilDiameter = 2.0 * std::fabs(marginal.ray.h0);
        if (s.image->finite)
            view.fNumber = std::fabs(far.value);
    } else {
        view.objectSpaceNA = std::fabs(c.index[0] * marginal.ray.u0);
    }
}

} // namespace

SideView buildSideView(const vexa::OSystem& s)
{
    if (!search::isCoaxial(s))
        throw DecentredSystem();
    SideView view;
    view.backFocalLength = notANumber;
    view.magnification = notANumber;
    view.entrancePupilDiameter = notANumber;
    view.fNumber = notANumber;
    view.objectSpaceNA = notANumber;
    const ChainLayout c = layoutChain(s);
    if (!s.object || !s.image || c.empty())
        return view;

    const search::Paraxial px = search::computeParaxial(s);
    setFirstOrderValues(view, s, c, px);
    const search::FNumber far = search::fNumber(s, px);
    const Conjugates p = conjugatesOf(s, c, px);
    const std::optional<std::size_t> stopAt = stopNodeIndex(s, c);
    const std::vector<Conic> shapes = shapesOf(c);

    double span = std::max(c.zMax() - c.zMin(), 1.0);
    const MarginalRay marginal = marginalRay(s, c, stopAt, p, far, span);
    const std::optional<ParaxialRay> chief = chiefRay(s, c, unitChiefRay(s, c, stopAt, p), p);
    const ParaxialRay* chiefPtr = chief ? &*chief : nullptr;

    Heights heights;
    heights.height = nodeHeights(c, shapes, marginal.ray, chiefPtr, span, heights.given);
    for (double h : heights.height)
        span = std::max(span, 2.0 * h);

    const Reach reach = reachOf(s, c, p, span);
    const RayEnd start = objectEnd(s, c, p, reach, chiefPtr, span);
    const RayEnd end = imageEnd(s, c, p, reach, chiefPtr, span);
    view.objectPlane = start.plane;
    view.imagePlane = end.plane;

    for (std::size_t i = 0; i < c.nodes.size(); ++i)
        if (!c.insertedPlane[i])
            view.surfaces.push_back(
                surfaceView(c, shapes, heights, i, marginal.ray, chiefPtr, start.z, end.z));
    view.glass = glassViews(c, shapes, heights.height);
    view.stop = stopView(s, c, shapes, heights.height, marginal.ray, stopAt, p);

    const auto draw = [&](const ParaxialRay& r) {
        return polyline(c, shapes, r, start.z, end.z, start.zVirtual, end.zVirtual);
    };
    view.marginalUpper = draw(marginal.ray);
    view.marginalLower = draw(marginal.ray.scaled(-1.0));
    if (chiefPtr)
        view.chief = draw(*chief);

    setApertureValues(view, s, c, marginal, far);
    return view;
}

} // namespace draw
