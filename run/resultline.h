#pragma once
// What the front ends show of a searched file, made only where a result is
// written out: its path as text and its line in the result box.

#include <QString>

#include <string>

#include "run/filesearch.h"

namespace run {

// A listed path as the result lines show it: cleaned by QDir::cleanPath
// (duplicate separators removed, "." and ".." resolved) and decoded as
// fromLocalPath decodes, so that a name that is not UTF-8 keeps its bytes.
QString shownPath(const std::string& path);
// The same of a path that fromLocalPath has already decoded.
QString shownPath(const QString& decoded);

// The result text of a file at path, as the dialog shows it: its shown
// path for Matched, its shown path, ": " and its message for Failed, each
// followed by "\n"; empty otherwise.
QString resultLine(const std::string& path, const FileResult& result);
// Whether that text is empty: a file that is neither Matched nor Failed.
bool hasResultLine(const FileResult& result);
// The same text with the path given as the caller shows it (from shownPath),
// for one that decodes each path once.
QString resultLine(const QString& shown, const FileResult& result);

// The result text of a folder that could not be read, as the dialog shows
// it: its shown path and "нет доступа к папке" (no permission) or "не
// удалось открыть папку" (any other failure), then "\n".
QString folderErrorLine(const FolderError& error);

} // namespace run
