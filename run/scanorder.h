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

#include <string_view>

namespace run {

// a comes before b among the entries of one folder.
bool nameOrderLess(std::string_view a, std::string_view b);

// a comes before b in the scan of one folder, both listed below it by the
// scan (the folder's path, then "/" and one name per level): at the first
// level where they differ, a folder's own files come before its subfolders,
// and names in nameOrderLess order. What the scan lists, it lists in this
// order.
bool pathOrderLess(std::string_view a, std::string_view b);

} // namespace run
