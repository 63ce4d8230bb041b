#include "io/projectbuilder.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "io/dostext.h"
#include "io/glasscatalogue.h"
#include "io/makesurface.h"
#include "io/roundsignificant.h"
#include "vexa/oalignment.h"
#include "vexa/oguide.h"
#include "vexa/oimage.h"
#include "vexa/omedium.h"
#include "vexa/onode.h"
#include "vexa/oobject.h"
#include "vexa/osource.h"
#include "vexa/ostop.h"
#include "vexa/osurface2.h"
#include "vexa/osystem.h"

namespace io {

using vexa::OApertureStop;
using vexa::OEntrancePupil;
using vexa::OGuide;
using vexa::OHMedium;
using vexa::OImage;
using vexa::ONode;
using vexa::OObject;
using vexa::OSource;
using vexa::OStop;
using vexa::OSurface2;
using vexa::OSystem;

namespace {

constexpr int entrancePupilSurface = 99;

// The angle unit a side at infinity asks for; null leaves the unit as it is.
const char* angleUnitOfKind(int kind)
{
    switch (kind) {
        case 0:
            return "tg";
        case 1:
            return "\xF0\xE0\xE4"; // radians
        case 2:
            return "sin";
        default:
            return nullptr;
    }
}

void setAngleUnit(OSystem& system, int kind)
{
    if (const char* unit = angleUnitOfKind(kind))
        system.settings.angleUnit = unit;
}

// A clear semi-height of 1e19 or more (compared in double) means none.
double clearHeight(float h)
{
    return double(h) >= 1e19 ? 0.0 : roundSignificant(h);
}

} // namespace

ProjectBuilder::ProjectBuilder(OSystem& system, const ProjectTables& tables)
    : m_system(system), m_tables(tables), m_stopSurface(tables.header.stopSurface)
{
}

void ProjectBuilder::build()
{
    m_system.clear();
    m_system.createDefaultChain();
    m_system.title = trimDosText(std::string(m_tables.header.title.data(), m_tables.header.title.size()));
    setEnds();
    if (m_tables.decentred) {
        shapeObject();
        alignObjectSpace();
    }
    setSource();
    makeZones();
    makeStop();
    buildChain();
    if (m_tables.decentred)
        alignImageSpace();
}

void ProjectBuilder::setEnds()
{
    const ProjectHeader& h = m_tables.header;
    OObject& object = *m_system.object;
    object.finite = h.objectNear != 0;
    object.position = h.objectPosition;
    if (h.objectCurvature != 0.0)
        object.setElement(std::make_unique<OSurface2>(h.objectCurvature, 0.0));
    if (!object.finite)
        setAngleUnit(m_system, h.objectAngleKind);

    // When both sides are at infinity the image's unit is the one that stays.
    OImage& image = *m_system.image;
    image.finite = h.imageNear != 0;
    image.distance = h.imageDistance;
    if (h.imageCurvature != 0.0)
        image.setElement(std::make_unique<OSurface2>(h.imageCurvature, 0.0));
    if (!image.finite)
        setAngleUnit(m_system, h.imageAngleKind);
    image.paraxialPlane = h.imagePlaneMode == 0;

    if (h.fieldSide == 0) {
        object.size = h.fieldValue;
        m_system.settings.fieldOnObjectSide = true;
    } else {
        image.size = h.fieldValue;
        m_system.settings.fieldOnObjectSide = false;
    }
}

void ProjectBuilder::setSource()
{
    OSource& source = *m_system.source;
    source.reset();
    for (int j = 0; j < m_tables.header.wavelengthCount; ++j) {
        source.wavelengths.push_back(
            roundSignificant(m_tables.arrays.wavelengths[static_cast<std::size_t>(j)]));
        source.weights.push_back(roundSignificant(m_tables.weights[static_cast<std::size_t>(j)]));
    }
}

void ProjectBuilder::makeStop()
{
    const ProjectHeader& h = m_tables.header;
    std::unique_ptr<OStop> stop;
    if (h.stopSurface == entrancePupilSurface) {
        auto pupil = std::make_unique<OEntrancePupil>();
        pupil->position = h.stopOffset;
        stop = std::move(pupil);
    } else {
        stop = std::make_unique<OApertureStop>();
    }
    stop->kind = h.apertureKind == 1 ? 'z' : h.apertureKind == -1 ? 'p' : 'd';
    stop->aperture = h.apertureValue;
    m_system.stop = std::move(stop);
}

// A new medium for one space. A row the file does not hold (0, or above
// the file's medium count) reads as a row of zeros, as bytes past the end
// of a short file do.
OHMedium* ProjectBuilder::makeMedium(int row)
{
    static const std::array<double, capacity::indexWavelengths> zeroRow{};
    static const std::array<char, 1 + capacity::mediumNameBytes> zeroRecord{};
    const bool held = row >= 1 && row <= m_tables.header.mediumCount;
    const auto& indexRow = held ? m_tables.arrays.indexRows[static_cast<std::size_t>(row - 1)] : zeroRow;
    const auto& record = held ? m_tables.arrays.mediumRecords[static_cast<std::size_t>(row - 1)] : zeroRecord;

    // A row holds indices for the first five wavelengths only; any further
    // wavelength gets 0, like a missing value.
    std::vector<double> indices(static_cast<std::size_t>(m_tables.header.wavelengthCount), 0.0);
    for (std::size_t j = 0; j < indices.size() && j < indexRow.size(); ++j)
        indices[j] = indexRow[j];

    OHMedium* medium = m_system.media.addHomogeneous(indices);
    medium->setName(trimDosText(std::string(record.data() + 1, capacity::mediumNameBytes)));
    const int catalogue = glassCatalogue(record[0], m_tables.header.defaultCatalogue);
    medium->catalogue = std::string(1, static_cast<char>(catalogue));
    return medium;
}

void ProjectBuilder::buildChain()
{
    const ProjectArrays& a = m_tables.arrays;
    const int n = m_tables.header.surfaceCount;
    for (int i = 0; i <= n; ++i) {
        const auto space = static_cast<std::size_t>(i);
        OHMedium* medium = makeMedium(std::abs(int{a.spaceMedia[space]}));
        ONode* node = nullptr;
        if (i == 0) {
            // The object space; the sign of its entry means nothing.
            m_system.object->guideOut->medium = medium;
        } else {
            const auto surface = static_cast<std::size_t>(i - 1);
            auto newNode = std::make_unique<ONode>();
            newNode->setElement(makeSurface(a.curvatures[surface], m_tables.aspheric.surfaceKinds[surface],
                                            m_tables.aspheric.coefficientPool, m_poolCursor));
            newNode->size = clearHeight(m_tables.clearHeights[surface]);

            auto guide = std::make_unique<OGuide>();
            guide->medium = medium;
            if (a.spaceMedia[space] < 0)
                guide->direction = -1; // light runs backwards after a reflection
            // Behind the last surface the image's distance takes over.
            if (i != n) {
                if (m_tables.decentred)
                    alignSurfaceSpace(*guide, i);
                else
                    guide->alignment->thickness() = a.thicknesses[surface];
            }
            node = newNode.get();
            m_system.appendNode(std::move(newNode), std::move(guide));
        }
        if (i == m_stopSurface)
            placeStop(i, node);
    }
}

// At the end of the pass of the stop's surface i, with d = stopOffset
// (signed: positive behind surface i). Puts the stop on surface i or on a
// plane inserted d from it, splitting the space the plane lies in.
void ProjectBuilder::placeStop(int pass, ONode* surfaceNode)
{
    auto* stop = dynamic_cast<OApertureStop*>(m_system.stop.get());
    if (!stop)
        return; // an entrance pupil sits on no node, even with a surface 99
    const double d = m_tables.header.stopOffset;
    const int n = m_tables.header.surfaceCount;
    ONode* plane = nullptr;

    if (d == 0.0) {
        if (m_stopSurface == 0) {
            m_stopSurface = 1; // at surface 1, placed in the next pass
            return;
        }
        plane = surfaceNode;
    } else if (d > 0.0) {
        m_system.insertPlaneBeforeImage();
        plane = m_system.image->guideIn->from;
        double& in = plane->guideIn->alignment->thickness();
        double& out = plane->guideOut->alignment->thickness();
        out = m_stopSurface == n ? 0.0 : in - d;
        in = d;
    } else if (d < 0.0) {
        if (m_stopSurface == 0 || m_stopSurface == 1) {
            m_system.insertPlaneAfterObject();
            plane = m_system.object->guideOut->to;
            plane->guideOut->alignment->thickness() -= d;
        } else {
            m_system.insertPlaneBefore(m_system.nodeAt(static_cast<std::uint32_t>(pass)));
            plane = m_system.nodeAt(static_cast<std::uint32_t>(pass));
            plane->guideIn->alignment->thickness() += d;
            plane->guideOut->alignment->thickness() -= d;
        }
    }
    if (!plane)
        return; // a NaN offset names no place
    if (m_tables.decentred) {
        shapeStop(*plane);
        alignStopSpace(*plane);
    }
    stop->node = plane;
}

} // namespace io
