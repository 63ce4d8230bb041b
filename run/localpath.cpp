#include "run/localpath.h"

#include <cstdint>

namespace run {
namespace {

constexpr char16_t kEscapeBase = 0xDC00; // U+DC80..U+DCFF carry bytes 0x80..0xFF

} // namespace

std::size_t utf8Sequence(std::string_view bytes, std::size_t i, char32_t& out)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = b(i);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        out = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (b(i + k) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    out = value;
    return length;
}

bool decodesBack(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return false;
    // Every reader's message passes here: plain ASCII and two-byte
    // sequences (Cyrillic), which hold no noncharacter, are checked inline.
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size;) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            if (i + 1 >= size || (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) != 0x80)
                return false;
            i += 2;
            continue;
        }
        char32_t c = 0;
        const std::size_t n = utf8Sequence(bytes, i, c);
        if (n == 0 || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
            return false;
        i += n;
    }
    return true;
}

QString fromLocalPath(std::string_view bytes)
{
    // Most names are plain ASCII, which needs no decoding: the scan converts
    // every name it lists.
    bool ascii = true;
    for (const char c : bytes)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));

    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        const std::size_t n = utf8Sequence(bytes, i, c);
        if (n == 0) {
            text += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i])));
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            text += QChar(QChar::highSurrogate(c));
            text += QChar(QChar::lowSurrogate(c));
        } else {
            text += QChar(static_cast<char16_t>(c));
        }
        i += n;
    }
    return text;
}

std::string toLocalPath(const QString& path)
{
    std::string out;
    const qsizetype size = path.size();
    // Plain ASCII, as most names are, is one byte per character: every
    // written result line comes through here.
    const char16_t* units = reinterpret_cast<const char16_t*>(path.constData());
    bool ascii = true;
    for (qsizetype i = 0; i < size; ++i)
        ascii = ascii && units[i] < 0x80;
    if (ascii) {
        out.resize(static_cast<std::size_t>(size));
        for (qsizetype i = 0; i < size; ++i)
            out[static_cast<std::size_t>(i)] = static_cast<char>(units[i]);
        return out;
    }
    // At most three bytes a unit (a pair of them makes four), written
    // without a check of the room for each.
    out.resize(static_cast<std::size_t>(size) * 3);
    char* const begin = out.data();
    char* at = begin;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = units[i];
        if (u < 0x80) {
            *at++ = static_cast<char>(u);
        } else if (u < 0x800) {
            *at++ = static_cast<char>(0xC0 | (u >> 6));
            *at++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            const char32_t c = QChar::surrogateToUcs4(u, units[i + 1]);
            *at++ = static_cast<char>(0xF0 | (c >> 18));
            *at++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
            ++i;
        } else if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
            *at++ = static_cast<char>(u - kEscapeBase); // a byte kept by fromLocalPath
        } else if (QChar::isSurrogate(u)) {
            *at++ = '?'; // a lone surrogate that no file name decodes to
        } else {
            *at++ = static_cast<char>(0xE0 | (u >> 12));
            *at++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *at++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(at - begin));
    return out;
}

} // namespace run
