#pragma once
// Windows-1251 <-> Unicode, both ways.
//
// Qt 6 has no application-wide codec for 8-bit strings any more; the
// program's run-time texts and the reader's messages are Windows-1251, so
// they go through these two functions explicitly. The conversion is table
// driven and does not depend on ICU being available in the Qt build.

#include <QString>

#include <string>

namespace run {

// Decodes Windows-1251 bytes. 0x00..0x7F are ASCII; the one byte that the
// code page leaves undefined (0x98) becomes U+FFFD.
QString fromCp1251(const std::string& bytes);

// Encodes to Windows-1251. Every character the code page cannot represent
// (including lone surrogates and characters outside the BMP, counted once
// per code point) becomes '?'.
std::string toCp1251(const QString& text);

} // namespace run
