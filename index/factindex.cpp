#include "index/factindex.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "index/factsblob.h"
#include "index/searchcolumns.h"
#include "index/sharedmapping.h"
#include "index/sqlitedb.h"

namespace fileindex {

namespace {

constexpr int busyTimeoutMs = 30000;
constexpr int writable = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
constexpr std::size_t queueLimit = 8192; // rows waiting for the writer
// Rows the writer waits for before it writes them all, in one transaction.
constexpr std::size_t batchSize = 2048;
// How long the writer waits for a batch to fill before it writes what it
// has: a search on one job hands rows over one at a time, and a commit per
// row or two costs more than the rows.
constexpr auto batchWait = std::chrono::milliseconds(200);

// The files table, with the searched columns (searchcolumns.h) right after
// the key, where a scan that tests them finds them soonest. No index of
// them is made with it: rows are written in key order, and an index of a
// value takes them in random order, a page of it changed per row (each such
// index made filling 200,000 rows 4.5 s slower, where the filled table's
// scan with the condition costs a few tens of milliseconds). vxpsearch index
// adds a few once the rows are in (indexForQueries).
//
// stamp holds the file's stamp, when the row was written and the reader's
// user as one value (stampBytes): a first search's one writer thread, which
// the workers wait for, spent a tenth of each row on six more columns.
//
// listings counts the listings begun (one per open of the index to be
// written); each row and each folder's mark carry the number of the
// listing that wrote them, which orders the writers by when they began to
// look, whatever order their commits come in.
std::string createSchema()
{
    std::string sql = "CREATE TABLE files(ord BLOB PRIMARY KEY";
    for (const char* c : searchedColumns)
        sql += std::string(", ") + c + " REAL";
    sql += ",\n"
           "  path BLOB NOT NULL, stamp BLOB NOT NULL, message BLOB, facts BLOB, listing INTEGER NOT NULL)"
           " WITHOUT ROWID;\n"
           "CREATE TABLE folders(path BLOB PRIMARY KEY, refreshed INTEGER NOT NULL, listing INTEGER NOT NULL)"
           " WITHOUT ROWID;\n"
           "CREATE TABLE listings(last INTEGER NOT NULL);\n"
           "INSERT INTO listings VALUES(0);\n";
    return sql;
}

std::string searchedNames()
{
    std::string out;
    for (const char* c : searchedColumns)
        out += std::string(", ") + c;
    return out;
}

// The order keys below a folder: those that start with its own.
std::pair<std::string, std::string> below(const KeyOrder& order, const std::string& folderKey)
{
    std::string from = order.ofFolder(folderKey);
    std::string to = from + '\xff';
    return {std::move(from), std::move(to)};
}

std::int64_t asInteger(std::uint64_t v)
{
    return std::bit_cast<std::int64_t>(v);
}

std::uint64_t asUnsigned(std::int64_t v)
{
    return std::bit_cast<std::uint64_t>(v);
}

// The stamp column's bytes: device, inode, size, modification and change
// times, when the row was written and the reader's user, each as a
// variable-length integer, seven bits a byte from the lowest, the high bit
// set on every byte but a value's last.
struct StampBytes {
    std::array<char, 7 * 10> bytes{};
    std::size_t size = 0;
    std::string_view view() const { return {bytes.data(), size}; }
};

StampBytes stampBytes(const FileStamp& stamp, std::int64_t writtenNs, std::uint32_t readerUid)
{
    StampBytes out;
    const std::uint64_t values[7] = {stamp.device,
                                     stamp.inode,
                                     asUnsigned(stamp.size),
                                     asUnsigned(stamp.mtimeNs),
                                     asUnsigned(stamp.ctimeNs),
                                     asUnsigned(writtenNs),
                                     readerUid};
    for (std::uint64_t v : values) {
        while (v >= 0x80) {
            out.bytes[out.size++] = static_cast<char>((v & 0x7f) | 0x80);
            v >>= 7;
        }
        out.bytes[out.size++] = static_cast<char>(v);
    }
    return out;
}

// The stamp, the time written and the reader's user from the stamp
// column's bytes; false when they are not seven such integers exactly.
bool fromStampBytes(std::string_view bytes, FileStamp& stamp, std::int64_t& writtenNs,
                    std::uint32_t& readerUid)
{
    std::uint64_t values[7] = {};
    std::size_t at = 0;
    for (std::uint64_t& v : values) {
        for (int shift = 0;; shift += 7) {
            if (at >= bytes.size() || shift > 63)
                return false;
            const auto b = static_cast<unsigned char>(bytes[at++]);
            if (shift == 63 && (b & 0x7e) != 0)
                return false; // past 64 bits
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if ((b & 0x80) == 0)
                break;
        }
    }
    if (at != bytes.size() || values[6] > 0xffffffffu)
        return false;
    stamp = {values[0], values[1], asInteger(values[2]), asInteger(values[3]), asInteger(values[4])};
    writtenNs = asInteger(values[5]);
    readerUid = static_cast<std::uint32_t>(values[6]);
    return true;
}

// file: URI of a path, every byte that could end the path escaped.
std::string uriOf(const std::string& file, const char* query)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char ch : file) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += ch;
        }
    }
    if (query)
        uri += query;
    return uri;
}

void prepareConnection(Connection& c)
{
    c.exec(("PRAGMA busy_timeout=" + std::to_string(busyTimeoutMs)).c_str());
}

// A lookup connection per worker: a small page cache each, so that memory
// stays bounded by the workers, whatever the size of the index. Not mapped:
// each connection's mapping counts every page it touches in the process's
// resident size again, some 600 MB for 200,000 rows on 15 workers.
Connection& lookupConnection(Connection& c)
{
    prepareConnection(c);
    c.exec("PRAGMA cache_size=-512");
    return c;
}

int userVersion(const Connection& c)
{
    Statement s(c, "PRAGMA user_version");
    return s.step() ? static_cast<int>(s.integer(0)) : 0;
}

// Tables that are not the index's own.
bool hasForeignTables(const Connection& c)
{
    Statement s(c, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT IN ('files', "
                   "'folders', 'listings') "
                   "AND name NOT LIKE 'sqlite_%'");
    return s.step() && s.integer(0) > 0;
}

bool hasTables(const Connection& c)
{
    Statement s(c, "SELECT count(*) FROM sqlite_master");
    return s.step() && s.integer(0) > 0;
}

std::string errnoText(int error)
{
    return std::strerror(error);
}

// Creates the folders on the way to file's folder.
bool makeParents(const std::string& file, std::string& problem)
{
    for (std::size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1)) {
        const std::string folder = file.substr(0, at);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            problem = "cannot make folder " + folder + ": " + errnoText(errno);
            return false;
        }
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            problem = folder + " is not a folder";
            return false;
        }
    }
    return true;
}

bool isCantOpen(const SqliteError& e)
{
    return e.code == SQLITE_CANTOPEN || e.code == SQLITE_READONLY || e.code == SQLITE_PERM ||
           e.code == SQLITE_AUTH || e.code == SQLITE_IOERR;
}

// New indexes are made in files named after the index and this mark, each
// locked by the process making it for as long as it does (lockFilling).
constexpr const char* fillingMark = ".filling-";

// The files of new indexes this process is making: a look for abandoned
// ones must not open them, since closing a descriptor of a file gives up
// every lock this process holds on it, SQLite's as well.
std::mutex fillingMutex;
std::set<std::string>& fillingFiles()
{
    static std::set<std::string> files;
    return files;
}

void fillingStarted(const std::string& file)
{
    std::lock_guard lock(fillingMutex);
    fillingFiles().insert(file);
}

void fillingEnded(const std::string& file)
{
    std::lock_guard lock(fillingMutex);
    fillingFiles().erase(file);
}

// A lock on the first byte, of the open file rather than the process: SQLite
// locks other bytes (far past it) with locks of the process, which it does
// not touch.
bool lockFilling(int fd)
{
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
}

// The mode SQLite gives a database it creates, under the process's umask
// (read where the kernel shows it: setting it to learn it would race with
// other threads creating files). A new index made beside its place gets it
// too, so that others may read it as before.
mode_t createdMode()
{
    mode_t mask = 022;
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "Umask:", 6) == 0) {
                mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
                break;
            }
        std::fclose(f);
    }
    return 0644 & ~mask;
}

// Removes the files of new indexes of file that no process is making any
// more (killed midway): nobody holds their lock.
void removeAbandoned(const std::string& file)
{
    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    const std::string start = (slash == std::string::npos ? file : file.substr(slash + 1)) + fillingMark;
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return;
    while (const dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, start.c_str(), start.size()) != 0)
            continue;
        const std::string path = (slash == std::string::npos ? "" : folder) + e->d_name;
        {
            std::lock_guard lock(fillingMutex);
            if (fillingFiles().count(path))
                continue;
        }
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        if (lockFilling(fd))
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(d);
}

} // namespace

namespace {

// A row on its way to the writer, its facts already encoded by the thread
// that stored it.
struct Pending {
    std::string key;
    std::string ord;  // its order key
    StampBytes stamp; // with the time written and the reader's user
    std::optional<std::string> message;
    std::string facts;                          // encoded, when there is no message
    std::array<double, searchedCount> searched; // with facts
};

} // namespace

