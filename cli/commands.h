#pragma once
// The commands of vxpsearch once the command line is parsed. Each returns
// the program's exit status.

#include "cli/options.h"

#include "run/filesearch.h"

#include <exception>
#include <string>

namespace cli {

// The match test of the search's tab with its criteria.
run::SystemTest systemTest(const SearchOptions& options);

// What a search that could not go on says (the run's exception): "too many
// open files: the search cannot go on" and the like, without the program's
// name.
std::string failureMessage(const std::exception& e);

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
