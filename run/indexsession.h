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
#include <optional>
#include <string>
#include <thread>

#include "index/factindex.h"
#include "run/filesearch.h"
#include "run/indexchoice.h"

namespace run {

class SpareDescriptors;

// The database the choice names; empty for Off, or when no cache folder is known.
std::optional<std::string> chosenFile(const IndexChoice& choice);

// The index's rows in scan order (scanorder.h).
fileindex::KeyOrder scanKeyOrder();

// What loading the file gave, as its row holds it.
LoadedFile loadedFrom(fileindex::Row&& row);

class IndexSession {
public:
    IndexSession(const std::string& folder, const IndexChoice& choice);
    ~IndexSession();
    IndexSession(const IndexSession&) = delete;
    IndexSession& operator=(const IndexSession&) = delete;

    // A file's row as prepare found it.
    struct Found {
        bool looked = false; // the index was asked; otherwise searchFile asks it
        std::optional<fileindex::Row> row;
        std::string ord; // the file's order key, when looked
    };

    // searchFile with the index; from any number of threads at once. The
    // file's stamp is taken here unless the scan took it, and its row looked
    // up unless prepare did (found, which the row is taken out of).
    FileResult searchFile(io::ProjectReader& reader, const ListedFile& file, const NotingTest& test,
                          Found* found = nullptr);

    // Whether the scan should take each file's stamp as it lists it: not
    // when there is no row to compare it with, since the reader's own look
    // at the file it opens gives it then.
    bool wantsStamps() const { return m_index != nullptr && m_lookupsWorth; }

    // What a scan on the calling thread should take of each file as it
    // lists it, with rows to compare with: its stamp and its key. Workers
    // that list folders side by side take neither: prepare does, on the
    // worker that searches the files.
    ListingOptions listingOptions();

    // For a run of listed files in scan order, each with its key: their
    // stamps, unless the scan took them, and their rows into found, read in
    // one pass through the index. From any number of threads at once.
    void prepare(std::vector<ListedFile>& files, std::vector<Found>& found);

    // After a search that listed the whole tree and searched every file.
    void finish();

    // Waits until the rows below the folder as the search began are
    // counted, which otherwise goes on while the search runs: a test puts
    // another writer's rows after the count.
    void awaitCount();

private:
    // The lookups, one per worker that needs one. A worker claims a free
    // slot, mostly the one it had before, with one atomic exchange: a lock
    // that every worker took twice per file had them queue on each other.
    struct alignas(64) LookupSlot {
        std::atomic<bool> busy{false};
        std::unique_ptr<fileindex::FactIndex::Lookup> lookup; // made by whoever claims it first
    };
    static constexpr std::size_t lookupSlots = 256;
    // A claimed slot, null when all are busy (more workers than slots).
    LookupSlot* claimSlot();
    void releaseSlot(LookupSlot* slot);
    void warn(const std::string& what);
    // scanOrderKey of the key of a listed file into ord, its folder's part
    // kept from the thread's last call.
    void orderKeyInto(const std::string& local, std::string& ord) const;
    void shedLookups();

    std::uint64_t m_id = 0; // this session among the process's, for orderKeyInto's cache
    std::string m_folder;   // the folder's bytes as given
    IndexChoice m_choice;
    std::unique_ptr<fileindex::FactIndex> m_index;
    std::string m_key; // the folder's key
    std::int64_t m_startedNs = 0;
    std::unique_ptr<LookupSlot[]> m_slots;
    bool m_lookupsWorth = true; // the index had rows below the folder
    // Lookups hold descriptors of their own: once the reader finds none left,
    // they are closed and the files are read instead.
    std::atomic<bool> m_lookupsShed{false};
    std::unique_ptr<SpareDescriptors> m_spare; // while lookups may be held
    std::atomic<std::int64_t> m_read{0}, m_reused{0}, m_stored{0};
    std::atomic<std::int64_t> m_found{0}; // files that had a row, used or not
    // The rows below the folder as the search began, counted on a thread of
    // its own while the search runs: counting them at the end read the
    // whole table while nothing else was left to do. Empty when it could
    // not be counted.
    std::thread m_counter;
    std::optional<std::int64_t> m_rowsBefore; // the counter's, until it is joined
    // FactIndex::othersCommitMark before anything was counted.
    std::optional<std::int64_t> m_markBefore;
    std::atomic<bool> m_warned{false};
};

} // namespace run
