#pragma once
// The order of index keys for tests whose keys are already in their order:
// a file's key as it is, a folder's with "/" after it.

#include <string>
#include <string_view>

#include "index/factindex.h"

namespace vxpfixture {

inline std::string keyAsIs(std::string_view key)
{
    return std::string(key);
}

inline std::string folderKeyAsIs(std::string_view folderKey)
{
    return std::string(folderKey) + '/';
}

inline const fileindex::KeyOrder keysAsIs{keyAsIs, folderKeyAsIs};

} // namespace vxpfixture
