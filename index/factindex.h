#pragma once

// The index of facts: one row per project file, keyed by its real path
// (indexlocation.h), holding the file's stamp (filestamp.h), when the row was
// written, and either the facts of the loaded system or the reader's message.
// A row is only a claim: the search uses it only for a file whose stamp
// equals the row's and is settled, and reads every other file again.
//
// Concurrency: any number of processes may use one database at once (WAL,
// a busy timeout, small write transactions). In one process, each thread
// that looks rows up has its own Lookup; rows are handed to store, from any
// thread, and one writer thread of the index writes them in batches. Every
// other call is for one thread at a time.
//
// Writers that overlap: each open to write begins a listing, numbered from
// a counter in the database, and what it writes carries that number. The
// listing that began later decides, whatever order the commits come in: a
// row it stored is not replaced by one of a listing begun earlier, and
// once it marks a folder refreshed (endListing), no listing begun earlier
// writes or drops a row below that folder. A slow writer that read a file
// before it was deleted or rewritten thus never brings its old row back.
//
// A new index: when file does not exist, open makes the database in a file
// of its own beside it, without a journal, and complete puts it in file's
// place once every row is in, so that no other process ever sees it half
// made. A search that does not complete (killed, stopped, a failed write)
// leaves only that file of its own, which the next open removes.
//
// Faults: open reports why the database cannot be used. A database of
// another schema version is emptied and used; a damaged one is moved aside
// and made anew. A write that fails (a full disk) ends the writing; what was
// committed stays correct, and flush reports the failure once.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "index/filestamp.h"
#include "search/facts.h"

namespace fileindex {

class Connection;
struct RowFilter;

struct Row {
    FileStamp stamp;
    std::int64_t writtenNs = 0;  // the clock before the file was looked at
    std::uint32_t readerUid = 0; // the effective user that read the file
    // The reader's message, as thrown (Windows-1251), for a file that did
    // not load; empty when it loaded and facts hold its system.
    std::optional<std::string> message;
    search::Facts facts;
};

// The order rows are kept in, that of the listing: the byte string whose
// plain byte order is the order of the keys, for a file's key; and for a
// folder's key the start of every such string of a file below it, followed
// by a byte other than 0xFF. Rows are then written, looked up and listed in
// the order a search visits them, one page after the next.
struct KeyOrder {
    std::string (*ofFile)(std::string_view key) = nullptr;
    std::string (*ofFolder)(std::string_view folderKey) = nullptr;
};

class FactIndex {
public:
    // The schema this program writes (PRAGMA user_version).
    static constexpr int schemaVersion = 7;

    // Opens file, creating it and its folder when missing. Empty, with the
    // reason in problem, when it cannot be used at all; notice tells of a
    // database rebuilt or opened read-only.
    static std::unique_ptr<FactIndex> open(const std::string& file, const KeyOrder& order,
                                           std::string& problem, std::string& notice);
    // For a search from the index alone, which writes nothing: an index of
    // this schema in write-ahead logging opens on one connection, without
    // the writer's thread and connection or a transaction on the schema,
    // and is read only; its connections (forEachBelowInParts's threads')
    // read through one mapping of the file (sharedmapping.h). Any other
    // opens as open() opens it.
    static std::unique_ptr<FactIndex> openToRead(const std::string& file, const KeyOrder& order,
                                                 std::string& problem, std::string& notice);
    ~FactIndex();
    FactIndex(const FactIndex&) = delete;
    FactIndex& operator=(const FactIndex&) = delete;

    const std::string& file() const { return m_file; }
    // Neither file nor folder may be written: rows are read, never stored.
    bool readOnly() const { return m_readOnly; }

    // Point lookups on a connection of its own, for one thread.
    class Lookup {
    public:
        ~Lookup();
        // The row of key, if there is one that decodes.
        std::optional<Row> find(const std::string& key);
        // The same by the key's order key (KeyOrder::ofFile), made by the caller.
        std::optional<Row> findOrdered(const std::string& ord);
        // The rows of several keys by their order keys, given in increasing
        // order (a folder's files as the scan lists them): one pass through
        // the rows from the first to the last, instead of a search of the
        // table per key. onRow(i, row) for each key i that has a row that
        // decodes. False when the rows cannot be read, after any handed
        // over before, or when the keys are not in order.
        bool findRun(const std::vector<std::string_view>& ords,
                     const std::function<void(std::size_t i, Row&& row)>& onRow);

    private:
        friend class FactIndex;
        struct Parts;
        explicit Lookup(std::unique_ptr<Parts> parts);
        std::unique_ptr<Parts> m_parts;
    };
    // Empty when no connection could be made; the search then reads every file.
    std::unique_ptr<Lookup> lookup();

    // Queues a row to be written by the index's writer thread; blocks while
    // the queue is full. Does nothing on a read-only index or after a write
    // failed.
    void store(std::string key, Row row);
    // The same with the key's order key, made by the caller.
    void store(std::string key, std::string ord, Row row);
    // Waits until every row stored so far is committed. The message of the
    // first write that failed, once; empty otherwise.
    std::optional<std::string> flush();

    // A mark of what other connections have committed, taken on the writer's
    // connection, whose own commits do not move it: two marks are equal only
    // when no other connection (another process, or another index open in
    // this one) committed between them. Empty on a read-only index or after
    // a write failed.
    std::optional<std::int64_t> othersCommitMark();

