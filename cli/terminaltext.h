#pragma once
// Text bound for a terminal, made harmless: a file name or a title from a
// project file must not be able to move the cursor, change colours or
// clear the screen.

#include <string>
#include <string_view>

namespace cli {

// bytes with every control character (C0, DEL and the C1 range U+0080 to
// U+009F), every byte that is not part of valid UTF-8, and the backslash
// written as a backslash escape, as `ls -b` writes names: "\n", "\t" and
// the like for the common ones, "\ooo" (octal, one per byte) for the
// others, "\\" for a backslash. Printable UTF-8 is kept as it is.
// keepBackslash: for text whose backslashes are already its own escapes
// (JSON, TSV cells), which would otherwise be doubled.
std::string escapedForTerminal(std::string_view bytes, bool keepBackslash = false);

} // namespace cli
