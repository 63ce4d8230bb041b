#pragma once
// What `vxpsearch describe` and the dialog's design window report about one
// project file: the first-order characteristics and the facts the search
// criteria look at, gathered once and written either as aligned text or as
// JSON. Here, below both front ends, so that both show the same text.

#include "search/facts.h"
#include "search/paraxial.h"
#include "search/systemfacts.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace vexa {
class OSystem;
}

namespace run {

struct FileDescription {
    QString path; // as given on the command line
    bool loaded = false;
    QString error; // the reader's message when not loaded

    QString title;
    bool coaxial = true;
    bool objectFinite = false;
    bool imageFinite = false;
    search::Paraxial paraxial{};
    bool afocal = false; // search::isAfocal: the text shows no f', f or sF
    // As the photographic search reads them (search::fNumber), signs kept;
    // NaN unless the object is far and the image near.
    double fNumber = 0.0;
    double entrancePupilDiameter = 0.0; // mm
    // The full field on the side the file gives it: 2w in degrees for a far
    // side, NaN for a near one; 2y in mm for a near side, NaN for a far one.
    bool fieldOnObjectSide = true;
    double fieldAngle = 0.0;
    double fieldSize = 0.0;
    char stopKind = 0;     // 'd', 'z', 'p'; 0 without a stop
    double aperture = 0.0; // NaN without a stop
    bool entrancePupil = false;
    double entrancePupilPosition = 0.0; // mm, meaningful with entrancePupil
    search::StopPosition stopPosition = search::StopPosition::None;
    int lensCount = 0;
    int reflectingNodes = 0;
    int transmittingNodes = 0;
    int conicSurfaces = 0;
    int asphericSurfaces = 0;
    // The signed sum of the spaces between the first and the last node, mm
    // (search::spacesLength): without the image distance that
    // OSystem::axialLength adds. Reported as the "axial length".
    double spacesLength = 0.0;
    double imageDistance = 0.0;  // mm
    double objectSize = 0.0;     // mm when finite, radians at infinity
    double imageSize = 0.0;      // mm when finite, radians at infinity
    double objectPosition = 0.0; // mm, relative to the first node
    double minWavelength = 0.0;  // micrometres
    double maxWavelength = 0.0;  // micrometres
};

// Loads path and gathers its description; a file that cannot be read gives
// loaded false and the reader's message.
FileDescription describeFile(const QString& path);

// The description of a system loaded from path.
FileDescription describeSystem(const QString& path, const vexa::OSystem& system);
// The same from the facts of a loaded system, as the search and the index
// keep them.
FileDescription describeFacts(const QString& path, const search::Facts& facts);

// Aligned "label  value" lines, one block per file, blocks separated by an
// empty line.
QString describeText(const FileDescription& d);

// A JSON array of one object per file, in the order given.
QByteArray describeJson(const QList<FileDescription>& files);

// The object of one file in that array: path, error and every key of the
// description, the same keys for every file.
QJsonObject describeObject(const FileDescription& d);

// JSON text as the program writes it: DEL and the C1 controls (U+0080 to
// U+009F), which JSON lets stand raw in a string and a terminal would obey,
// written as \u escapes, which mean the same to a parser. No other byte of
// QJsonDocument's output can reach a terminal as a control.
QByteArray jsonText(const QByteArray& json);

// The keys whose values are numbers, or null where they cannot be
// computed, in the order of the object.
QStringList numericKeys();

// The value of one key of describeObject but path and error; undefined for
// a key it does not have.
QJsonValue describeValue(const FileDescription& d, QStringView key);

} // namespace run
