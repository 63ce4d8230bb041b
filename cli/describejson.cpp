/*
 * Turns file descriptions into one JSON array with an object per file. A table pairs each key with
 * a function that reads its value, and toJson() walks that table for every file, so all objects
 * have the same keys whether or not the file loaded. Values that do not exist or cannot be written
 * as JSON numbers come out as null.
 */
#include "cli/description.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace cli {
namespace {

// JSON has no NaN or infinity; they become null.
QJsonValue number(double v) { return std::isfinite(v) ? QJsonValue(v) : QJsonValue(); }

// Gives the stop's place as a word, or null when there is none to name.
QJsonValue stopPosition(const FileDescription& d) {
  // An entrance pupil takes precedence over whatever stopPosition holds, so the key is null then;
  // the separate entrancePupil key tells the reader why.
  if (d.entrancePupil) return QJsonValue();
  switch (d.stopPosition) {
    case search::StopPosition::Before: return QStringLiteral("before");
    case search::StopPosition::Inside: return QStringLiteral("inside");
    case search::StopPosition::Behind: return QStringLiteral("behind");
    // Falls through to the null below. The switch has no default, so a compiler that warns about
    // unhandled enumerators can point out a new one.
    case search::StopPosition::None: break;
  }
  return QJsonValue();
}

using Description = const FileDescription&;

// Every key of a file's object but path and error, and how its value is
// read from the description.
struct Field {
  const char* key;
  // A plain function pointer: the lambdas in the table capture nothing and so convert to it. Those
  // that return a bool, a count or a string name QJsonValue as their return type, because the
  // conversion needs the exact type.
  QJsonValue (*value)(Description);
};

// To add a key, add a row. The order of rows does not reach the output, since QJsonObject keeps
// its keys sorted. Keys need not match member names: axialLength is read from spacesLength. A
// stopKind of 0 becomes null, and any other character a string of length one.
const Field fields[] = {
    {"title", [](Description d) -> QJsonValue { return d.title; }},
    {"coaxial", [](Description d) -> QJsonValue { return d.coaxial; }},
    {"objectFinite", [](Description d) -> QJsonValue { return d.objectFinite; }},
    {"imageFinite", [](Description d) -> QJsonValue { return d.imageFinite; }},
    {"backFocalLength", [](Description d) { return number(d.paraxial.backFocalLength); }},
    {"frontFocalLength", [](Description d) { return number(d.paraxial.frontFocalLength); }},
    {"frontFocalDistance", [](Description d) { return number(d.paraxial.frontFocalDistance); }},
    {"imagePosition", [](Description d) { return number(d.paraxial.imagePosition); }},
    {"magnification", [](Description d) { return number(d.paraxial.magnification); }},
    {"stopKind",
     [](Description d) { return d.stopKind == 0 ? QJsonValue() : QJsonValue(QString(QLatin1Char(d.stopKind))); }},
    {"aperture", [](Description d) { return number(d.aperture); }},
    {"stopPosition", stopPosition},
    {"entrancePupil", [](Description d) -> QJsonValue { return d.entrancePupil; }},
    {"lensCount", [](Description d) -> QJsonValue { return d.lensCount; }},
    {"reflectingNodes", [](Description d) -> QJsonValue { return d.reflectingNodes; }},
    {"transmittingNodes", [](Description d) -> QJsonValue { return d.transmittingNodes; }},
    {"conicSurfaces", [](Description d) -> QJsonValue { return d.conicSurfaces; }},
    {"asphericSurfaces", [](Description d) -> QJsonValue { return d.asphericSurfaces; }},
    {"axialLength", [](Description d) { return number(d.spacesLength); }},
    {"imageDistance", [](Description d) { return number(d.imageDistance); }},
    {"objectSize", [](Description d) { return number(d.objectSize); }},
    {"imageSize", [](Description d) { return number(d.imageSize); }},
    {"objectPosition", [](Description d) { return number(d.objectPosition); }},
    {"minWavelength", [](Description d) { return number(d.minWavelength); }},
    {"maxWavelength", [](Description d) { return number(d.maxWavelength); }},
    {"afocal", [](Description d) -> QJsonValue { return d.afocal; }},
    {"fNumber", [](Description d) { return number(d.fNumber); }},
    {"entrancePupilDiameter", [](Description d) { return number(d.entrancePupilDiameter); }},
    {"fieldSide",
     [](Description d) -> QJsonValue { return d.fieldOnObjectSide ? QStringLiteral("object") : QStringLiteral("image"); }},
    {"fieldAngle", [](Description d) { return number(d.fieldAngle); }},
    {"fieldSize", [](Description d) { return number(d.fieldSize); }},
};

QJsonObject toJson(const FileDescription& d) {
  QJsonObject o;
  o[QStringLiteral("path")] = d.path;
  // Null exactly when the file loaded, so a reader can test this key before using the others.
  o[QStringLiteral("error")] = d.loaded ? QJsonValue() : QJsonValue(d.error);
  // The same keys for every file, so a reader of the array needs no special
  // case; a file that did not load has no facts.
  for (const Field& field : fields) o[QLatin1String(field.key)] = d.loaded ? field.value(d) : QJsonValue();
  return o;
}

}  // namespace

// Objects stand in the order of the list, and an empty list gives an empty array.
QByteArray describeJson(const QList<FileDescription>& files) {
  QJsonArray array;
  for (const FileDescription& d : files) array.append(toJson(d));
  return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

}  // namespace cli
