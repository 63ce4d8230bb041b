#pragma once
// A search answered from the index alone: the rows below the folder, in
// scan order, without listing the tree or opening a file. It gives what a
// search gives on the tree as the index last saw it, which may no longer be
// the tree on disk.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "run/filesearch.h"
#include "run/indexchoice.h"
#include "search/tabcriteria.h"

namespace fileindex {
class FactIndex;
struct Row;
} // namespace fileindex

namespace run {

// The index cannot answer for the folder: there is none, it cannot be
// opened, or the folder was never brought up to date in it.
class IndexOnlyRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IndexOnlySearch {
public:
    // Opens the index the choice names, never creating one. Throws
    // IndexOnlyRefused when it cannot answer for folder.
    IndexOnlySearch(const std::string& folder, const IndexChoice& choice);
    ~IndexOnlySearch();
    IndexOnlySearch(const IndexOnlySearch&) = delete;
    IndexOnlySearch& operator=(const IndexOnlySearch&) = delete;

    const std::string& indexFile() const { return m_file; }
    // When the folder, or a folder above it, was last brought up to date.
    std::int64_t refreshedNs() const { return m_refreshedNs; }

    // Calls onListed(count), if given, then onResult(i, path, result) for
    // every row below the folder in scan order, each path the folder as
    // given followed by the part of the row's key below the folder's key. A
    // row that cannot be decoded gives a Failed result that says so.
    //
    // With matching, only the rows those criteria may match are read (and
    // counted), the reader's messages among them: for an output of the
    // matching files and the messages alone. Which rows the others are is
    // then not known, and i counts the rows read.
    void run(const NotingTest& test,
             const std::function<void(int index, const std::string& path, const FileResult&)>& onResult,
             const std::function<void(int count)>& onListed = {},
             const std::optional<search::Criteria>& matching = std::nullopt);

    // run on up to `threads` threads, for an output made of each row's own
    // record: onResult(slot, path, result) on any of them, then done(slot)
    // on the calling thread for the rows of the slot, slot after slot in
    // scan order (fileindex::FactIndex::forEachBelowInParts). A row with
    // the reader's message goes to onMessage(slot, path, message), if given,
    // with the message's bytes as kept (UTF-8), and to onResult only when
    // onMessage returns false. Returns how many rows were read.
    int runInParts(const NotingTest& test, int threads, int inHand,
                   const std::function<void(int slot, const std::string& path, const FileResult&)>& onResult,
                   const std::function<void(int slot)>& done,
                   const std::optional<search::Criteria>& matching = std::nullopt,
                   const std::function<bool(int slot, const std::string& path, std::string_view message)>&
                       onMessage = {});

private:
    FileResult resultOfRow(fileindex::Row* row, const NotingTest& test) const;

    std::string m_folder; // as given
    std::string m_key;    // its key
    std::string m_file;
    std::int64_t m_refreshedNs = 0;
    std::unique_ptr<fileindex::FactIndex> m_index;
};

} // namespace run
