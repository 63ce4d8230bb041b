#pragma once
// File names between the file system's bytes and QString, without loss.
//
// File names here are UTF-8 by convention only: any byte string is a valid
// name. Decoding keeps every byte of an invalid sequence as the lone
// surrogate U+DC00 + byte (never produced by valid UTF-8), and encoding turns
// those back into the byte, so a listed name always opens. QFile's own
// conversion would replace such bytes and lose the file.

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace run {

QString fromLocalPath(std::string_view bytes);
std::string toLocalPath(const QString& path);

// Whether bytes are valid UTF-8 that QString::fromUtf8 decodes and
// toLocalPath encodes back to the same bytes: no byte-order mark at the
// start (which fromUtf8 drops) and no noncharacter.
bool decodesBack(std::string_view bytes);

// Length of the valid UTF-8 sequence at bytes[i], with its code point in
// codePoint, or 0 when the bytes there are not one (overlong forms,
// surrogates and values past U+10FFFF are not valid).
std::size_t utf8Sequence(std::string_view bytes, std::size_t i, char32_t& codePoint);

} // namespace run
