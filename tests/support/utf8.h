#pragma once
// The tests' texts are UTF-8 in the source; Qt reads them through u8.

#include <QString>

namespace vxptest {

inline QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace vxptest
