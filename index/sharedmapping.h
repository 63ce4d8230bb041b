#pragma once

// One mapping of a database file for every connection of the process that
// reads it, instead of one per connection. A search from the index reads a
// range on several threads, each on a connection of its own: with SQLite's
// own mappings each thread faulted in again the pages another had touched
// (the tree's upper pages above all), and each connection's close unmapped
// its own, one at a time under the process's lock on its address space,
// while the last rows waited to be written.
//
// A connection opened with sharedMappingVfs() (the URI's vfs parameter)
// hands SQLite pages from that mapping where it would map the file itself
// (PRAGMA mmap_size sets how far, as before); everything else is SQLite's
// own file system layer. The mapping is made of the file the connection
// opened, as large as it was then; pages past that are read as without a
// mapping. It lasts while a connection of the file is open, and a few that
// none uses are kept for the next (unmapping costs more than the process's
// end takes to drop them).

namespace fileindex {

// The name of the layer, registered on first use; nothing when SQLite would
// not register it (its own layer is then used).
const char* sharedMappingVfs();

// The files mapped now: in use by a connection, and kept for the next one.
struct SharedMappings {
    int used = 0;
    int kept = 0;
};
SharedMappings sharedMappings();

} // namespace fileindex
