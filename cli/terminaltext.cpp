/*
 * Walks the bytes one UTF-8 sequence at a time, copying printable characters and replacing the
 * rest with backslash escapes.
 */
#include "cli/terminaltext.h"

#include "run/localpath.h"

#include <cstdio>

namespace cli {
namespace {

bool isControl(char32_t c)
{
    // Besides the ASCII controls this covers DEL and U+0080 to U+009F, which some terminals obey
    // as commands.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void appendOctal(std::string& out, unsigned char byte)
{
    // Room for the backslash, three octal digits and the closing NUL; byte 0x1B becomes \033.
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\%03o", byte);
    out += escape;
}

void appendControl(std::string& out, char32_t c, std::string_view bytes)
{
    switch (c) {
        case '\a':
            out += "\\a";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\v':
            out += "\\v";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            break;
    }
    // A control above 0x7F takes two bytes in UTF-8, each escaped separately: U+009B, stored as C2
    // 9B, becomes \302\233.
    for (const char byte : bytes)
        appendOctal(out, static_cast<unsigned char>(byte));
}

} // namespace

std::string escapedForTerminal(std::string_view bytes, bool keepBackslash)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        const std::size_t n = run::utf8Sequence(bytes, i, c);
        // Not a valid sequence: one byte is escaped and skipped, so the loop advances and decoding
        // resumes at the next byte.
        if (n == 0) {
            appendOctal(out, static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        if (c == '\\' && !keepBackslash) {
            out += "\\\\";
        } else if (isControl(c)) {
            appendControl(out, c, bytes.substr(i, n));
        } else {
            out.append(bytes.substr(i, n));
        }
        i += n;
    }
    return out;
}

} // namespace cli
