#include "run/description.h"

#include "run/localpath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <string>

namespace run {
namespace {

// JSON has no NaN or infinity; they become null.
QJsonValue number(double v)
{
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue();
}

QJsonValue stopPosition(const FileDescription& d)
{
    if (d.entrancePupil)
        return QJsonValue();
    switch (d.stopPosition) {
        case search::StopPosition::Before:
            return QStringLiteral("before");
        case search::StopPosition::Inside:
            return QStringLiteral("inside");
        case search::StopPosition::Behind:
            return QStringLiteral("behind");
        case search::StopPosition::None:
            break;
    }
    return QJsonValue();
}

using Description = const FileDescription&;

// Every key of a file's object but path, pathBytes and error, and how its value is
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
     [](Description d) {
         return d.stopKind == 0 ? QJsonValue() : QJsonValue(QString(QLatin1Char(d.stopKind)));
     }},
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
     [](Description d) -> QJsonValue {
         return d.fieldOnObjectSide ? QStringLiteral("object") : QStringLiteral("image");
     }},
    {"fieldAngle", [](Description d) { return number(d.fieldAngle); }, Numeric},
    {"fieldSize", [](Description d) { return number(d.fieldSize); }, Numeric},
};

// A file name as JSON can hold it: JSON strings are Unicode, a name is any
// bytes. "path" is the name decoded as UTF-8 with U+FFFD in place of each
// byte that is not part of a valid sequence; "pathBytes" is null when that
// is the name exactly, and otherwise the name's bytes in base64, so that no
// name is lost and no strict parser meets a lone surrogate.
void putPath(QJsonObject& o, const QString& path)
{
    const std::string bytes = run::toLocalPath(path);
    QString text;
    bool exact = true;
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        const std::size_t n = run::utf8Sequence(bytes, i, c);
        if (n == 0) {
            text += QChar(QChar::ReplacementCharacter);
            exact = false;
            ++i;
            continue;
        }
        text += QString::fromUcs4(&c, 1);
        i += n;
    }
    o[QStringLiteral("path")] = text;
    o[QStringLiteral("pathBytes")] =
        exact ? QJsonValue()
              : QJsonValue(QString::fromLatin1(
                    QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64()));
}

} // namespace

QByteArray jsonText(const QByteArray& json)
{
    QByteArray out;
    out.reserve(json.size());
    for (qsizetype i = 0; i < json.size(); ++i) {
        const auto byte = static_cast<unsigned char>(json.at(i));
        const auto next = i + 1 < json.size() ? static_cast<unsigned char>(json.at(i + 1)) : 0;
        if (byte == 0x7F) {
            out += "\\u007f";
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            out += "\\u00" + QByteArray::number(next, 16).rightJustified(2, '0');
            ++i;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

QJsonObject describeObject(const FileDescription& d)
{
    QJsonObject o;
    putPath(o, d.path);
    o[QStringLiteral("error")] = d.loaded ? QJsonValue() : QJsonValue(d.error);
    // The same keys for every file, so a reader of the array needs no special
    // case; a file that did not load has no facts.
    for (const Field& field : fields)
        o[QLatin1String(field.key)] = d.loaded ? field.value(d) : QJsonValue();
    return o;
}

QStringList numericKeys()
{
    QStringList keys;
    for (const Field& field : fields) {
        if (field.kind == FieldKind::Numeric)
            keys.append(QLatin1String(field.key));
    }
    return keys;
}

QJsonValue describeValue(const FileDescription& d, QStringView key)
{
    for (const Field& field : fields) {
        if (key == QLatin1String(field.key))
            return d.loaded ? field.value(d) : QJsonValue();
    }
    return QJsonValue(QJsonValue::Undefined);
}

QByteArray describeJson(const QList<FileDescription>& files)
{
    QJsonArray array;
    for (const FileDescription& d : files)
        array.append(describeObject(d));
    return jsonText(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

} // namespace run
