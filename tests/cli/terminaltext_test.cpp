// What a file name or a title looks like on a terminal: nothing in it can
// reach the terminal as a control, and distinct names stay distinct.

#include "cli/terminaltext.h"

#include <gtest/gtest.h>

#include <string>

namespace cli {
namespace {

TEST(TerminalText, ControlsAndOddBytesAreEscapedPrintableTextIsKept)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"plain ASCII", "lens/f50.vxp", "lens/f50.vxp"},
        {"Cyrillic UTF-8", "Объектив.vxp", "Объектив.vxp"},
        {"line break and tab", "a\nb\tc", "a\\nb\\tc"},
        {"carriage return, bell, backspace, form feed, vertical tab", "\r\a\b\f\v", "\\r\\a\\b\\f\\v"},
        {"escape sequence", "\x1b[31mred", "\\033[31mred"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\000b\\177"},
        // U+009B is a one-character CSI on terminals that take C1 controls.
        {"C1 control in UTF-8",
         "x\xc2\x9b"
         "2J",
         "x\\302\\2332J"},
        {"U+00A0 is printable",
         "a\xc2\xa0"
         "b",
         "a\xc2\xa0"
         "b"},
        {"Windows-1251 bytes", "\xC0\xF0", "\\300\\360"},
        {"a truncated sequence", "\xD0", "\\320"},
        {"an overlong slash", "\xC0\xAF", "\\300\\257"},
        {"a surrogate in UTF-8", "\xED\xA0\x80", "\\355\\240\\200"},
        {"four-byte character", "\xF0\x9F\x94\xAD", "\xF0\x9F\x94\xAD"},
        // Without this, the name "a\\n" would look like "a" + line break.
        {"backslash", "a\\nb", "a\\\\nb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(escapedForTerminal(c.bytes), c.shown) << c.name;
}

} // namespace
} // namespace cli
