#include "cli/description.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace cli {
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

QJsonObject toJson(const FileDescription& d) {
  QJsonObject o;
  o[QStringLiteral("path")] = d.path;
  o[QStringLiteral("error")] = d.loaded ? QJsonValue() : QJsonValue(d.error);
  const QStringList described = {
      QStringLiteral("title"),          QStringLiteral("coaxial"),
      QStringLiteral("objectFinite"),   QStringLiteral("imageFinite"),
      QStringLiteral("backFocalLength"), QStringLiteral("frontFocalLength"),
      QStringLiteral("frontFocalDistance"), QStringLiteral("imagePosition"),
      QStringLiteral("magnification"),  QStringLiteral("stopKind"),
      QStringLiteral("aperture"),       QStringLiteral("stopPosition"),
      QStringLiteral("entrancePupil"),  QStringLiteral("lensCount"),
      QStringLiteral("reflectingNodes"), QStringLiteral("transmittingNodes"),
      QStringLiteral("conicSurfaces"),  QStringLiteral("asphericSurfaces"),
      QStringLiteral("axialLength"),    QStringLiteral("imageDistance"),
      QStringLiteral("objectSize"),     QStringLiteral("imageSize"),
      QStringLiteral("objectPosition"), QStringLiteral("minWavelength"),
      QStringLiteral("maxWavelength"),
  };
  if (!d.loaded) {
    // The same keys for every file, so a reader of the array needs no
    // special case; a file that did not load has no facts.
    for (const QString& key : described) o[key] = QJsonValue();
    return o;
  }
  o[QStringLiteral("title")] = d.title;
  o[QStringLiteral("coaxial")] = d.coaxial;
  o[QStringLiteral("objectFinite")] = d.objectFinite;
  o[QStringLiteral("imageFinite")] = d.imageFinite;
  o[QStringLiteral("backFocalLength")] = number(d.paraxial.backFocalLength);
  o[QStringLiteral("frontFocalLength")] = number(d.paraxial.frontFocalLength);
  o[QStringLiteral("frontFocalDistance")] = number(d.paraxial.frontFocalDistance);
  o[QStringLiteral("imagePosition")] = number(d.paraxial.imagePosition);
  o[QStringLiteral("magnification")] = number(d.paraxial.magnification);
  o[QStringLiteral("stopKind")] =
      d.stopKind == 0 ? QJsonValue() : QJsonValue(QString(QLatin1Char(d.stopKind)));
  o[QStringLiteral("aperture")] = number(d.aperture);
  o[QStringLiteral("stopPosition")] = stopPosition(d);
  o[QStringLiteral("entrancePupil")] = d.entrancePupil;
  o[QStringLiteral("lensCount")] = d.lensCount;
  o[QStringLiteral("reflectingNodes")] = d.reflectingNodes;
  o[QStringLiteral("transmittingNodes")] = d.transmittingNodes;
  o[QStringLiteral("conicSurfaces")] = d.conicSurfaces;
  o[QStringLiteral("asphericSurfaces")] = d.asphericSurfaces;
  o[QStringLiteral("axialLength")] = number(d.axialLength);
  o[QStringLiteral("imageDistance")] = number(d.imageDistance);
  o[QStringLiteral("objectSize")] = number(d.objectSize);
  o[QStringLiteral("imageSize")] = number(d.imageSize);
  o[QStringLiteral("objectPosition")] = number(d.objectPosition);
  o[QStringLiteral("minWavelength")] = number(d.minWavelength);
  o[QStringLiteral("maxWavelength")] = number(d.maxWavelength);
  return o;
}

}  // namespace

QByteArray describeJson(const QList<FileDescription>& files) {
  QJsonArray array;
  for (const FileDescription& d : files) array.append(toJson(d));
  return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

}  // namespace cli
