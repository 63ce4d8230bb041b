#pragma once
// What the dialog does with a file of the result box outside itself: the
// desktop's file manager on its folder, and its path on the clipboard. A
// name that is not UTF-8 is handed on by its bytes.

#include <QString>
#include <QUrl>

#include <functional>

// Opens a URL on the desktop (QDesktopServices::openUrl); tests give their
// own, so that no file manager starts.
using UrlOpener = std::function<void(const QUrl&)>;

UrlOpener desktopOpener();

// The file: URL of the folder that holds path (as the run lists it), by
// the folder's bytes.
QUrl folderUrl(const QString& path);

// Puts the path on the clipboard as the result box shows it, and as a file
// URL by its bytes for the programs that paste files.
void copyPathToClipboard(const QString& path);
