#pragma once
// The commands of vxpsearch once the command line is parsed. Each returns
// the program's exit status.

#include "cli/options.h"

#include "run/filesearch.h"

namespace cli {

// The match test of the search's tab with its criteria.
run::SystemTest systemTest(const SearchOptions& options);

// Throws UsageError unless folder names a folder.
void requireFolder(const QString& folder);

// Prints the result lines of the search on standard output: 0 when a file
// matched, 1 when none did. Throws UsageError when the folder does not
// exist.
int runSearch(const SearchOptions& options);

// Builds or refreshes the index of each folder and prints what it did: 0
// when every folder's rows were written, 1 otherwise.
int runIndex(const IndexOptions& options);

// Prints the descriptions on standard output: 0 when every file loaded,
// 1 otherwise.
int runDescribe(const DescribeOptions& options);

} // namespace cli
