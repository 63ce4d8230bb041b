#include "tests/support/cp1251text.h"

#include <stdexcept>

namespace vxpfixture {

std::string cp1251(std::string_view utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if ((c & 0xE0) != 0xC0 || i + 1 >= utf8.size())
            throw std::invalid_argument("cp1251: not a Russian letter");
        const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
        i += 2;
        if (code >= 0x410 && code <= 0x44F) // А..я in one run
            out += static_cast<char>(0xC0 + (code - 0x410));
        else if (code == 0x401) // Ё
            out += '\xA8';
        else if (code == 0x451) // ё
            out += '\xB8';
        else
            throw std::invalid_argument("cp1251: not a Russian letter");
    }
    return out;
}

std::string cp1251ToDos(std::string_view text)
{
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        unsigned char d = c;
        if (c >= 0xC0 && c <= 0xEF) // А..п: 866 keeps them in one run from 0x80
            d = static_cast<unsigned char>(0x80 + (c - 0xC0));
        else if (c >= 0xF0) // р..я follow the box-drawing block
            d = static_cast<unsigned char>(0xE0 + (c - 0xF0));
        else if (c == 0xA8)
            d = 0xF0;
        else if (c == 0xB8)
            d = 0xF1;
        out += static_cast<char>(d);
    }
    return out;
}

} // namespace vxpfixture