struct FactIndex::Writer {
    // The parameters of a row, numbered from 1 for its first: the first
    // searched column's, and the listing's, the last, after them.
    static constexpr int firstSearched = 6;
    static constexpr int listingParameter = firstSearched + static_cast<int>(searchedCount);
    static constexpr int perRow = listingParameter;
    // Rows written by one statement: a statement's own work (its reset, its
    // start, the table's cursor opened and sought from the root) was a
    // third of a row's cost when each row had one.
    static constexpr std::size_t rowsPerInsert = 32;

    // filling: the database is a new file no other connection sees yet
    // (FactIndex::complete), written without a journal. listing: the
    // number of the listing the rows belong to.
    Writer(const std::string& uri, int flags, bool filling, const KeyOrder& order, std::int64_t listing)
        : order(order), listing(listing), thread([this, uri, flags, filling] { run(uri, flags, filling); })
    {
    }
    ~Writer()
    {
        {
            std::lock_guard lock(m);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    // The statement that writes `rows` rows, the parameters of row r from
    // r * perRow + 1 on.
    static std::string insertSql(bool filling, std::size_t rows)
    {
        // A row stored by a listing that began later is newer than this
        // one's, whenever it was committed: it is kept. A new index is this
        // listing's own until complete, every row in it its own.
        std::string sql = std::string(filling ? "INSERT OR REPLACE" : "INSERT") +
                          " INTO files(path, stamp, message, facts, ord" + searchedNames() +
                          ", listing) VALUES";
        for (std::size_t r = 0; r < rows; ++r) {
            const int at = static_cast<int>(r) * perRow;
            sql += r == 0 ? "(" : ", (";
            for (int p = 1; p <= perRow; ++p)
                sql += (p == 1 ? "?" : ", ?") + std::to_string(at + p);
            sql += ")";
        }
        if (!filling) {
            sql += " ON CONFLICT(ord) DO UPDATE SET path = excluded.path, stamp = excluded.stamp, "
                   "message = excluded.message, facts = excluded.facts, listing = excluded.listing";
            for (const char* c : searchedColumns)
                sql += std::string(", ") + c + " = excluded." + c;
            sql += " WHERE excluded.listing >= files.listing";
        }
        return sql;
    }

    void run(const std::string& uri, int flags, bool filling)
    {
        std::unique_ptr<Statement> insert, insertMany, newer;
        try {
            db = std::make_unique<Connection>(uri, flags);
            prepareConnection(*db);
            db->exec(filling ? "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF"
                             : "PRAGMA synchronous=NORMAL");
            insert = std::make_unique<Statement>(*db, insertSql(filling, 1).c_str());
            insertMany = std::make_unique<Statement>(*db, insertSql(filling, rowsPerInsert).c_str());
            newer = std::make_unique<Statement>(*db, "SELECT path FROM folders WHERE listing > ?1");
        } catch (const SqliteError& e) {
            fail(e.what());
        }
        std::vector<Pending> batch;
        batch.reserve(queueLimit);
        std::unique_lock lock(m);
        queue.reserve(queueLimit);
        ready = true;
        idle.notify_all();
        for (;;) {
            wake.wait(lock, [&] { return stopping || queued > 0; });
            if (queued == 0)
                return;
            wake.wait_for(lock, batchWait, [&] { return stopping || flushing || queued >= batchSize; });
            // The whole queue at once, by a swap: the workers that store rows
            // queue on this lock, and taking the rows out one by one held it
            // for as long as the moves took. The rows written stay in the
            // batch, to be swapped out one by one by the workers that store
            // the next ones: the strings of a row are freed by a worker, not
            // by this thread, which every row waits for.
            batch.swap(queue);
            const std::size_t rows = queued;
            queued = 0;
            busy = true;
            lock.unlock();
            space.notify_all();
            if (!failed.load())
                write(*db, *insert, *insertMany, *newer, batch, rows);
            lock.lock();
            busy = false;
            idle.notify_all();
        }
    }

    // Binds row's values to the parameters from at + 1 on. The bytes stay
    // where the row holds them until the statement is stepped.
    void bindRow(Statement& insert, int at, const Pending& row) const
    {
        insert.bindBlobInPlace(at + 1, row.key);
        insert.bindBlobInPlace(at + 2, row.stamp.view());
        insert.bindBlobInPlace(at + 5, row.ord);
        insert.bind(at + listingParameter, listing);
        if (row.message) {
            insert.bindBlobInPlace(at + 3, *row.message);
            insert.bindNull(at + 4);
            for (std::size_t i = 0; i < searchedCount; ++i)
                insert.bindNull(at + firstSearched + static_cast<int>(i));
        } else {
            insert.bindNull(at + 3);
            insert.bindBlobInPlace(at + 4, row.facts);
            for (std::size_t i = 0; i < searchedCount; ++i)
                insert.bindReal(at + firstSearched + static_cast<int>(i), row.searched[i]);
        }
    }

    // The first `rows` rows of batch, but for those below a folder that a
    // listing begun later has marked refreshed: that listing saw the folder
    // after this one and decided what it holds; a row of a file it did not
    // see, or saw changed, is not to come back. The rows are written in key
    // order, rowsPerInsert to a statement: the statement's cursor then stays
    // on the table's last page, where a scan's rows go, instead of seeking
    // each row from the root among the runs the workers' rows come in. Of
    // two rows of one key the later stays the one kept.
    void write(Connection& db, Statement& insert, Statement& insertMany, Statement& newer,
               const std::vector<Pending>& batch, std::size_t rows)
    {
        try {
            db.exec("BEGIN IMMEDIATE");
            std::vector<std::pair<std::string, std::string>> decided;
            newer.reset();
            newer.bind(1, listing);
            while (newer.step())
                decided.push_back(below(order, std::string(newer.blobView(0))));
            newer.reset();
            kept.clear();
            for (std::size_t i = 0; i < rows; ++i) {
                const Pending& row = batch[i];
                if (std::none_of(decided.begin(), decided.end(), [&](const auto& range) {
                        return row.ord >= range.first && row.ord < range.second;
                    }))
                    kept.push_back(&row);
            }
            std::stable_sort(kept.begin(), kept.end(),
                             [](const Pending* a, const Pending* b) { return a->ord < b->ord; });
            std::size_t i = 0;
            for (; i + rowsPerInsert <= kept.size(); i += rowsPerInsert) {
                insertMany.reset();
                for (std::size_t r = 0; r < rowsPerInsert; ++r)
                    bindRow(insertMany, static_cast<int>(r) * perRow, *kept[i + r]);
                insertMany.step();
            }
            for (; i < kept.size(); ++i) {
                insert.reset();
                bindRow(insert, 0, *kept[i]);
                insert.step();
            }
            db.exec("COMMIT");
        } catch (const SqliteError& e) {
            // Nothing of the batch is kept: each row is whole or absent.
            try {
                db.exec("ROLLBACK");
            } catch (const SqliteError&) {
            }
            fail(e.what());
        }
    }

    // PRAGMA data_version on the writer's connection, between batches: it
    // changes only when another connection commits.
    std::optional<std::int64_t> dataVersion()
    {
        std::unique_lock lock(m);
        idle.wait(lock, [&] { return ready && !busy; });
        if (!db || failed.load())
            return std::nullopt;
        try {
            Statement s(*db, "PRAGMA data_version");
            if (s.step())
                return s.integer(0);
        } catch (const SqliteError&) {
        }
        return std::nullopt;
    }

    void fail(const std::string& what)
    {
        std::lock_guard lock(failure);
        if (!failed.exchange(true))
            problem = what;
    }

    const KeyOrder order;
    const std::int64_t listing;
    // Used by the writer's thread, and by another only with m held while
    // the writer is ready and not busy.
    std::unique_ptr<Connection> db;
    std::mutex m;
    std::condition_variable wake, space, idle;
    // The rows stored, in their order, are the first `queued` of queue (at
    // most queueLimit); the others are rows written before, kept for the
    // room their strings have.
    std::vector<Pending> queue;
    std::size_t queued = 0;
    std::vector<const Pending*> kept; // the writer's: the rows of a batch it writes
    bool ready = false;               // the writer's connection is made, or failed to be
    bool stopping = false;
    bool flushing = false; // someone waits for every row to be written
    bool busy = false;
    std::atomic<bool> failed{false};
    std::mutex failure;
    std::optional<std::string> problem;
    bool reported = false;
    std::thread thread;
};

struct FactIndex::Lookup::Parts {
    Parts(const std::string& uri, int flags, const KeyOrder& order)
        : db(uri, flags),
          find(lookupConnection(db), "SELECT stamp, message, facts FROM files WHERE ord = ?1"),
          run(db, "SELECT ord, stamp, message, facts FROM files "
                  "WHERE ord >= ?1 AND ord <= ?2 ORDER BY ord"),
          order(order)
    {
    }
    // Before `count` more rows are read: the read transaction they are read
    // in, a new one after every readsPerTransaction.
    void beginReads(int count)
    {
        constexpr int readsPerTransaction = 1024;
        if (reads > 0 && reads + count > readsPerTransaction) {
            reads = 0;
            db.exec("COMMIT");
        }
        if (reads == 0)
            db.exec("BEGIN");
        reads += count;
    }
    ~Parts()
    {
        if (reads > 0)
            try {
                db.exec("COMMIT");
            } catch (const SqliteError&) {
            }
    }
    Connection db;
    Statement find;
    Statement run; // the rows from ?1 to ?2, in key order
    KeyOrder order;
    // Lookups run in read transactions of many lookups each: a transaction
    // of its own per lookup would take and give back the log's read lock
    // every time.
    int reads = 0;
};

FactIndex::Lookup::Lookup(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}

FactIndex::Lookup::~Lookup() = default;

namespace {

// A row's message, or its facts decoded, into row; false when they do not
// decode.
bool contentOf(bool hasMessage, std::string_view bytes, Row& row)
{
    if (hasMessage) {
        row.message = std::string(bytes);
        return true;
    }
    std::optional<search::Facts> facts = decodeFacts(bytes);
    if (!facts)
        return false;
    row.facts = std::move(*facts);
    return true;
}

// The columns stamp, message and facts from `first` on, as a row; empty
// when the stamp or the facts do not decode.
std::optional<Row> rowAt(const Statement& s, int first)
{
    Row row;
    if (!fromStampBytes(s.blobView(first), row.stamp, row.writtenNs, row.readerUid))
        return std::nullopt;
    const bool hasMessage = !s.isNull(first + 1);
    if (!contentOf(hasMessage, s.blobView(first + (hasMessage ? 1 : 2)), row))
        return std::nullopt;
    return row;
}

} // namespace

std::optional<Row> FactIndex::Lookup::find(const std::string& key)
{
    return findOrdered(m_parts->order.ofFile(key));
}

std::optional<Row> FactIndex::Lookup::findOrdered(const std::string& ord)
{
    Statement& s = m_parts->find;
    try {
        m_parts->beginReads(1);
        s.reset();
        s.bindBlobInPlace(1, ord);
        std::optional<Row> row;
        if (s.step())
            row = rowAt(s, 0);
        s.reset();
        return row;
    } catch (const SqliteError&) {
        // A row that cannot be read is no row: the file is read instead.
        return std::nullopt;
    }
}

bool FactIndex::Lookup::findRun(const std::vector<std::string_view>& ords,
                                const std::function<void(std::size_t i, Row&& row)>& onRow)
{
    if (ords.empty())
        return true;
    if (!std::is_sorted(ords.begin(), ords.end()))
        return false;
    Statement& s = m_parts->run;
    try {
        m_parts->beginReads(static_cast<int>(ords.size()));
        s.reset();
        s.bindBlobInPlace(1, ords.front());
        s.bindBlobInPlace(2, ords.back());
        std::size_t i = 0;
        while (i < ords.size() && s.step()) {
            const std::string_view ord = s.blobView(0);
            while (i < ords.size() && ords[i] < ord)
                ++i;
            if (i < ords.size() && ords[i] == ord) {
                if (std::optional<Row> row = rowAt(s, 1))
                    onRow(i, std::move(*row));
                ++i;
            }
        }
        s.reset();
    } catch (const SqliteError&) {
        return false;
    }
    return true;
}

FactIndex::FactIndex(std::string file, const KeyOrder& order, std::string uri, int flags, bool readOnly,
                     std::int64_t listing, std::string filling, int fillingLock)
    : m_file(std::move(file)), m_order(order), m_uri(std::move(uri)), m_flags(flags), m_readOnly(readOnly),
      m_listing(listing), m_filling(std::move(filling)), m_fillingLock(fillingLock)
{
    try {
        openConnections();
    } catch (...) {
        closeAll();
        throw;
    }
}

void FactIndex::openConnections()
{
    m_db = std::make_unique<Connection>(m_uri, m_flags);
    prepareConnection(*m_db);
    m_db->exec("PRAGMA temp_store=FILE");
    if (!m_filling.empty())
        m_db->exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF");
    else if (!m_readOnly)
        m_db->exec("PRAGMA synchronous=NORMAL");
    if (!m_readOnly)
        m_writer = std::make_unique<Writer>(m_uri, m_flags, !m_filling.empty(), m_order, m_listing);
}

FactIndex::~FactIndex()
{
    closeAll();
}

void FactIndex::closeAll()
{
    m_writer.reset(); // writes what is queued
    m_db.reset();
    if (m_filling.empty())
        return;
    ::unlink(m_filling.c_str());
    fillingEnded(m_filling);
    ::close(m_fillingLock);
    m_filling.clear();
    m_fillingLock = -1;
}

std::optional<std::string> FactIndex::complete(bool& lost)
{
    lost = false;
    if (m_filling.empty())
        return std::nullopt;
    std::optional<std::string> problem;
    if (m_writer) {
        flush();
        if (m_writer->failed.load())
            problem = "a write failed";
    }
    m_writer.reset();
    m_db.reset();
    if (!problem) {
        // Searches use the index with write-ahead logging, which the file
        // carries from here on. The switch needs no other connection, and
        // closing this one leaves no log beside the file. It writes the
        // file's first page without a journal or a sync, as every page was
        // written: a sync here waited for the whole new file to reach the
        // disk (some 50 ms for 200,000 rows), and an index that a crash
        // leaves damaged is made anew.
        try {
            Connection c(m_uri, m_flags);
            c.exec("PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF");
            Statement mode(c, "PRAGMA journal_mode=WAL");
            if (!mode.step() || mode.blob(0) != "wal")
                problem = "cannot switch it to write-ahead logging";
        } catch (const SqliteError& e) {
            problem = e.what();
        }
    }
    // A link, not a rename: an index that another process made meanwhile,
    // and may be using, is never replaced. A file system without hard links
    // gets a rename that refuses to replace, where it has one.
    if (!problem && ::link(m_filling.c_str(), m_file.c_str()) != 0) {
        int error = errno;
        if (error != EEXIST &&
            ::renameat2(AT_FDCWD, m_filling.c_str(), AT_FDCWD, m_file.c_str(), RENAME_NOREPLACE) == 0)
            error = 0;
        else if (error != EEXIST && errno == EEXIST)
            error = EEXIST;
        if (error == EEXIST)
            lost = true;
        else if (error != 0)
            problem = "cannot put it in place: " + errnoText(error);
    }
    closeAll();
    m_uri = uriOf(m_file, nullptr);
    m_flags = writable;
    // The number came from this index's own file: in another's, what is
    // written from here on yields to every listing of its own.
    if (lost)
        m_listing = 0;
    if (!problem) {
        try {
            openConnections();
        } catch (const SqliteError& e) {
            problem = e.what();
        }
    }
    return problem;
}

namespace {

enum class Opened { Ready, Damaged, Unusable };

// Brings a writable database to this schema, in one transaction so that a
// second process opening it at the same time sees either schema whole, and
// in the same transaction begins a listing: its number.
std::int64_t useSchema(Connection& c, const std::string& file, std::string& notice)
{
    c.exec("PRAGMA synchronous=NORMAL");
    c.exec("BEGIN IMMEDIATE");
    try {
        const int version = userVersion(c);
        if (version != FactIndex::schemaVersion) {
            if (version != 0 || hasTables(c))
                notice = "index " + file + " was made by another version of vxpsearch; made anew";
            c.exec(
                "DROP TABLE IF EXISTS files; DROP TABLE IF EXISTS folders; DROP TABLE IF EXISTS listings;");
            c.exec(createSchema().c_str());
            c.exec(("PRAGMA user_version=" + std::to_string(FactIndex::schemaVersion)).c_str());
        }
        c.exec("UPDATE listings SET last = last + 1");
        std::int64_t listing = 0;
        {
            Statement s(c, "SELECT last FROM listings");
            if (s.step())
                listing = s.integer(0);
        }
        c.exec("COMMIT");
        return listing;
    } catch (...) {
        try {
            c.exec("ROLLBACK");
        } catch (const SqliteError&) {
        }
        throw;
    }
}

// Write-ahead logging lets searches read while another process writes. The
// switch needs the database to itself and does not wait on a busy one, so
// it is retried while a second process opens the new file too.
void useWal(Connection& c)
{
    for (int attempt = 0;; ++attempt) {
        {
            Statement mode(c, "PRAGMA journal_mode");
            if (mode.step() && mode.blob(0) == "wal")
                return;
        }
        try {
            c.exec("PRAGMA journal_mode=WAL");
            return;
        } catch (const SqliteError& e) {
            if (e.code != SQLITE_BUSY || attempt * 10 >= busyTimeoutMs)
                throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool moveAside(const std::string& file, std::string& problem, std::string& notice)
{
    const std::string aside = file + ".damaged";
    if (::rename(file.c_str(), aside.c_str()) != 0) {
        problem = "index " + file + " is damaged and cannot be moved aside: " + errnoText(errno);
        return false;
    }
    ::unlink((file + "-wal").c_str());
    ::unlink((file + "-shm").c_str());
    notice = "index " + file + " was damaged; moved aside to " + aside + " and made anew";
    return true;
}

} // namespace

std::unique_ptr<FactIndex> FactIndex::openNew(const std::string& file, const KeyOrder& order)
{
    // Another process's look for abandoned files may find this one between
    // its making and its lock, and remove it: the lock then holds a file
    // without a name, and a new one is made. Once the name is seen to be the
    // locked file's, nobody removes it.
    std::string filling;
    int fd = -1;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        filling = file + fillingMark + "XXXXXX";
        fd = ::mkostemp(filling.data(), O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        struct stat held {
        }, named{};
        if (::fchmod(fd, createdMode()) != 0 || !lockFilling(fd) || ::fstat(fd, &held) != 0 ||
            ::stat(filling.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
            held.st_ino != named.st_ino) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return nullptr;
    fillingStarted(filling);
    // The file is there: no connection to it may make another in its place.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    const std::string uri = uriOf(filling, nullptr);
    std::int64_t listing = 0;
    try {
        Connection c(uri, flags);
        prepareConnection(c);
        c.exec("PRAGMA page_size=16384; PRAGMA journal_mode=OFF");
        std::string notice;
        listing = useSchema(c, file, notice);
    } catch (const SqliteError&) {
        ::unlink(filling.c_str());
        fillingEnded(filling);
        ::close(fd);
        return nullptr;
    }
    try {
        return std::unique_ptr<FactIndex>(
            new FactIndex(file, order, uri, flags, false, listing, filling, fd));
    } catch (const SqliteError&) {
        return nullptr; // the constructor gave the file up
    }
}

std::unique_ptr<FactIndex> FactIndex::open(const std::string& file, const KeyOrder& order,
                                           std::string& problem, std::string& notice)
{
    struct stat st {};
    const bool exists = ::stat(file.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        problem = "index " + file + " is not a regular file";
        return nullptr;
    }
    if (!exists && !makeParents(file, problem))
        return nullptr;
    removeAbandoned(file);
    // Made whole beside it, without a journal, and put in place at the end;
    // where that cannot be (a folder that may not be written), made in place
    // as before, which says why it cannot.
    if (!exists)
        if (std::unique_ptr<FactIndex> made = openNew(file, order))
            return made;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            const std::string uri = uriOf(file, nullptr);
            Connection c(uri, writable);
            prepareConnection(c);
            if (!c.readOnly() && ::access(file.c_str(), W_OK) == 0) {
                if (hasForeignTables(c)) {
                    problem = file + " is not an index of vxpsearch";
                    return nullptr;
                }
                // Takes effect on a new file only, before its first page.
                c.exec("PRAGMA page_size=16384");
                useWal(c);
                const std::int64_t listing = useSchema(c, file, notice);
                return std::unique_ptr<FactIndex>(new FactIndex(file, order, uri, writable, false, listing));
            }
        } catch (const SqliteError& e) {
            if (e.damaged()) {
                if (attempt == 0 && moveAside(file, problem, notice))
                    continue;
                if (problem.empty())
                    problem = "index " + file + ": " + e.what();
                return nullptr;
            }
            if (!isCantOpen(e)) {
                problem = "index " + file + ": " + e.what();
                return nullptr;
            }
        }
        break;
    }

    // Read only: the file or its folder may not be written. Without a
    // writable folder a WAL database opens only as immutable.
    if (!exists) {
        problem = "index " + file + " cannot be made";
        return nullptr;
    }
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        try {
            const std::string uri = uriOf(file, query);
            const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
            Connection c(uri, flags);
            prepareConnection(c);
            if (userVersion(c) != schemaVersion || hasForeignTables(c)) {
                problem = "index " + file + " is read-only and not of this version of vxpsearch";
                return nullptr;
            }
            notice = "index " + file + " is read-only: it is used but not brought up to date";
            return std::unique_ptr<FactIndex>(new FactIndex(file, order, uri, flags, true, 0));
        } catch (const SqliteError& e) {
            if (e.damaged()) {
                problem = "index " + file + " is read-only and damaged";
                return nullptr;
            }
            problem = "index " + file + ": " + e.what();
        }
    }
    return nullptr;
}

std::unique_ptr<FactIndex> FactIndex::openToRead(const std::string& file, const KeyOrder& order,
                                                 std::string& problem, std::string& notice)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), W_OK) == 0) {
        try {
            // Its connections, one a thread, share one mapping of the file.
            const char* const vfs = sharedMappingVfs();
            const std::string query = vfs ? std::string("?vfs=") + vfs : std::string();
            std::unique_ptr<FactIndex> index(
                new FactIndex(file, order, uriOf(file, vfs ? query.c_str() : nullptr), writable, true, 0));
            Statement mode(*index->m_db, "PRAGMA journal_mode");
            if (userVersion(*index->m_db) == schemaVersion && !hasForeignTables(*index->m_db) &&
                mode.step() && mode.blob(0) == "wal")
                return index;
        } catch (const SqliteError&) {
            // Damaged, perhaps: open() says so, and moves it aside.
        }
    }
    return open(file, order, problem, notice);
}

