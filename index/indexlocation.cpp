#include "index/indexlocation.h"

#include <cstdlib>
#include <memory>

namespace fileindex {

std::optional<std::string> defaultIndexFile()
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/vxpsearch/index.sqlite";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return std::string(home) + "/.cache/vxpsearch/index.sqlite";
    return std::nullopt;
}

std::optional<std::string> folderKey(const std::string& folder)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr), &std::free);
    if (!real)
        return std::nullopt;
    std::string key(real.get());
    if (key == "/")
        key.clear();
    return key;
}

} // namespace fileindex
