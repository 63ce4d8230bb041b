#pragma once

#include <string>
#include <string_view>

namespace vxpfixture {

// UTF-8 (ASCII and Russian letters only) to Windows-1251 bytes, so tests
// can spell the texts they expect readably. Throws std::invalid_argument
// for anything else.
std::string cp1251(std::string_view utf8);

// Windows-1251 (or ASCII) to code page 866: the Russian letters move,
// every other byte stays as it is.
std::string cp1251ToDos(std::string_view text);

} // namespace vxpfixture
