#include "displaypath.h"

#include <QStringList>

#include "run/cp1251.h"
#include "run/localpath.h"

namespace {

// run::fromLocalPath keeps each byte of an invalid UTF-8 sequence as a lone
// low surrogate; valid UTF-8 never gives one.
bool keepsInvalidBytes(QStringView name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isLowSurrogate() && (i == 0 || !name[i - 1].isHighSurrogate()))
            return true;
    }
    return false;
}

} // namespace

QString displayPath(const QString& path)
{
    if (!keepsInvalidBytes(path))
        return path;
    QStringList names = path.split(QLatin1Char('/'));
    for (QString& name : names) {
        if (keepsInvalidBytes(name))
            name = run::fromCp1251(run::toLocalPath(name));
    }
    return names.join(QLatin1Char('/'));
}
