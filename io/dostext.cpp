/*
 * Cuts a text field down to what lies between its outer spaces, then recodes what is left in
 * place, byte for byte.
 */
#include "io/dostext.h"

namespace io {

namespace {

unsigned char dosLetterTo1251(unsigned char c)
{
    if (c >= 0x80 && c <= 0x9F) // А..Я
        return static_cast<unsigned char>(c + 0x40);
    if (c >= 0xA0 && c <= 0xAF) // а..п
        return static_cast<unsigned char>(c + 0x40);
    // These letters lie apart from the other lower case in code page 866, hence the smaller step:
    // 0xE0 becomes 0xF0.
    if (c >= 0xE0 && c <= 0xEF) // р..я
        return static_cast<unsigned char>(c + 0x10);
    if (c == 0xF0) // Ё
        return 0xA8;
    if (c == 0xF1) // ё
        return 0xB8;
    return c;
}

} // namespace

std::string trimDosText(std::string text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(' ');
    text = text.substr(first, last - first + 1);
    for (char& c : text)
        c = static_cast<char>(dosLetterTo1251(static_cast<unsigned char>(c)));
    return text;
}

} // namespace io
