#include "fileactions.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

#include "displaypath.h"
#include "run/localpath.h"

namespace {

QString absoluteCleanPath(const QString& path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path);
}

// QUrl::fromLocalFile would take the escaped bytes of a name that is not
// UTF-8 for characters of their own; percent-encoding the bytes keeps them.
QUrl fileUrl(const QString& absolutePath)
{
    const std::string bytes = run::toLocalPath(absolutePath);
    const QByteArray encoded = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))
                                   .toPercentEncoding(QByteArrayLiteral("/"));
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + encoded, QUrl::StrictMode);
}

} // namespace

UrlOpener desktopOpener()
{
    return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

QUrl folderUrl(const QString& path)
{
    const QString file = absoluteCleanPath(path);
    return fileUrl(file.left(std::max<qsizetype>(file.lastIndexOf(QLatin1Char('/')), 1)));
}

void copyPathToClipboard(const QString& path)
{
    auto* data = new QMimeData;
    data->setText(displayPath(QDir::cleanPath(path)));
    data->setUrls({fileUrl(absoluteCleanPath(path))});
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard owns it
}
