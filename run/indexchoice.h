#pragma once
// Which index a search uses, and what it did with it.

#include <cstdint>
#include <string>

namespace run {

struct IndexReport {
    bool used = false;        // an index was open for the search
    bool upToDate = false;    // every row was written: not read-only, no write failed
    std::int64_t read = 0;    // files read and loaded
    std::int64_t reused = 0;  // files answered from their rows, unopened
    std::int64_t dropped = 0; // rows of files no longer in the tree
    bool lost = false;        // a new index that another run put in place first kept its rows, not these
};

struct IndexChoice {
    enum class Use {
        Default, // the user's cache folder (fileindex::defaultIndexFile)
        Off,     // read every file, touch no index
        File,    // the database in file
    };
    Use use = Use::Default;
    std::string file; // with File: the path's bytes
    // When given, filled at the end of a search that ran to its end.
    IndexReport* report = nullptr;
    // At the end, the index is made ready for searches from it alone
    // (FactIndex::indexForQueries): vxpsearch index.
    bool forQueries = false;
};

} // namespace run