std::unique_ptr<FactIndex::Lookup> FactIndex::lookup()
{
    try {
        return std::unique_ptr<Lookup>(new Lookup(std::make_unique<Lookup::Parts>(m_uri, m_flags, m_order)));
    } catch (const SqliteError&) {
        return nullptr;
    }
}

void FactIndex::store(std::string key, Row row)
{
    if (!m_writer || m_writer->failed.load())
        return;
    std::string ord = m_order.ofFile(key);
    store(std::move(key), std::move(ord), std::move(row));
}

void FactIndex::store(std::string key, std::string ord, Row row)
{
    if (!m_writer || m_writer->failed.load())
        return;
    // Made here, and swapped into the queue for a row written before, whose
    // strings it frees when it is made again for this thread's next row.
    thread_local Pending pending;
    pending.key = std::move(key);
    pending.ord = std::move(ord);
    pending.stamp = stampBytes(row.stamp, row.writtenNs, row.readerUid);
    pending.message = std::move(row.message);
    if (!pending.message) {
        pending.facts = encodeFacts(row.facts);
        pending.searched = searchedValues(row.facts);
    }
    bool wakeWriter = false;
    {
        Writer& w = *m_writer;
        std::unique_lock lock(w.m);
        w.space.wait(lock, [&] { return w.queued < queueLimit; });
        if (w.queued < w.queue.size())
            std::swap(w.queue[w.queued], pending);
        else
            w.queue.push_back(std::move(pending));
        ++w.queued;
        // The first row starts the writer's wait for a batch; a full batch ends it.
        wakeWriter = w.queued == 1 || w.queued >= batchSize;
    }
    if (wakeWriter)
        m_writer->wake.notify_one();
}

