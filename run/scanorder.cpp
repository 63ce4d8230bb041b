#include "run/scanorder.h"

#include <QChar>

#include <cstddef>
#include <cstdint>

namespace run {
namespace {

// Past every code point: where bytes outside valid UTF-8 go.
constexpr char32_t kStrayByteBase = 0x110000;

// The key of the character or stray byte at name[i], and its length in
// bytes.
char32_t foldedAt(std::string_view name, std::size_t i, std::size_t& length)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(name[k]); };
    const unsigned char lead = b(i);
    length = 1;
    if (lead < 0x80)
        return lead >= 'A' && lead <= 'Z' ? lead - 'A' + 'a' : lead;
    std::size_t size = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return kStrayByteBase + lead;
    }
    if (i + size > name.size())
        return kStrayByteBase + lead;
    for (std::size_t k = 1; k < size; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return kStrayByteBase + lead;
        value = (value << 6) | (b(i + k) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return kStrayByteBase + lead;
    length = size;
    return QChar::toCaseFolded(value);
}

// Negative, zero or positive as a sorts before, with or after b, without
// regard to case.
int compareFolded(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    // Plain ASCII, byte against byte, as foldedAt folds it: most names are
    // such, and the folder's files are sorted by it.
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    while (i < a.size() && i < b.size()) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80)
            break;
        if (lower(x) != lower(y))
            return lower(x) < lower(y) ? -1 : 1;
        ++i;
    }
    j = i;
    while (i < a.size() && j < b.size()) {
        std::size_t n = 0;
        std::size_t m = 0;
        const char32_t x = foldedAt(a, i, n);
        const char32_t y = foldedAt(b, j, m);
        if (x != y)
            return x < y ? -1 : 1;
        i += n;
        j += m;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

// A folded character or stray byte as one to three bytes, in an order that
// keeps the order of the values: 1 to 0x7f alone; then two bytes with a
// lead of 0x80 to 0xbf; then three with a lead from 0xc0. Never a 0 byte
// first, so that the 0 that ends a level's characters sorts first.
void appendFolded(std::string& out, char32_t folded)
{
    const std::uint32_t v = static_cast<std::uint32_t>(folded) + 1;
    constexpr std::uint32_t twoBytes = 0x80, threeBytes = 0x80 + 0x4000;
    if (v < twoBytes) {
        out += static_cast<char>(v);
    } else if (v < threeBytes) {
        const std::uint32_t w = v - twoBytes;
        out += static_cast<char>(0x80 | (w >> 8));
        out += static_cast<char>(w & 0xff);
    } else {
        const std::uint32_t w = v - threeBytes;
        out += static_cast<char>(0xc0 | (w >> 16));
        out += static_cast<char>((w >> 8) & 0xff);
        out += static_cast<char>(w & 0xff);
    }
}

enum : char { fileLevel = 1, folderLevel = 2 };

// One level: its kind, its folded characters and a 0, then its exact bytes
// (a 0 byte written as 0 0xff) and 0 0. Where two names fold alike their
// bytes decide, before any deeper level does, as in nameOrderLess.
void appendLevel(std::string& out, std::string_view name, char kind)
{
    out += kind;
    // Plain ASCII below 0x7f, most names, is a byte for a byte (appendFolded
    // of the folded byte), written at once; the rest character by character.
    const std::size_t start = out.size();
    out.resize(start + name.size());
    std::size_t i = 0;
    for (; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x7f)
            break;
        out[start + i] = static_cast<char>((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) + 1);
    }
    out.resize(start + i);
    while (i < name.size()) {
        std::size_t length = 0;
        appendFolded(out, foldedAt(name, i, length));
        i += length;
    }
    out += '\0';
    if (name.find('\0') == std::string_view::npos) {
        out.append(name);
    } else {
        for (const char c : name) {
            out += c;
            if (c == '\0')
                out += '\xff';
        }
    }
    out += '\0';
    out += '\0';
}

std::string levelsKey(std::string_view path, bool lastIsFile)
{
    std::string out;
    out.reserve(path.size() * 2 + 16);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            appendLevel(out, path.substr(start), lastIsFile ? fileLevel : folderLevel);
            return out;
        }
        appendLevel(out, path.substr(start, end - start), folderLevel);
        start = end + 1;
    }
}

} // namespace

bool nameOrderLess(std::string_view a, std::string_view b)
{
    const int folded = compareFolded(a, b);
    if (folded != 0)
        return folded < 0;
    return a < b;
}

NamePrefix namePrefix(std::string_view name)
{
    // Folded as compareFolded folds plain ASCII, first byte highest; a name
    // that ends before sixteen bytes is followed by zeros, so that it comes
    // before its own extensions. A byte past ASCII may fold to a plain
    // letter (the Kelvin sign to 'k'), so such a name has no plain prefix.
    NamePrefix prefix;
    for (std::size_t i = 0; i < 16; ++i) {
        const unsigned char c = i < name.size() ? static_cast<unsigned char>(name[i]) : 0;
        if (c >= 0x80)
            return NamePrefix{};
        const std::uint64_t folded = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
        std::uint64_t& half = i < 8 ? prefix.high : prefix.low;
        half = (half << 8) | folded;
    }
    prefix.plain = true;
    return prefix;
}

bool pathOrderLess(std::string_view a, std::string_view b)
{
    // Past the common part up to its last separator, each path has the name
    // where they part and, after it, more levels or none.
    std::size_t common = 0;
    while (common < a.size() && common < b.size() && a[common] == b[common])
        ++common;
    if (common == a.size() && common == b.size())
        return false;
    const std::size_t start = common == 0 ? 0 : std::string_view(a.data(), common).rfind('/') + 1;
    const std::size_t aEnd = a.find('/', start);
    const std::size_t bEnd = b.find('/', start);
    const bool aIsFile = aEnd == std::string_view::npos;
    const bool bIsFile = bEnd == std::string_view::npos;
    if (aIsFile != bIsFile)
        return aIsFile;
    return nameOrderLess(a.substr(start, aEnd == std::string_view::npos ? aEnd : aEnd - start),
                         b.substr(start, bEnd == std::string_view::npos ? bEnd : bEnd - start));
}

std::string scanOrderKey(std::string_view path)
{
    return levelsKey(path, true);
}

std::string scanOrderFolderKey(std::string_view folder)
{
    return levelsKey(folder, false);
}

std::string scanOrderKeyIn(std::string_view folderKey, std::string_view name)
{
    std::string out;
    scanOrderKeyIn(out, folderKey, name);
    return out;
}

void scanOrderKeyIn(std::string& out, std::string_view folderKey, std::string_view name)
{
    out.clear();
    out.reserve(folderKey.size() + name.size() * 2 + 8);
    out.append(folderKey);
    appendLevel(out, name, fileLevel);
}

std::string scanOrderFolderKeyIn(std::string_view folderKey, std::string_view name)
{
    std::string out;
    out.reserve(folderKey.size() + name.size() * 2 + 8);
    out.append(folderKey);
    appendLevel(out, name, folderLevel);
    return out;
}

} // namespace run
