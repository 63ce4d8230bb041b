#pragma once
// How the command line's messages quote an argument, a value or a file name
// the user gave: between single quotes, as given.

#include <QString>

namespace cli {

inline QString quoted(const QString& text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace cli
