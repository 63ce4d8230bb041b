#pragma once

// Where the index lives unless the user names another file: the user's
// cache folder, never inside a searched tree.

#include <optional>
#include <string>

namespace fileindex {

// $XDG_CACHE_HOME/vxpsearch/index.sqlite when XDG_CACHE_HOME is an absolute
// path, else $HOME/.cache/vxpsearch/index.sqlite; empty when neither is set.
std::optional<std::string> defaultIndexFile();

// The key of a searched folder: its real path (links resolved), "" for the
// root, so that every file below it has the key folderKey + "/" + the part
// of its path below the folder, from whatever working folder it is searched.
std::optional<std::string> folderKey(const std::string& folder);

} // namespace fileindex
