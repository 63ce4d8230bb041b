#include "index/factindex.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "index/factsblob.h"
#include "index/sqlitedb.h"

namespace fileindex {

namespace {

constexpr int busyTimeoutMs = 30000;
constexpr std::size_t queueLimit = 4096; // rows waiting for the writer
constexpr std::size_t batchSize = 512;   // rows per write transaction

const char* const createSchema = R"(
CREATE TABLE files(
  path BLOB PRIMARY KEY,
  device INTEGER NOT NULL, inode INTEGER NOT NULL, size INTEGER NOT NULL,
  mtime INTEGER NOT NULL, ctime INTEGER NOT NULL, written INTEGER NOT NULL, reader INTEGER NOT NULL,
  message BLOB, facts BLOB) WITHOUT ROWID;
CREATE TABLE folders(path BLOB PRIMARY KEY, refreshed INTEGER NOT NULL) WITHOUT ROWID;
)";

// The keys below a folder: from key + "/" up to, not including, key + "0"
// ('0' follows '/').
std::pair<std::string, std::string> below(const std::string& folderKey)
{
    return {folderKey + "/", folderKey + "0"};
}

std::int64_t asInteger(std::uint64_t v)
{
    return std::bit_cast<std::int64_t>(v);
}

std::uint64_t asUnsigned(std::int64_t v)
{
    return std::bit_cast<std::uint64_t>(v);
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
// stays bounded by the workers, whatever the size of the index.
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
    Statement s(c, "SELECT count(*) FROM sqlite_master WHERE name NOT IN ('files', 'folders') "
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

} // namespace

struct FactIndex::Writer {
    Writer(const std::string& uri, int flags) : thread([this, uri, flags] { run(uri, flags); }) {}
    ~Writer()
    {
        {
            std::lock_guard lock(m);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    void run(const std::string& uri, int flags)
    {
        std::unique_ptr<Connection> db;
        std::unique_ptr<Statement> insert;
        try {
            db = std::make_unique<Connection>(uri, flags);
            prepareConnection(*db);
            db->exec("PRAGMA synchronous=NORMAL");
            insert = std::make_unique<Statement>(*db, "INSERT OR REPLACE INTO files(path, device, inode, "
                                                      "size, mtime, ctime, written, message, facts, reader) "
                                                      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
        } catch (const SqliteError& e) {
            fail(e.what());
        }
        std::vector<std::pair<std::string, Row>> batch;
        std::unique_lock lock(m);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !queue.empty(); });
            if (queue.empty())
                return;
            batch.clear();
            while (!queue.empty() && batch.size() < batchSize) {
                batch.push_back(std::move(queue.front()));
                queue.pop_front();
            }
            busy = true;
            lock.unlock();
            space.notify_all();
            if (!failed.load())
                write(*db, *insert, batch);
            lock.lock();
            busy = false;
            idle.notify_all();
        }
    }

    void write(Connection& db, Statement& insert, const std::vector<std::pair<std::string, Row>>& batch)
    {
        try {
            db.exec("BEGIN IMMEDIATE");
            for (const auto& [key, row] : batch) {
                insert.reset();
                insert.bindBlob(1, key);
                insert.bind(2, asInteger(row.stamp.device));
                insert.bind(3, asInteger(row.stamp.inode));
                insert.bind(4, row.stamp.size);
                insert.bind(5, row.stamp.mtimeNs);
                insert.bind(6, row.stamp.ctimeNs);
                insert.bind(7, row.writtenNs);
                insert.bind(10, row.readerUid);
                if (row.message) {
                    insert.bindBlob(8, *row.message);
                    insert.bindNull(9);
                } else {
                    insert.bindNull(8);
                    insert.bindBlob(9, encodeFacts(row.facts));
                }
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

    void fail(const std::string& what)
    {
        std::lock_guard lock(failure);
        if (!failed.exchange(true))
            problem = what;
    }

    std::mutex m;
    std::condition_variable wake, space, idle;
    std::deque<std::pair<std::string, Row>> queue;
    bool stopping = false;
    bool busy = false;
    std::atomic<bool> failed{false};
    std::mutex failure;
    std::optional<std::string> problem;
    bool reported = false;
    std::thread thread;
};

struct FactIndex::Lookup::Parts {
    Parts(const std::string& uri, int flags)
        : db(uri, flags), find(lookupConnection(db), "SELECT device, inode, size, mtime, ctime, written, "
                                                     "message, facts, reader FROM files WHERE path = ?1")
    {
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
    // Lookups run in read transactions of many lookups each: a transaction
    // of its own per lookup would take and give back the log's read lock
    // every time.
    int reads = 0;
};

FactIndex::Lookup::Lookup(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}

FactIndex::Lookup::~Lookup() = default;

namespace {

// The columns device .. facts from `first` on, as a row; empty when its
// facts do not decode.
std::optional<Row> rowAt(const Statement& s, int first)
{
    Row row;
    row.stamp = {asUnsigned(s.integer(first)), asUnsigned(s.integer(first + 1)), s.integer(first + 2),
                 s.integer(first + 3), s.integer(first + 4)};
    row.writtenNs = s.integer(first + 5);
    row.readerUid = static_cast<std::uint32_t>(s.integer(first + 8));
    if (!s.isNull(first + 6)) {
        row.message = s.blob(first + 6);
        return row;
    }
    std::optional<search::Facts> facts = decodeFacts(s.blob(first + 7));
    if (!facts)
        return std::nullopt;
    row.facts = std::move(*facts);
    return row;
}

} // namespace

std::optional<Row> FactIndex::Lookup::find(const std::string& key)
{
    Statement& s = m_parts->find;
    constexpr int readsPerTransaction = 1024;
    try {
        if (m_parts->reads == readsPerTransaction) {
            m_parts->reads = 0;
            m_parts->db.exec("COMMIT");
        }
        if (m_parts->reads++ == 0)
            m_parts->db.exec("BEGIN");
        s.reset();
        s.bindBlob(1, key);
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

FactIndex::FactIndex(std::string file, std::string uri, int flags, bool readOnly)
    : m_file(std::move(file)), m_uri(std::move(uri)), m_flags(flags), m_readOnly(readOnly)
{
    m_db = std::make_unique<Connection>(m_uri, m_flags);
    prepareConnection(*m_db);
    m_db->exec("PRAGMA temp_store=FILE");
    if (!m_readOnly)
        m_db->exec("PRAGMA synchronous=NORMAL");
    if (!m_readOnly)
        m_writer = std::make_unique<Writer>(m_uri, m_flags);
}

FactIndex::~FactIndex()
{
    m_writer.reset(); // writes what is queued
}

namespace {

enum class Opened { Ready, Damaged, Unusable };

// Brings a writable database to this schema, in one transaction so that a
// second process opening it at the same time sees either schema whole.
void useSchema(Connection& c, const std::string& file, std::string& notice)
{
    c.exec("BEGIN IMMEDIATE");
    try {
        const int version = userVersion(c);
        if (version != FactIndex::schemaVersion) {
            if (version != 0 || hasTables(c))
                notice = "index " + file + " was made by another version of vxpsearch; made anew";
            c.exec("DROP TABLE IF EXISTS files; DROP TABLE IF EXISTS folders;");
            c.exec(createSchema);
            c.exec(("PRAGMA user_version=" + std::to_string(FactIndex::schemaVersion)).c_str());
        }
        c.exec("COMMIT");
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

std::unique_ptr<FactIndex> FactIndex::open(const std::string& file, std::string& problem, std::string& notice)
{
    struct stat st {};
    const bool exists = ::stat(file.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        problem = "index " + file + " is not a regular file";
        return nullptr;
    }
    if (!exists && !makeParents(file, problem))
        return nullptr;

    const int writable = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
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
                useWal(c);
                useSchema(c, file, notice);
                return std::unique_ptr<FactIndex>(new FactIndex(file, uri, writable, false));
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
            return std::unique_ptr<FactIndex>(new FactIndex(file, uri, flags, true));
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

std::unique_ptr<FactIndex::Lookup> FactIndex::lookup()
{
    try {
        return std::unique_ptr<Lookup>(new Lookup(std::make_unique<Lookup::Parts>(m_uri, m_flags)));
    } catch (const SqliteError&) {
        return nullptr;
    }
}

void FactIndex::store(std::string key, Row row)
{
    if (!m_writer || m_writer->failed.load())
        return;
    {
        std::unique_lock lock(m_writer->m);
        m_writer->space.wait(lock, [&] { return m_writer->queue.size() < queueLimit; });
        m_writer->queue.emplace_back(std::move(key), std::move(row));
    }
    m_writer->wake.notify_one();
}

std::optional<std::string> FactIndex::flush()
{
    if (!m_writer)
        return std::nullopt;
    std::unique_lock lock(m_writer->m);
    m_writer->idle.wait(lock, [&] { return m_writer->queue.empty() && !m_writer->busy; });
    std::lock_guard failure(m_writer->failure);
    if (!m_writer->problem || m_writer->reported)
        return std::nullopt;
    m_writer->reported = true;
    return m_writer->problem;
}

std::int64_t FactIndex::countBelow(const std::string& folderKey)
{
    const auto [from, to] = below(folderKey);
    Statement s(*m_db, "SELECT count(*) FROM files WHERE path >= ?1 AND path < ?2");
    s.bindBlob(1, from);
    s.bindBlob(2, to);
    return s.step() ? s.integer(0) : 0;
}

std::int64_t
FactIndex::dropBelow(const std::string& folderKey,
                     const std::function<void(const std::function<void(const std::string&)>&)>& listAll)
{
    if (m_readOnly)
        return 0;
    m_db->exec(
        "CREATE TEMP TABLE IF NOT EXISTS listed(path BLOB PRIMARY KEY) WITHOUT ROWID; DELETE FROM listed;");
    {
        // Only the temporary table is written here, so the database's own
        // write lock is not held while the tree is listed.
        Statement add(*m_db, "INSERT OR IGNORE INTO listed(path) VALUES(?1)");
        m_db->exec("BEGIN");
        try {
            listAll([&](const std::string& key) {
                add.reset();
                add.bindBlob(1, key);
                add.step();
            });
            m_db->exec("COMMIT");
        } catch (...) {
            m_db->exec("ROLLBACK");
            throw;
        }
    }
    const auto [from, to] = below(folderKey);
    Statement drop(
        *m_db, "DELETE FROM files WHERE path >= ?1 AND path < ?2 AND path NOT IN (SELECT path FROM listed)");
    drop.bindBlob(1, from);
    drop.bindBlob(2, to);
    drop.step();
    const std::int64_t dropped = sqlite3_changes64(m_db->handle());
    m_db->exec("DELETE FROM listed");
    return dropped;
}

namespace {

int compareByOrder(void* order, int aSize, const void* a, int bSize, const void* b)
{
    return (*static_cast<const KeyOrder*>(order))(
        std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(aSize)),
        std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(bSize)));
}

} // namespace

void FactIndex::forEachBelow(const std::string& folderKey, const KeyOrder& order,
                             const std::function<void(const std::string& key, Row* row)>& onRow)
{
    // A collation applies to text only: the keys are cast to text, byte for
    // byte, for the sort.
    if (const int rc = sqlite3_create_collation_v2(m_db->handle(), "listing", SQLITE_UTF8,
                                                   const_cast<KeyOrder*>(&order), compareByOrder, nullptr);
        rc != SQLITE_OK)
        m_db->fail(rc);
    const auto [from, to] = below(folderKey);
    Statement s(*m_db,
                "SELECT path, device, inode, size, mtime, ctime, written, message, facts, reader FROM files "
                "WHERE path >= ?1 AND path < ?2 ORDER BY CAST(path AS TEXT) COLLATE listing");
    s.bindBlob(1, from);
    s.bindBlob(2, to);
    while (s.step()) {
        std::optional<Row> row = rowAt(s, 1);
        onRow(s.blob(0), row ? &*row : nullptr);
    }
}

void FactIndex::markRefreshed(const std::string& folderKey, std::int64_t startedNs)
{
    if (m_readOnly)
        return;
    Statement s(*m_db, "INSERT OR REPLACE INTO folders(path, refreshed) VALUES(?1, ?2)");
    s.bindBlob(1, folderKey);
    s.bind(2, startedNs);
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