std::optional<std::string> FactIndex::flush()
{
    if (!m_writer)
        return std::nullopt;
    std::unique_lock lock(m_writer->m);
    m_writer->flushing = true;
    m_writer->wake.notify_all();
    m_writer->idle.wait(lock, [&] { return m_writer->queued == 0 && !m_writer->busy; });
    m_writer->flushing = false;
    std::lock_guard failure(m_writer->failure);
    if (!m_writer->problem || m_writer->reported)
        return std::nullopt;
    m_writer->reported = true;
    return m_writer->problem;
}

std::optional<std::int64_t> FactIndex::othersCommitMark()
{
    if (!m_writer)
        return std::nullopt;
    return m_writer->dataVersion();
}

bool FactIndex::anyBelow(const std::string& folderKey)
{
    const auto [from, to] = below(m_order, folderKey);
    Statement s(*m_db, "SELECT 1 FROM files WHERE ord >= ?1 AND ord < ?2 LIMIT 1");
    s.bindBlob(1, from);
    s.bindBlob(2, to);
    return s.step();
}

namespace {

// The rows below a folder, ?1 to ?2, that meet the filter, whose values
// follow from ?3 on.
std::string belowWhere(const RowFilter* filter)
{
    if (!filter)
        return " WHERE ord >= ?1 AND ord < ?2";
    return " WHERE ord >= ?1 AND ord < ?2 AND " + filter->sql;
}

void bindBelow(Statement& s, const std::string& from, const std::string& to, const RowFilter* filter)
{
    s.bindBlob(1, from);
    s.bindBlob(2, to);
    if (filter)
        for (std::size_t i = 0; i < filter->values.size(); ++i)
            s.bindReal(3 + static_cast<int>(i), filter->values[i]);
}

// countBelow on the connection c.
std::int64_t countBelowOn(const Connection& c, const KeyOrder& order, const std::string& folderKey,
                          const RowFilter* filter)
{
    const auto [from, to] = below(order, folderKey);
    Statement s(c, ("SELECT count(*) FROM files" + belowWhere(filter)).c_str());
    bindBelow(s, from, to, filter);
    return s.step() ? s.integer(0) : 0;
}

} // namespace

std::int64_t FactIndex::countBelow(const std::string& folderKey, const RowFilter* filter)
{
    return countBelowOn(*m_db, m_order, folderKey, filter);
}

std::int64_t FactIndex::countBelowApart(const std::string& folderKey) const
{
    Connection c(m_uri, m_flags);
    prepareConnection(c);
    return countBelowOn(c, m_order, folderKey, nullptr);
}

void FactIndex::listInto(const ListAll& listAll)
{
    m_db->exec(
        "CREATE TEMP TABLE IF NOT EXISTS listed(ord BLOB PRIMARY KEY) WITHOUT ROWID; DELETE FROM listed;");
    // Only the temporary table is written here, so the database's own
    // write lock is not held while the tree is listed.
    Statement add(*m_db, "INSERT OR IGNORE INTO listed(ord) VALUES(?1)");
    m_db->exec("BEGIN");
    try {
        listAll([&](const std::string& key) {
            add.reset();
            add.bindBlob(1, m_order.ofFile(key));
            add.step();
        });
        m_db->exec("COMMIT");
    } catch (...) {
        m_db->exec("ROLLBACK");
        throw;
    }
}

