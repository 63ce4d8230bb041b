#pragma once

#include <cstddef>

#include "io/projecttables.h"

namespace vexa {

// The reading phase: fills tables (zeroed by the caller) from the bytes of
// one project file, in file order. Throws std::runtime_error with one of the
// reader's messages when the file is rejected; touches nothing else.
void readProjectTables(const unsigned char* bytes, std::size_t size, ProjectTables& tables);

} // namespace vexa
