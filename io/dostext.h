#pragma once

#include <string>

namespace io {

// A text field of a project file made fit for the model: spaces (0x20
// only) trimmed at both ends, then the Russian letters of code page 866
// mapped to code page 1251. Every other byte, NUL included, stays.
std::string trimDosText(std::string text);

} // namespace io
