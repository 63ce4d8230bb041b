#pragma once
// One search's use of the index: each listed file whose stamp equals its
// row's, settled, is answered from the row without being opened; every
// other file is read and its row replaced. At the end of a search that
// listed the whole tree, the rows of files no longer in it are dropped.
//
// Anything the index cannot do (no cache folder, a read-only or damaged
// database, a full disk) leaves the search reading the files, with one
// warning on standard error.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "index/factindex.h"
#include "run/filesearch.h"
#include "run/indexchoice.h"

namespace run {

class SpareDescriptors;

// The database the choice names; empty for Off, or when no cache folder is known.
std::optional<std::string> chosenFile(const IndexChoice& choice);

// What loading the file gave, as its row holds it.
LoadedFile loadedFrom(fileindex::Row&& row);

class IndexSession {
public:
    IndexSession(const std::string& folder, const IndexChoice& choice);
    ~IndexSession();
    IndexSession(const IndexSession&) = delete;
    IndexSession& operator=(const IndexSession&) = delete;

    // searchFile with the index; from any number of threads at once.
    FileResult searchFile(io::ProjectReader& reader, const std::string& path, const NotingTest& test);

    // After a search that listed the whole tree and searched every file.
    void finish();

private:
    std::unique_ptr<fileindex::FactIndex::Lookup> takeLookup();
    void giveBack(std::unique_ptr<fileindex::FactIndex::Lookup> lookup);
    void warn(const std::string& what);
    void shedLookups();

    std::string m_folder; // the folder's bytes as given
    IndexChoice m_choice;
    std::unique_ptr<fileindex::FactIndex> m_index;
    std::string m_key; // the folder's key
    std::int64_t m_startedNs = 0;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<fileindex::FactIndex::Lookup>> m_lookups; // idle ones, guarded by m_mutex
    // Lookups hold descriptors of their own: once the reader finds none left,
    // the files are read instead. Guarded by m_mutex.
    bool m_lookupsShed = false;
    std::unique_ptr<SpareDescriptors> m_spare; // while lookups may be held
    std::atomic<std::int64_t> m_read{0}, m_reused{0}, m_stored{0};
    std::atomic<bool> m_warned{false};
};

} // namespace run