FactIndex::Ending FactIndex::endListing(const std::string& folderKey, std::int64_t startedNs,
                                        const std::function<bool()>& rowsLeftOver, const ListAll& listAll)
{
    Ending ending;
    if (m_readOnly)
        return ending;
    // A first answer before the write lock is taken: the tree is listed
    // while other writers go on, and mostly the answer holds.
    bool listed = false;
    if (rowsLeftOver()) {
        listInto(listAll);
        listed = true;
    }
    const auto [from, to] = below(m_order, folderKey);
    for (;;) {
        m_db->exec("BEGIN IMMEDIATE");
        try {
            // The folders that listings begun later marked: one at or above
            // this folder decided it all, one below it its own part.
            std::vector<std::pair<std::string, std::string>> inside;
            {
                Statement newer(*m_db, "SELECT path FROM folders WHERE listing > ?1");
                newer.bind(1, m_listing);
                while (newer.step()) {
                    auto range = below(m_order, std::string(newer.blobView(0)));
                    if (range.first <= from && to <= range.second)
                        ending.superseded = true;
                    else if (range.first < to && from < range.second)
                        inside.push_back(std::move(range));
                }
            }
            if (ending.superseded) {
                m_db->exec("COMMIT");
                break;
            }
            // Rows this listing stored below a folder marked since were
            // left out, so its counts say nothing then.
            const bool drop = listed || !inside.empty() || rowsLeftOver();
            if (drop && !listed) {
                m_db->exec("ROLLBACK");
                listInto(listAll);
                listed = true;
                continue;
            }
            if (drop) {
                // Rows stored by listings begun later are theirs to drop.
                std::string sql =
                    "DELETE FROM files WHERE ord >= ?1 AND ord < ?2 AND listing <= ?3 AND ord NOT "
                    "IN (SELECT ord FROM listed)";
                for (std::size_t i = 0; i < inside.size(); ++i)
                    sql += " AND NOT (ord >= ?" + std::to_string(4 + 2 * i) + " AND ord < ?" +
                           std::to_string(5 + 2 * i) + ")";
                Statement del(*m_db, sql.c_str());
                del.bindBlob(1, from);
                del.bindBlob(2, to);
                del.bind(3, m_listing);
                for (std::size_t i = 0; i < inside.size(); ++i) {
                    del.bindBlob(4 + 2 * static_cast<int>(i), inside[i].first);
                    del.bindBlob(5 + 2 * static_cast<int>(i), inside[i].second);
                }
                del.step();
                ending.dropped = sqlite3_changes64(m_db->handle());
            }
            markRefreshed(folderKey, startedNs);
            m_db->exec("COMMIT");
        } catch (...) {
            try {
                m_db->exec("ROLLBACK");
            } catch (const SqliteError&) {
            }
            throw;
        }
        break;
    }
    if (listed)
        m_db->exec("DELETE FROM listed");
    return ending;
}

namespace {

const char* const messagesIndex = "files_messages";
const char* const unvaluedIndex = "files_unvalued";

// What the rows of unvaluedIndex meet: the rows with facts where an
// indexed column holds no value.
std::string unvalued()
{
    std::string any;
    for (const Searched c : indexedColumns)
        any += (any.empty() ? "" : " OR ") + std::string(searchedColumns[static_cast<std::size_t>(c)]) +
               " IS NULL";
    return "message IS NULL AND (" + any + ")";
}

std::string valueIndex(Searched column)
{
    return std::string("files_") + searchedColumns[static_cast<std::size_t>(column)];
}

// Past this many rows in the range looked up, reading them one by one from
// the index and sorting them costs more than testing every row.
constexpr int lookupLimit = 16384;

// What a search from the index alone reads of a row: its key, path, and
// message or facts; never its stamp, which only a search of the files
// compares (SQLite reads each column it is asked for, 193,000 rows of them
// for a folder of 200,000 files).
const char* const belowColumns = "SELECT ord, path, message, facts FROM files";

// The row of a statement whose columns are those of belowColumns.
void deliver(const Statement& s, const std::function<void(std::string_view key, Row* row)>& onRow)
{
    Row row;
    const bool hasMessage = !s.isNull(2);
    const bool decoded = contentOf(hasMessage, s.blobView(hasMessage ? 2 : 3), row);
    onRow(s.blobView(1), decoded ? &row : nullptr);
}

} // namespace

void FactIndex::indexForQueries()
{
    if (m_readOnly)
        return;
    std::string sql = std::string("CREATE INDEX IF NOT EXISTS ") + messagesIndex +
                      " ON files(ord, path, message) WHERE message IS NOT NULL;";
    sql += std::string("CREATE INDEX IF NOT EXISTS ") + unvaluedIndex + " ON files(ord) WHERE " + unvalued() +
           ";";
    for (const Searched c : indexedColumns)
        sql += "CREATE INDEX IF NOT EXISTS " + valueIndex(c) + " ON files(" +
               searchedColumns[static_cast<std::size_t>(c)] + ");";
    m_db->exec(sql.c_str());
}

namespace {

// The range of a lookup as SQL, its bounds numbered from `first` on.
std::string rangeFrom(const RowFilter::Lookup& lookup, int first)
{
    const char* const column = searchedColumns[static_cast<std::size_t>(lookup.column)];
    std::string range;
    if (lookup.min)
        range += std::string(column) + " >= ?" + std::to_string(first++);
    if (lookup.max)
        range += (range.empty() ? "" : " AND ") + std::string(column) + " <= ?" + std::to_string(first);
    return range;
}

int bindRange(Statement& s, const RowFilter::Lookup& lookup, int first)
{
    for (const std::optional<double>& bound : {lookup.min, lookup.max})
        if (bound)
            s.bindReal(first++, *bound);
    return first;
}

// The rows from ?1 to ?2 without the lookup's value, from the index of the
// rows without a value, in key order (the value's own index holds them too,
// but among the rows with the reader's message, each looked up in the table
// only to be passed over); the filter's values from ?3 on.
std::string noValueSql(const RowFilter& filter)
{
    const char* const column = searchedColumns[static_cast<std::size_t>(filter.lookup->column)];
    return std::string(belowColumns) + " INDEXED BY " + unvaluedIndex + " WHERE ord >= ?1 AND ord < ?2 AND " +
           unvalued() + " AND " + column + " IS NULL AND " + filter.sql + " ORDER BY ord";
}

// The statements of a lookup of the rows a filter selects through the
// indexes of indexForQueries (FactIndex::lookUpBelow), on one connection.
// Made only when those indexes are there and the range looked up holds at
// most lookupLimit rows; throws SqliteError when SQLite will not plan them.
class LookUp {
public:
    // Statements for a filter that make() has accepted on another connection.
    static std::unique_ptr<LookUp> again(const Connection& db, const RowFilter& filter)
    {
        return std::unique_ptr<LookUp>(new LookUp(db, filter));
    }
    static std::unique_ptr<LookUp> make(const Connection& db, const RowFilter& filter)
    {
        const RowFilter::Lookup& lookup = *filter.lookup;
        const std::string index = valueIndex(lookup.column);
        {
            Statement all(db, ("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN ('" +
                               std::string(messagesIndex) + "', '" + unvaluedIndex + "', '" + index + "')")
                                  .c_str());
            if (!all.step() || all.integer(0) != 3)
                return nullptr;
        }
        {
            // Rows with the reader's message have no value in the range.
            Statement count(db, ("SELECT count(*) FROM (SELECT 1 FROM files INDEXED BY " + index + " WHERE " +
                                 rangeFrom(lookup, 1) + " LIMIT " + std::to_string(lookupLimit + 1) + ")")
                                    .c_str());
            bindRange(count, lookup, 1);
            if (!count.step() || count.integer(0) > lookupLimit)
                return nullptr;
        }
        return std::unique_ptr<LookUp>(new LookUp(db, filter));
    }

    // The rows from ?1 to ?2 in key order.
    void run(const std::string& from, const std::string& to,
             const std::function<void(std::string_view key, Row* row)>& onRow)
    {
        for (Statement* s : {&m_messages, &m_inRange, &m_noValue}) {
            s->reset();
            s->bindBlob(1, from);
            s->bindBlob(2, to);
        }
        int at = bindRange(m_inRange, *m_filter.lookup, 3);
        for (const double v : m_filter.values)
            m_inRange.bindReal(at++, v);
        at = 3;
        for (const double v : m_filter.values)
            m_noValue.bindReal(at++, v);
        bool moreMessages = m_messages.step(), moreInRange = m_inRange.step(), moreNoValue = m_noValue.step();
        for (;;) {
            // The stream whose row comes first; no row is in two of them.
            Statement* next = nullptr;
            const auto offer = [&](bool more, Statement& s) {
                if (more && (!next || s.blobView(0) < next->blobView(0)))
                    next = &s;
            };
            offer(moreMessages, m_messages);
            offer(moreInRange, m_inRange);
            offer(moreNoValue, m_noValue);
            if (!next)
                return;
            if (next == &m_messages) {
                Row row;
                row.message = std::string(m_messages.blobView(2));
                onRow(m_messages.blobView(1), &row);
                moreMessages = m_messages.step();
            } else if (next == &m_inRange) {
                deliver(m_inRange, onRow);
                moreInRange = m_inRange.step();
            } else {
                deliver(m_noValue, onRow);
                moreNoValue = m_noValue.step();
            }
        }
    }

private:
    // The rows in the range: their keys from the value's index, those from
    // ?1 to ?2 picked there, and then each looked up in the table in key
    // order (where the table is searched by value, SQLite looks every row of
    // the range up before it compares its key).
    static std::string inRangeSql(const RowFilter& filter)
    {
        const RowFilter::Lookup& lookup = *filter.lookup;
        return std::string(belowColumns) + " WHERE ord IN (SELECT ord FROM files INDEXED BY " +
               valueIndex(lookup.column) + " WHERE " + rangeFrom(lookup, 3) +
               " AND ord >= ?1 AND ord < ?2) AND message IS NULL AND " + filter.sql + " ORDER BY ord";
    }
    // The filter's plain ?s take the numbers after the highest before them.
    LookUp(const Connection& db, const RowFilter& filter)
        : m_filter(filter),
          m_messages(db, ("SELECT ord, path, message FROM files INDEXED BY " + std::string(messagesIndex) +
                          " WHERE message IS NOT NULL AND ord >= ?1 AND ord < ?2 ORDER BY ord")
                             .c_str()),
          m_inRange(db, inRangeSql(filter).c_str()), m_noValue(db, noValueSql(filter).c_str())
    {
    }

