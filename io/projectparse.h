#pragma once

#include "io/projecttables.h"

namespace io {

class ByteCursor;

// The reading phase: fills tables (zeroed by the caller) from the bytes of
// one project file, in file order, from the cursor's start. Throws
// std::runtime_error with one of the reader's messages when the file is
// rejected; touches nothing else.
void readProjectTables(ByteCursor& in, ProjectTables& tables);

} // namespace io
