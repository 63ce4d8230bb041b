#pragma once
// The order in which the scan lists a folder's entries, the same on every
// file system, machine and number of workers: by name without regard to
// case, ties by the exact bytes.
//
// Names are compared character by character, each valid UTF-8 character by
// its case-folded code point. A byte that belongs to no valid UTF-8
// character is compared by its value and comes after every character, so a
// name that is not UTF-8 at all (an 8-bit code page, say) is ordered by its
// bytes. This is a strict weak order over any byte strings, fit for
// std::sort.

#include <cstdint>
#include <string>
#include <string_view>

namespace run {

// a comes before b among the entries of one folder.
bool nameOrderLess(std::string_view a, std::string_view b);

// A name's first sixteen bytes folded, when they are plain ASCII (all of a
// shorter name), as two integers: a folder's sort compares most names by
// them instead of character by character.
struct NamePrefix {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool plain = false; // the bytes are plain ASCII, and the integers hold them
};
NamePrefix namePrefix(std::string_view name);

// nameOrderLess(a, b), given their prefixes: two plain prefixes that differ
// decide, in the order of their integers; otherwise the names do.
inline bool prefixedNameOrderLess(const NamePrefix& pa, std::string_view a, const NamePrefix& pb,
                                  std::string_view b)
{
    if (pa.plain && pb.plain && (pa.high != pb.high || pa.low != pb.low))
        return pa.high != pb.high ? pa.high < pb.high : pa.low < pb.low;
    return nameOrderLess(a, b);
}

// a comes before b in the scan of one folder, both listed below it by the
// scan (the folder's path, then "/" and one name per level): at the first
// level where they differ, a folder's own files come before its subfolders,
// and names in nameOrderLess order. What the scan lists, it lists in this
// order.
bool pathOrderLess(std::string_view a, std::string_view b);

// A byte string for a path whose plain byte order (the first byte that
// differs, unsigned; a string before its own extensions) is pathOrderLess's
// order, so that a table kept in the order of these strings holds a tree in
// scan order. Each level of the path (the parts between "/") becomes its
// kind (the last level is a file), its case-folded characters and its exact
// bytes, each part closed by a mark below any of its bytes.
std::string scanOrderKey(std::string_view path);

// The start of scanOrderKey of every path below folder, and of no other
// path: the folder's levels, each of the kind "folder". The byte that
// follows it in any such key is never 0xFF.
std::string scanOrderFolderKey(std::string_view folder);

// scanOrderKey(folder + "/" + name) from scanOrderFolderKey(folder), for a
// name without a separator: the files of one folder share the key of their
// folder, which need not be made again for each.
std::string scanOrderKeyIn(std::string_view folderKey, std::string_view name);
// The same into out, whose room is used again.
void scanOrderKeyIn(std::string& out, std::string_view folderKey, std::string_view name);

// scanOrderFolderKey(folder + "/" + name) from scanOrderFolderKey(folder),
// for a name without a separator: a scan that keys its files makes each
// subfolder's key from its parent's.
std::string scanOrderFolderKeyIn(std::string_view folderKey, std::string_view name);

} // namespace run
