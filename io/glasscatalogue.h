#pragma once

namespace io {

// The catalogue number (0..11) of a medium record's catalogue letter; a
// space takes the file's default catalogue instead.
int glassCatalogue(char letter, int defaultCatalogue);

} // namespace io
