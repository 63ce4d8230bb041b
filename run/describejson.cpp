#include "run/description.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace run {
namespace {

// JSON has no NaN or infinity; they become null.
QJsonValue number(double v) { return std::isfinite(v) ? QJsonValue(v) : QJsonValue(); }

QJsonValue stopPosition(const FileDescription& d) {
  if (d.entrancePupil) return QJsonValue();
  switch (d.stopPosition) {
    case search::StopPosition::Before: return QStringLiteral("before");
    case search::StopPosition::Inside: return QStringLiteral("inside");
    case search::StopPosition::Behind: return QStringLiteral("behind");
    case search::StopPosition::None: break;
  }
  return QJsonValue();
}

using Description = const FileDescription&;

// Every key of a file's object but path and error, and how its value is
// read from the description. A numeric key's value is a number, or null
// where it cannot be computed: the searches can sort by it.
enum class FieldKind { Other, Numeric };
struct Field {
  const char* key;
  QJsonValue (*value)(Description);
  FieldKind kind = FieldKind::Other;
};

constexpr FieldKind Numeric = FieldKind::Numeric;

const Field fields[] = {
    {"title", [](Description d) -> QJsonValue { return d.title; }},
    {"coaxial", [](Description d) -> QJsonValue { return d.coaxial; }},
    {"objectFinite", [](Description d) -> QJsonValue { return d.objectFinite; }},
    {"imageFinite", [](Description d) -> QJsonValue { return d.imageFinite; }},
    {"backFocalLength", [](Description d) { return number(d.paraxial.backFocalLength); }, Numeric},
    {"frontFocalLength", [](Description d) { return number(d.paraxial.frontFocalLength); }, Numeric},
    {"frontFocalDistance", [](Description d) { return number(d.paraxial.frontFocalDistance); }, Numeric},
    {"imagePosition", [](Description d) { return number(d.paraxial.imagePosition); }, Numeric},
    {"magnification", [](Description d) { return number(d.paraxial.magnification); }, Numeric},
    {"stopKind",
     [](Description d) { return d.stopKind == 0 ? QJsonValue() : QJsonValue(QString(QLatin1Char(d.stopKind))); }},
    {"aperture", [](Description d) { return number(d.aperture); }, Numeric},
    {"stopPosition", stopPosition},
    {"entrancePupil", [](Description d) -> QJsonValue { return d.entrancePupil; }},
    {"lensCount", [](Description d) -> QJsonValue { return d.lensCount; }, Numeric},
    {"reflectingNodes", [](Description d) -> QJsonValue { return d.reflectingNodes; }, Numeric},
    {"transmittingNodes", [](Description d) -> QJsonValue { return d.transmittingNodes; }, Numeric},
    {"conicSurfaces", [](Description d) -> QJsonValue { return d.conicSurfaces; }, Numeric},
    {"asphericSurfaces", [](Description d) -> QJsonValue { return d.asphericSurfaces; }, Numeric},
    {"axialLength", [](Description d) { return number(d.spacesLength); }, Numeric},
    {"imageDistance", [](Description d) { return number(d.imageDistance); }, Numeric},
    {"objectSize", [](Description d) { return number(d.objectSize); }, Numeric},
    {"imageSize", [](Description d) { return number(d.imageSize); }, Numeric},
    {"objectPosition", [](Description d) { return number(d.objectPosition); }, Numeric},
    {"minWavelength", [](Description d) { return number(d.minWavelength); }, Numeric},
    {"maxWavelength", [](Description d) { return number(d.maxWavelength); }, Numeric},
    {"afocal", [](Description d) -> QJsonValue { return d.afocal; }},
    {"fNumber", [](Description d) { return number(d.fNumber); }, Numeric},
    {"entrancePupilDiameter", [](Description d) { return number(d.entrancePupilDiameter); }, Numeric},
    {"fieldSide",
     [](Description d) -> QJsonValue { return d.fieldOnObjectSide ? QStringLiteral("object") : QStringLiteral("image"); }},
    {"fieldAngle", [](Description d) { return number(d.fieldAngle); }, Numeric},
    {"fieldSize", [](Description d) { return number(d.fieldSize); }, Numeric},
};

}  // namespace

QJsonObject describeObject(const FileDescription& d) {
  QJsonObject o;
  o[QStringLiteral("path")] = d.path;
  o[QStringLiteral("error")] = d.loaded ? QJsonValue() : QJsonValue(d.error);
  // The same keys for every file, so a reader of the array needs no special
  // case; a file that did not load has no facts.
  for (const Field& field : fields) o[QLatin1String(field.key)] = d.loaded ? field.value(d) : QJsonValue();
  return o;
}

QStringList numericKeys() {
  QStringList keys;
  for (const Field& field : fields) {
    if (field.kind == FieldKind::Numeric) keys.append(QLatin1String(field.key));
  }
  return keys;
}

QJsonValue describeValue(const FileDescription& d, QStringView key) {
  for (const Field& field : fields) {
    if (key == QLatin1String(field.key)) return d.loaded ? field.value(d) : QJsonValue();
  }
  return QJsonValue(QJsonValue::Undefined);
}

QByteArray describeJson(const QList<FileDescription>& files) {
  QJsonArray array;
  for (const FileDescription& d : files) array.append(describeObject(d));
  return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

}  // namespace run