    // The number of the listing this index's writes belong to: taken as it
    // was opened, or 0 (older than any) once it uses another's new index.
    std::int64_t listing() const { return m_listing; }

    // Rows whose key lies below folderKey (a key from folderKey()), and of
    // them only those that meet filter when it is given.
    std::int64_t countBelow(const std::string& folderKey, const RowFilter* filter = nullptr);
    // countBelow on a connection of its own, from any thread: a search counts
    // the rows it may have to drop while it runs. Throws SqliteError.
    std::int64_t countBelowApart(const std::string& folderKey) const;
    // Whether there is any row below folderKey.
    bool anyBelow(const std::string& folderKey);
    // Hands every key of a file below a folder, as listed now, to the callback it is given.
    using ListAll = std::function<void(const std::function<void(const std::string&)>&)>;
    struct Ending {
        bool superseded = false; // a listing begun later had marked the folder or one above it
        std::int64_t dropped = 0;
    };
    // The end of this index's listing of the whole tree below folderKey,
    // begun at startedNs, once every row it stored is flushed. In one write
    // transaction: unless superseded (nothing is written then), the rows
    // below folderKey whose keys listAll does not give are dropped when
    // rowsLeftOver() says there are some, or when a folder below was marked
    // by a listing begun later (its rows then left out make the counts
    // wrong); and the folder is marked refreshed. Rows stored by listings
    // begun later, and rows below folders they marked, are never dropped.
    // rowsLeftOver may be called twice: first before the lock is taken, so
    // that the tree is listed (the keys kept on disk, not in memory) while
    // other writers go on; then inside the transaction, unless it was
    // already listed.
    Ending endListing(const std::string& folderKey, std::int64_t startedNs,
                      const std::function<bool()>& rowsLeftOver, const ListAll& listAll);
    // Every row below folderKey in the index's order, with its key, and of
    // them only those that meet filter when it is given; row is null for one
    // that does not decode. Both are valid during the call only. A row holds
    // its message or facts only: its stamp, writer and time are left out.
    void forEachBelow(const std::string& folderKey,
                      const std::function<void(std::string_view key, Row* row)>& onRow,
                      const RowFilter* filter = nullptr);

    // forEachBelow on several threads, each with a connection of its own.
    // The rows are taken in parts of consecutive keys (cut where the
    // folder's subfolders, and theirs, begin and end). The rows of a part are
    // handed to onRow(slot, key, row), in key order, on one of up to
    // `threads` threads; then done(slot) is called on the calling thread,
    // for part after part in key order. slot (0 to inHand - 1) is the part's
    // place among those in hand at once, free again when done returns. Every
    // thread reads the index as it stood at one moment: when a write is
    // committed while they start, the rows are read as forEachBelow reads
    // them, on the calling thread, one part for all. What onRow, done or the
    // reading throws is thrown here once every thread has stopped.
    void forEachBelowInParts(const std::string& folderKey,
                             const std::function<void(int slot, std::string_view key, Row* row)>& onRow,
                             const std::function<void(int slot)>& done, int threads, int inHand,
                             const RowFilter* filter = nullptr);

    // Makes, when missing, the indexes a search from the index alone looks
    // its rows up in (the reader's messages in key order, and each of the
    // searchcolumns.h indexedColumns by value); every later write keeps
    // them up. Made once for the whole table, they cost less than kept up
    // row by row while it fills.
    void indexForQueries();

    // Records that the whole tree below folderKey was brought up to date as
    // it stood at startedNs, unless a listing begun later marked it;
    // refreshedAt gives the latest such moment for this folder or a folder
    // above it.
    void markRefreshed(const std::string& folderKey, std::int64_t startedNs);
    std::optional<std::int64_t> refreshedAt(const std::string& folderKey);

    // After the last row and mark of a search: a new index made beside file
    // takes file's place, unless another process made file meanwhile: its
    // index is then kept, this one's rows are dropped and lost is set. The
    // index is then used in place, as one that existed. The reason when it
    // could not be put in place (nothing but the destructor may be called
    // then); nothing for an index opened in place.
    std::optional<std::string> complete(bool& lost);

private:
    struct Writer;
    // forEachBelow through the indexes of indexForQueries, when they are
    // there and the filter's lookup selects few rows; false otherwise, before
    // any row is handed over.
    bool lookUpBelow(const std::string& from, const std::string& to, const RowFilter& filter,
                     const std::function<void(std::string_view key, Row* row)>& onRow);
    FactIndex(std::string file, const KeyOrder& order, std::string uri, int flags, bool readOnly,
              std::int64_t listing, std::string filling = {}, int fillingLock = -1);
    // A new index for file, made beside it; empty when it cannot be made so.
    static std::unique_ptr<FactIndex> openNew(const std::string& file, const KeyOrder& order);
    void openConnections();
    // The keys listAll gives, into the temporary table listed.
    void listInto(const ListAll& listAll);
    // Closes every connection; a new index not completed is removed.
    void closeAll();

    std::string m_file;
    KeyOrder m_order;
    std::string m_uri; // how every connection opens it
    int m_flags;
    bool m_readOnly;
    std::int64_t m_listing;
    // The file a new index is made in until complete, and the descriptor
    // that holds its lock (it is abandoned once no process holds that).
    std::string m_filling;
    int m_fillingLock = -1;
    std::unique_ptr<Connection> m_db; // the calling thread's connection
    std::unique_ptr<Writer> m_writer;
};

} // namespace fileindex