    // The rows with the reader's message come in key order from their own
    // index; the three streams in key order are merged.
    const RowFilter& m_filter;
    Statement m_messages, m_inRange, m_noValue;
};

// A lookup whose rows in the value's range are read from the table by their
// keys, read once from the value's index before the parts are
// (KeyedLookUp::keys), instead of for every part, as LookUp::run reads them;
// merged with the rows without the value and the reader's messages of the
// part, as LookUp::run merges them.
class KeyedLookUp {
public:
    // The keys from `from` to `to` in the range of the filter's lookup, in
    // key order; empty when the indexes are missing or the range holds more
    // than lookupLimit rows there, which keeps what is held small.
    static std::optional<std::vector<std::string>> keys(const Connection& db, const RowFilter& filter,
                                                        const std::string& from, const std::string& to)
    {
        if (!indexed(db, filter))
            return std::nullopt;
        const RowFilter::Lookup& lookup = *filter.lookup;
        const std::string index = valueIndex(lookup.column);
        Statement s(db, ("SELECT ord FROM files INDEXED BY " + index + " WHERE " + rangeFrom(lookup, 3) +
                         " AND ord >= ?1 AND ord < ?2 LIMIT " + std::to_string(lookupLimit + 1))
                            .c_str());
        s.bindBlob(1, from);
        s.bindBlob(2, to);
        bindRange(s, lookup, 3);
        std::vector<std::string> keys;
        while (s.step()) {
            if (keys.size() == static_cast<std::size_t>(lookupLimit))
                return std::nullopt;
            keys.emplace_back(s.blobView(0));
        }
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    // Whether the indexes are there and the range holds at least `count` rows
    // from `from` to `to`: a look at those rows' first entries only.
    static bool atLeast(const Connection& db, const RowFilter& filter, const std::string& from,
                        const std::string& to, int count)
    {
        if (!indexed(db, filter))
            return false;
        const RowFilter::Lookup& lookup = *filter.lookup;
        Statement s(db, ("SELECT count(*) FROM (SELECT 1 FROM files INDEXED BY " + valueIndex(lookup.column) +
                         " WHERE " + rangeFrom(lookup, 3) + " AND ord >= ?1 AND ord < ?2 LIMIT " +
                         std::to_string(count) + ")")
                            .c_str());
        s.bindBlob(1, from);
        s.bindBlob(2, to);
        bindRange(s, lookup, 3);
        return s.step() && s.integer(0) >= count;
    }

    KeyedLookUp(const Connection& db, const RowFilter& filter)
        : m_messages(db, ("SELECT ord, path, message FROM files INDEXED BY " + std::string(messagesIndex) +
                          " WHERE message IS NOT NULL AND ord >= ?1 AND ord < ?2 ORDER BY ord")
                             .c_str()),
          m_noValue(db, noValueSql(filter).c_str()), m_inRange(db, inRangeSql(filter).c_str())
    {
        int at = 3;
        for (const double v : filter.values)
            m_noValue.bindReal(at++, v);
        at = 2;
        for (const double v : filter.values)
            m_inRange.bindReal(at++, v);
    }

    // The rows from `from` to `to` in key order: the reader's messages, the
    // rows without the value and, of the rows of keys [first, last), which
    // lie there, those the filter selects.
    void run(const std::string& from, const std::string& to, const std::string* first,
             const std::string* last, const std::function<void(std::string_view key, Row* row)>& onRow)
    {
        for (Statement* s : {&m_messages, &m_noValue}) {
            s->reset();
            s->bindBlob(1, from);
            s->bindBlob(2, to);
        }
        bool moreMessages = m_messages.step(), moreNoValue = m_noValue.step();
        for (;;) {
            // The stream whose row comes first; no row is in two of them.
            const std::string_view message = moreMessages ? m_messages.blobView(0) : std::string_view();
            const std::string_view noValue = moreNoValue ? m_noValue.blobView(0) : std::string_view();
            const bool key = first != last && (!moreMessages || std::string_view(*first) < message) &&
                             (!moreNoValue || std::string_view(*first) < noValue);
            if (key) {
                m_inRange.reset();
                m_inRange.bindBlobInPlace(1, *first++);
                if (m_inRange.step())
                    deliver(m_inRange, onRow);
            } else if (moreMessages && (!moreNoValue || message < noValue)) {
                Row row;
                row.message = std::string(m_messages.blobView(2));
                onRow(m_messages.blobView(1), &row);
                moreMessages = m_messages.step();
            } else if (moreNoValue) {
                deliver(m_noValue, onRow);
                moreNoValue = m_noValue.step();
            } else {
                break;
            }
        }
        m_inRange.reset();
    }

private:
    static bool indexed(const Connection& db, const RowFilter& filter)
    {
        Statement all(db, ("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN ('" +
                           std::string(messagesIndex) + "', '" + unvaluedIndex + "', '" +
                           valueIndex(filter.lookup->column) + "')")
                              .c_str());
        return all.step() && all.integer(0) == 3;
    }

    // The row of the key ?1, if the filter selects it, its values from ?2 on.
    static std::string inRangeSql(const RowFilter& filter)
    {
        return std::string(belowColumns) + " WHERE ord = ?1 AND message IS NULL AND " + filter.sql;
    }

    Statement m_messages, m_noValue, m_inRange;
};

} // namespace

bool FactIndex::lookUpBelow(const std::string& from, const std::string& to, const RowFilter& filter,
                            const std::function<void(std::string_view key, Row* row)>& onRow)
{
    std::unique_ptr<LookUp> lookUp;
    try {
        lookUp = LookUp::make(*m_db, filter);
    } catch (const SqliteError&) {
        return false; // a plan that cannot use the indexes: every row is tested instead
    }
    if (!lookUp)
        return false;
    lookUp->run(from, to, onRow);
    return true;
}

namespace {

// Steps s, whose columns are those of belowColumns, on a thread of its
// own a few batches of rows ahead, while the calling thread decodes the
// rows and hands them to onRow: stepping through the table and decoding
// and testing its rows take about as long each. What the stepping throws
// is thrown here once the rows before it have been handed over; what onRow
// throws stops the stepping.
void readAhead(Statement& s, const std::function<void(std::string_view key, Row* row)>& onRow)
{
    struct Raw {
        std::string path;
        bool hasMessage;
        std::string bytes;
    };
    using Batch = std::vector<Raw>;
    constexpr std::size_t batchRows = 512, batchesAhead = 4;
    std::mutex m;
    std::condition_variable changed;
    std::deque<Batch> ready, spare;
    bool done = false, stop = false;
    std::exception_ptr failure;

    std::thread stepper([&] {
        try {
            Batch batch;
            std::size_t used = 0;
            const auto handOver = [&] {
                batch.resize(used);
                std::unique_lock lock(m);
                ready.push_back(std::move(batch));
                changed.notify_all();
                changed.wait(lock, [&] { return stop || ready.size() < batchesAhead; });
                batch.clear();
                if (!spare.empty()) {
                    batch = std::move(spare.front());
                    spare.pop_front();
                }
                used = 0;
                return !stop;
            };
            while (s.step()) {
                if (used == batch.size())
                    batch.emplace_back();
                Raw& r = batch[used++];
                r.path.assign(s.blobView(1));
                r.hasMessage = !s.isNull(2);
                r.bytes.assign(s.blobView(r.hasMessage ? 2 : 3));
                if (used == batchRows && !handOver())
                    break;
            }
            if (used > 0)
                handOver();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(m);
        done = true;
        changed.notify_all();
    });
    struct Join {
        std::thread& thread;
        std::mutex& m;
        std::condition_variable& changed;
        bool& stop;
        ~Join()
        {
            {
                std::lock_guard lock(m);
                stop = true;
            }
            changed.notify_all();
            thread.join();
        }
    } join{stepper, m, changed, stop};

    for (;;) {
        Batch batch;
        {
            std::unique_lock lock(m);
            changed.wait(lock, [&] { return done || !ready.empty(); });
            if (ready.empty())
                break;
            batch = std::move(ready.front());
            ready.pop_front();
            changed.notify_all();
        }
        for (const Raw& r : batch) {
            Row row;
            const bool decoded = contentOf(r.hasMessage, r.bytes, row);
            onRow(r.path, decoded ? &row : nullptr);
        }
        // Given back with its strings, to be filled again without allocating.
        std::lock_guard lock(m);
        spare.push_back(std::move(batch));
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

void FactIndex::forEachBelow(const std::string& folderKey,
                             const std::function<void(std::string_view key, Row* row)>& onRow,
                             const RowFilter* filter)
{
    // Mapped, the pages are read where the file system keeps them instead
    // of being copied in one by one: a scan touches most of the file, and
    // the lookups a page here and there all over it. As much of it as
    // SQLite maps at most.
    m_db->exec("PRAGMA mmap_size=1099511627776");
    const auto [from, to] = below(m_order, folderKey);
    if (filter && filter->lookup && lookUpBelow(from, to, *filter, onRow))
        return;
    const std::string sql = belowColumns + belowWhere(filter) + " ORDER BY ord";
    Statement s(*m_db, sql.c_str());
    bindBelow(s, from, to, filter);
    readAhead(s, onRow);
}

namespace {

// Where the rows from `from` to `to` below folderKey may be cut into parts
// of consecutive keys: the first and the end of each subfolder's keys, and
// of its subfolders' down to `depth` levels, found by a lookup of the first
// row past each, at most `budget` lookups in all. Cuts are only places in
// the order of the keys: any of them gives every row to exactly one part.
void cutsBelow(Statement& first, const KeyOrder& order, const std::string& from, const std::string& to,
               const std::string& folderKey, int depth, int& budget, std::vector<std::string>& cuts)
{
    const std::string prefix = folderKey + '/';
    // Past the files of the folder itself at once, where they come before
    // its subfolders: the keys of its subfolders' files then start with a
    // mark above the one that starts the keys of its own.
    const std::string own = order.ofFolder(folderKey);
    const std::string ofFile = order.ofFile(prefix + 'x'), ofChild = order.ofFolder(prefix + 'x');
    std::string subfolders;
    if (ofFile.size() > own.size() && ofChild.size() > own.size() &&
        ofFile.compare(0, own.size(), own) == 0 && ofChild.compare(0, own.size(), own) == 0 &&
        static_cast<unsigned char>(ofFile[own.size()]) < static_cast<unsigned char>(ofChild[own.size()]))
        subfolders = own + ofChild[own.size()];
    std::string at = from;
    while (budget-- > 0) {
        first.reset();
        first.bindBlob(1, at);
        first.bindBlob(2, to);
        if (!first.step())
            return;
        const std::string_view path = first.blobView(1);
        if (path.substr(0, prefix.size()) != prefix)
            return;
        const std::size_t slash = path.find('/', prefix.size());
        if (slash == std::string_view::npos) {
            // A file of the folder itself: the next key after it, or the
            // first a subfolder's file may have.
            at = first.blob(0);
            at += '\0';
            if (at < subfolders)
                at = subfolders;
            continue;
        }
        const std::string child(path.substr(0, slash));
        std::string start = order.ofFolder(child);
        std::string end = start + '\xff';
        if (start < at)
            start = at;
        if (end > to)
            end = to;
        if (end <= start) {
            at = first.blob(0);
            at += '\0';
            continue;
        }
        if (cuts.empty() || cuts.back() < start)
            cuts.push_back(start);
        if (depth > 1)
            cutsBelow(first, order, start, end, child, depth - 1, budget, cuts);
        if (cuts.back() < end)
            cuts.push_back(end);
        at = std::move(end);
    }
}

} // namespace

void FactIndex::forEachBelowInParts(
    const std::string& folderKey, const std::function<void(int slot, std::string_view key, Row* row)>& onRow,
    const std::function<void(int slot)>& done, int threads, int inHand, const RowFilter* filter)
{
    m_db->exec("PRAGMA mmap_size=1099511627776");
    const auto [from, to] = below(m_order, folderKey);
    // On the calling thread, in parts of a fixed number of rows, so that
    // what the caller keeps of a part stays small.
    const auto alone = [&] {
        constexpr int partRows = 1024;
        int rows = 0;
        forEachBelow(
            folderKey,
            [&](std::string_view key, Row* row) {
                onRow(0, key, row);
                if (++rows == partRows) {
                    rows = 0;
                    done(0);
                }
            },
            filter);
        if (rows > 0)
            done(0);
    };
    // Before anything the threads are to share is read: the keys below must
    // be those of the index the threads read.
    const auto dataVersion = [&] {
        Statement s(*m_db, "PRAGMA data_version");
        return s.step() ? s.integer(0) : -1;
    }();
    // The rows of a lookup (at most lookupLimit and the reader's messages)
    // are worth a few threads, those of a whole scan a few more: each thread
    // costs its start, its connection and the pages it maps, some tenths of
    // a millisecond. Measured on 200,000 rows, side by side: 6 threads for
    // the selective search 13.2 ms against 14.4 ms on 4 (8 no faster than
    // 6), 12 for every criterion off 42 ms against 46 ms on 8.
    const bool lookable = filter && filter->lookup;
    const int asked = threads, askedInHand = inHand;
    constexpr int lookupThreads = 6, scanThreads = 12;
    threads = std::min(asked, lookable ? lookupThreads : scanThreads);
    std::mutex m;
    std::condition_variable changed;
    int started = 0;   // threads that hold their read transaction
    int handed = 0;    // parts taken by a thread
    int written = 0;   // parts given to done
    bool stop = false; // an error, or a write while the threads started
    bool go = false;   // every thread reads the same moment
    // Each part's state: read on, its rows so far ready to be written (a
    // part of many rows is written in pieces, so that what its slot holds
    // stays small), or read to its end.
    enum State : char { Reading, Piece, Finished };
    std::vector<State> state; // set before the threads go
    std::optional<std::vector<std::string>> keys;
    std::vector<std::string> cuts{from};
    // Where each part's keys begin in *keys, and their end.
    std::vector<std::size_t> keysFrom{0};
    bool lookUp = false; // the parts are looked up as LookUp::run does
    bool keyed = false;  // the parts are cut by keys, and read by them
    int parts = 0;       // set before the threads go
    struct Stopped {};   // the reading of a part given up
    std::exception_ptr failure;
    const auto fail = [&](std::exception_ptr e) {
        std::lock_guard lock(m);
        if (!failure)
            failure = e;
        stop = true;
        changed.notify_all();
    };

    const auto work = [&] {
        try {
            Connection db(m_uri, m_flags);
            lookupConnection(db);
            db.exec("PRAGMA mmap_size=1099511627776");
            // A read transaction from here on: the index as it stands now.
            db.exec("BEGIN");
            {
                Statement s(db, "SELECT 1 FROM files LIMIT 1");
                s.step();
            }
            std::unique_ptr<KeyedLookUp> byKeys =
                keyed ? std::make_unique<KeyedLookUp>(db, *filter) : nullptr;
            std::unique_ptr<LookUp> lookups = lookUp ? LookUp::again(db, *filter) : nullptr;
            std::unique_ptr<Statement> scan;
            if (!byKeys && !lookups) {
                scan = std::make_unique<Statement>(
                    db, (belowColumns + belowWhere(filter) + " ORDER BY ord").c_str());
            }
            {
                std::unique_lock lock(m);
                ++started;
                changed.notify_all();
                changed.wait(lock, [&] { return go || stop; });
            }
            for (;;) {
                int part = 0;
                {
                    std::unique_lock lock(m);
                    changed.wait(lock, [&] { return stop || handed >= parts || handed < written + inHand; });
                    if (stop || handed >= parts)
                        break;
                    part = handed++;
                }
                const int slot = part % inHand;
                // The part whose turn it is to be written is written in
                // pieces of pieceRows rows while its next rows are read; a
                // part ahead is held whole up to holdRows rows, then waits
                // for its turn. What a slot holds stays bounded.
                constexpr int pieceRows = 1024, holdRows = 8192;
                int rows = 0;
                const auto mine = [&](std::string_view key, Row* row) {
                    onRow(slot, key, row);
                    if (++rows % pieceRows != 0)
                        return;
                    std::unique_lock lock(m);
                    if (rows >= holdRows)
                        changed.wait(lock, [&] { return stop || written == part; });
                    if (!stop && written == part) {
                        rows = 0;
                        state[static_cast<std::size_t>(part)] = Piece;
                        changed.notify_all();
                        changed.wait(lock,
                                     [&] { return stop || state[static_cast<std::size_t>(part)] != Piece; });
                    }
                    if (stop)
                        throw Stopped{};
                };
                const std::string& partFrom = cuts[static_cast<std::size_t>(part)];
                const std::string& partTo = cuts[static_cast<std::size_t>(part) + 1];
                if (byKeys) {
                    const std::string* const k = keys->data();
                    byKeys->run(partFrom, partTo, k + keysFrom[static_cast<std::size_t>(part)],
                                k + keysFrom[static_cast<std::size_t>(part) + 1], mine);
                } else if (lookups) {
                    lookups->run(partFrom, partTo, mine);
                } else {
                    scan->reset();
                    bindBelow(*scan, partFrom, partTo, filter);
                    while (scan->step())
                        deliver(*scan, mine);
                }
                std::lock_guard lock(m);
                state[static_cast<std::size_t>(part)] = Finished;
                changed.notify_all();
            }
            db.exec("COMMIT");
        } catch (const Stopped&) {
            // Another thread failed, or the writing did.
        } catch (...) {
            fail(std::current_exception());
        }
    };

    // The threads are started by one of their own, so that the calling
    // thread reads on meanwhile.
    std::vector<std::thread> pool; // with m held until the starter is joined
    std::thread starter;
    bool starting = false; // the starter may start more
    const auto joinAll = [&] {
        {
            std::lock_guard lock(m);
            stop = true;
        }
        changed.notify_all();
        if (starter.joinable())
            starter.join();
        for (std::thread& t : pool)
            t.join();
        pool.clear();
    };
    const auto spawn = [&] {
        // Room made here: the starter's own adds then throw nothing but the
        // want of a thread, which it takes as fewer threads.
        pool.reserve(static_cast<std::size_t>(threads));
        starting = true;
        const auto startAll = [&, count = threads] {
            for (int t = 0; t < count; ++t) {
                std::lock_guard lock(m);
                if (stop)
                    break;
                try {
                    pool.emplace_back(work);
                } catch (const std::system_error&) {
                    break; // fewer threads than asked for: those there are do the work
                }
            }
            std::lock_guard lock(m);
            starting = false;
            changed.notify_all();
        };
        try {
            starter = std::thread(startAll);
        } catch (const std::system_error&) {
            startAll();
        }
        // The calling thread waits for the starter's threads to exist before
        // it reads on: a new thread was most often put on the calling
        // thread's processor and ran only once that one waited, so the
        // threads' connections were made after the keys were read instead of
        // meanwhile (a timed build: the starter ran 1.1 ms in, just after
        // the keys were sorted, in most runs).
        std::unique_lock lock(m);
        changed.wait(lock, [&] { return !starting; });
    };
    // A lookup whose range holds keys enough is cut into parts of as many of
    // them each, eight parts a thread (the rows without the value and the
    // reader's messages lie among them alike in any tree of many files).
    // Else parts enough for the threads to share the work evenly where the
    // subfolders differ in size.
    // The threads start while the keys are read when the range surely holds
    // keys enough: their connections take about as long. A range of fewer
    // keys may be one of a few hundred rows, better read without threads:
    // its rows are counted first (below).
    // Parts ahead of the one being written are held in slots, eight a thread
    // (a lookup's parts, all of them): with four, the threads waited for
    // slots whenever the calling thread lost its processor for a while (a
    // trace at load 12: parts read by 4.1 ms written by 7.4 ms, the readers
    // idle from part 27 on, 24 ahead of the last written).
    constexpr int slotsAThread = 8;
    inHand = std::min(askedInHand, slotsAThread * threads);
    constexpr int earlyKeys = 256;
    const bool early = lookable && threads >= 2 && inHand >= 1 && [&] {
        try {
            return KeyedLookUp::atLeast(*m_db, *filter, from, to, std::max(8 * threads, earlyKeys));
        } catch (const SqliteError&) {
            return false;
        }
    }();
    if (early) {
        keyed = true;
        spawn();
    }
    if (lookable) {
        try {
            keys = KeyedLookUp::keys(*m_db, *filter, from, to);
        } catch (const SqliteError&) {
            keys.reset(); // a plan that cannot use the indexes
        }
        if (keys && keys->size() < 8 * static_cast<std::size_t>(threads))
            keys.reset();
    }
    if (early && !keys) {
        // More keys than are held, or fewer now: the threads started for
        // them stop, and start again for parts cut otherwise.
        joinAll();
        keyed = false;
        stop = false;
        started = 0;
        failure = nullptr;
    }
    if (keys) {
        const std::size_t n = keys->size(), count = 8 * static_cast<std::size_t>(threads);
        for (std::size_t k = 1; k < count; ++k) {
            keysFrom.push_back(k * n / count);
            cuts.push_back((*keys)[keysFrom.back()]);
        }
        keysFrom.push_back(n);
    } else {
        Statement first(*m_db,
                        "SELECT ord, path FROM files WHERE ord >= ?1 AND ord < ?2 ORDER BY ord LIMIT 1");
        int budget = 1024;
        for (int depth = 1; depth <= 3; ++depth) {
            cuts.resize(1);
            int left = budget;
            cutsBelow(first, m_order, from, to, folderKey, depth, left, cuts);
            if (static_cast<int>(cuts.size()) > 4 * threads || left <= 0)
                break;
        }
        lookUp = [&] {
            if (!lookable)
                return false;
            try {
                return LookUp::make(*m_db, *filter) != nullptr;
            } catch (const SqliteError&) {
                return false;
            }
        }();
        threads = std::min(asked, lookUp ? lookupThreads : scanThreads);
        if (lookUp && cuts.size() > 8 * static_cast<std::size_t>(threads)) {
            // Rows looked up are few, and each part reads the keys of the
            // whole range of values again: eight parts a thread, enough to
            // even out parts of unlike sizes (with two a thread, a trace
            // showed the four threads ending 12 to 20 ms into a 21 ms read).
            const std::size_t every = (cuts.size() + 8 * threads - 1) / (8 * threads);
            std::vector<std::string> fewer;
            for (std::size_t k = 0; k < cuts.size(); k += every)
                fewer.push_back(std::move(cuts[k]));
            cuts = std::move(fewer);
        }
    }
    if (cuts.back() < to)
        cuts.push_back(to);
    parts = static_cast<int>(cuts.size()) - 1;
    state.assign(static_cast<std::size_t>(parts), Reading);
    if (!keyed) {
        threads = std::min(threads, parts);
        // Each thread's start, connection and mapping cost about what
        // reading a few hundred rows does: a range of a few thousand rows is
        // read on a thread a thousand rows, one of a few hundred on the
        // calling thread alone (perf stat, a whole run: a folder of 519 rows
        // 4.6 ms alone against 5.6 ms on threads, one of 2,932 rows 6.7 ms on
        // 4 threads against 10.5 ms on 12). Counted up to fewRows only, so
        // that a large range costs no more than a look at its first rows.
        constexpr int fewRows = 4096, rowsAThread = 1024;
        if (threads >= 2) {
            Statement count(
                *m_db, "SELECT count(*) FROM (SELECT 1 FROM files WHERE ord >= ?1 AND ord < ?2 LIMIT ?3)");
            count.bindBlob(1, from);
            count.bindBlob(2, to);
            count.bind(3, fewRows);
            const std::int64_t rows = count.step() ? count.integer(0) : fewRows;
            if (rows < fewRows)
                threads = std::min<int>(threads, static_cast<int>((rows + rowsAThread - 1) / rowsAThread));
        }
        inHand = std::min(askedInHand, slotsAThread * threads);
        if (threads < 2 || inHand < 1) {
            alone();
            return;
        }
        keyed = keys.has_value();
        spawn();
    }

    bool same = false;
    {
        std::unique_lock lock(m);
        changed.wait(lock, [&] { return stop || (!starting && started == static_cast<int>(pool.size())); });
    }
    try {
        same = !pool.empty() && dataVersion >= 0 && [&] {
            Statement s(*m_db, "PRAGMA data_version");
            return s.step() && s.integer(0) == dataVersion;
        }();
    } catch (const SqliteError&) {
        same = false;
    }
    {
        std::lock_guard lock(m);
        if (same && !stop)
            go = true;
        else
            stop = true;
    }
    changed.notify_all();
    if (!go) {
        joinAll();
        // A write came between the threads' reads, or no thread could start.
        // A failure of a thread before it read a row is not the reading's:
        // the calling thread's connection tries again.
        alone();
        return;
    }
    try {
        for (int part = 0; part < parts;) {
            State now = Reading;
            {
                std::unique_lock lock(m);
                changed.wait(lock,
                             [&] { return failure || state[static_cast<std::size_t>(part)] != Reading; });
                if (failure)
                    break;
                now = state[static_cast<std::size_t>(part)];
            }
            done(part % inHand);
            std::lock_guard lock(m);
            if (now == Piece)
                state[static_cast<std::size_t>(part)] = Reading;
            else
                ++written, ++part;
            changed.notify_all();
        }
    } catch (...) {
        joinAll();
        throw;
    }
    joinAll();
    if (failure)
        std::rethrow_exception(failure);
}

void FactIndex::markRefreshed(const std::string& folderKey, std::int64_t startedNs)
{
    if (m_readOnly)
        return;
    // A mark of a listing begun later stays.
    Statement s(*m_db,
                "INSERT INTO folders(path, refreshed, listing) VALUES(?1, ?2, ?3) ON CONFLICT(path) DO "
                "UPDATE SET refreshed = excluded.refreshed, listing = excluded.listing WHERE "
                "excluded.listing >= folders.listing");
    s.bindBlob(1, folderKey);
    s.bind(2, startedNs);
    s.bind(3, m_listing);
    s.step();
}

std::optional<std::int64_t> FactIndex::refreshedAt(const std::string& folderKey)
{
    Statement s(*m_db, "SELECT refreshed FROM folders WHERE path = ?1");
    std::optional<std::int64_t> latest;
    std::string key = folderKey;
    for (;;) {
        s.reset();
        s.bindBlob(1, key);
        if (s.step() && (!latest || s.integer(0) > *latest))
            latest = s.integer(0);
        if (key.empty())
            break;
        key.erase(key.rfind('/') == std::string::npos ? 0 : key.rfind('/'));
    }
    return latest;
}

} // namespace fileindex
