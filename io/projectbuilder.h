#pragma once

#include "io/projecttables.h"

namespace vexa {
class OSystem;
class OHMedium;
class ONode;
class OGuide;
class OZone;
} // namespace vexa

namespace io {

// The building phase: rebuilds a system from the working tables of one
// file through the model's own operations, in a fixed order: the ends,
// title and settings, the source, the light zones, the stop, and last the
// chain of surfaces, media and guides.
class ProjectBuilder {
public:
    ProjectBuilder(vexa::OSystem& system, const ProjectTables& tables);
    void build();

private:
    void setEnds();
    void setSource();
    void makeStop();
    void buildChain();
    vexa::OHMedium* makeMedium(int row);
    void placeStop(int pass, vexa::ONode* surfaceNode);

    // Light zones (projectzones.cpp).
    void makeZones();
    void makeVignettingZones();
    void makePupilZones();
    void setZoneFieldFraction(vexa::OZone& zone, double v);
    void setZoneFieldPoint(vexa::OZone& zone, int mode, double p, double q);

    // Decentred systems (projectdecentre.cpp).
    void shapeObject();
    void alignObjectSpace();
    void alignSurfaceSpace(vexa::OGuide& guide, int surface);
    void shapeStop(vexa::ONode& plane);
    void alignStopSpace(vexa::ONode& plane);
    void alignImageSpace();

    vexa::OSystem& m_system;
    const ProjectTables& m_tables;
    int m_poolCursor = 0;  // next unread coefficient, shared by all surfaces
    int m_stopSurface = 0; // moves from 0 to 1 when the stop sits on surface 1
};

} // namespace io
