#pragma once
// How the dialog shows a file's path. The run keeps a name that is not
// UTF-8 as its bytes (run/localpath.h), which would show as U+FFFD; such
// names come from the same Windows machines as the texts inside the files,
// so each folder or file name that is not valid UTF-8 is read as
// Windows-1251 instead. The path itself stays as it was: only its bytes
// open the file.

#include <QString>

// path as run::fromLocalPath gives it; names that are valid UTF-8 are kept.
QString displayPath(const QString& path);
