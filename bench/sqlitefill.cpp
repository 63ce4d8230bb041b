// vxp-sqlite-fill: what SQLite alone takes to fill a table shaped like the
// index's files table, rows in key order, without any search around it.
// It gives the floor of a first search's writer thread and how that floor
// moves with the row's size and the way the file is written.
//
//   vxp-sqlite-fill [--rows N] [--journal wal|off] [--sync normal|off]
//                   [--batch ROWS] [--cache KIB] [--page BYTES] [--key BYTES] [--path BYTES]
//                   [--facts BYTES] [--reals N] [--real-type TYPE] [--replace 0|1]
//                   [--rowid 0|1] [--multi ROWS] [--null-reals 0|1] [--streams N]
//                   [--sort 0|1] [--stamp BYTES] FILE
//
// --multi: rows per INSERT statement (a VALUES list of that many rows).
// --null-reals: the REAL columns bound as NULL, as a row without values.
// --streams: each transaction's rows come as N runs of consecutive keys
// dealt out in turn, as rows come from N workers that each took a run of
// the listing's files; 1 (the default) is plain key order.
// --sort: each transaction's rows are put in key order first, on the clock.
// --stamp: the bytes of the one column that holds a row's stamp (35, about
// the index's own, by default); 0 for the seven integer columns it had.
//
// FILE is removed first. Prints the seconds spent inserting and committing
// (the open and the final close with its checkpoint each on their own) and
// the file's size.

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

void check(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "vxp-sqlite-fill: %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

void exec(sqlite3* db, const std::string& sql)
{
    check(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// A key of `bytes` bytes whose order is that of i, made of a shared start
// (the folders) and a unique end, like a scan order key.
std::string keyOf(long i, std::size_t bytes)
{
    char end[32];
    std::snprintf(end, sizeof end, "%012ld", i);
    std::string key(bytes > 12 ? bytes - 12 : 0, 'k');
    for (std::size_t j = 0; j < key.size(); j += 7)
        key[j] = '\x02';
    return key + end;
}

} // namespace

int main(int argc, char** argv)
{
    long rows = 200000, batch = 2048, cacheKib = 2000, page = 16384;
    std::size_t keyBytes = 146, pathBytes = 64, factsBytes = 207;
    int reals = 17;
    bool replace = true, rowid = false, nullReals = false, sortBatch = false;
    long multi = 1, streams = 1;
    std::size_t stampBytes = 35;
    std::string realType = "REAL";
    std::string journal = "wal", sync = "normal", file;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto next = [&] {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vxp-sqlite-fill: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return std::string(argv[++i]);
        };
        if (a == "--rows")
            rows = std::stol(next());
        else if (a == "--journal")
            journal = next();
        else if (a == "--sync")
            sync = next();
        else if (a == "--batch")
            batch = std::stol(next());
        else if (a == "--cache")
            cacheKib = std::stol(next());
        else if (a == "--key")
            keyBytes = std::stoul(next());
        else if (a == "--path")
            pathBytes = std::stoul(next());
        else if (a == "--facts")
            factsBytes = std::stoul(next());
        else if (a == "--reals")
            reals = std::stoi(next());
        else if (a == "--real-type")
            realType = next();
        else if (a == "--page")
            page = std::stol(next());
        else if (a == "--rowid")
            rowid = next() == "1";
        else if (a == "--multi")
            multi = std::max(1L, std::stol(next()));
        else if (a == "--streams")
            streams = std::max(1L, std::stol(next()));
        else if (a == "--stamp")
            stampBytes = std::stoul(next());
        else if (a == "--sort")
            sortBatch = next() == "1";
        else if (a == "--null-reals")
            nullReals = next() == "1";
        else if (a == "--replace")
            replace = next() == "1";
        else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "vxp-sqlite-fill: unknown option %s\n", a.c_str());
            return 2;
        } else
            file = a;
    }
    if (file.empty()) {
        std::fprintf(stderr, "usage: vxp-sqlite-fill [options] FILE\n");
        return 2;
    }
    for (const char* suffix : {"", "-wal", "-shm"})
        ::unlink((file + suffix).c_str());

    auto t0 = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    check(db,
          sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                          nullptr),
          "open");
    exec(db, "PRAGMA page_size=" + std::to_string(page));
    exec(db, "PRAGMA journal_mode=" + journal);
    exec(db, "PRAGMA synchronous=" + sync);
    exec(db, "PRAGMA cache_size=-" + std::to_string(cacheKib));
    std::string create = rowid ? "CREATE TABLE files(ord BLOB" : "CREATE TABLE files(ord BLOB PRIMARY KEY";
    for (int r = 0; r < reals; ++r)
        create += ", r" + std::to_string(r) + " " + realType;
    create += stampBytes > 0
                  ? ", path BLOB, stamp BLOB, message BLOB, facts BLOB)"
                  : ", path BLOB, device INTEGER, inode INTEGER, size INTEGER, mtime INTEGER, ctime "
                    "INTEGER, written INTEGER, reader INTEGER, message BLOB, facts BLOB)";
    if (!rowid)
        create += " WITHOUT ROWID";
    // Each row's parameters numbered on from the last row's.
    const int perRow = 1 + reals + (stampBytes > 0 ? 4 : 10);
    const auto insertOf = [&](long count) {
        std::string sql = std::string(replace ? "INSERT OR REPLACE" : "INSERT") + " INTO files VALUES";
        for (long r = 0; r < count; ++r) {
            sql += r == 0 ? "(" : ", (";
            for (int p = 0; p < perRow; ++p)
                sql += (p == 0 ? "?" : ", ?") + std::to_string(1 + r * perRow + p);
            sql += ")";
        }
        return sql;
    };
    exec(db, create);
    const double opened = seconds(t0);

    if (batch % multi != 0 || rows % multi != 0) {
        std::fprintf(stderr, "vxp-sqlite-fill: --multi must divide --batch and --rows\n");
        return 2;
    }
    sqlite3_stmt* s = nullptr;
    check(db, sqlite3_prepare_v2(db, insertOf(multi).c_str(), -1, &s, nullptr), "prepare");
    std::mt19937_64 random(1);
    std::string facts(factsBytes, '\0');
    for (char& c : facts)
        c = static_cast<char>(random() % 7 == 0 ? random() : 0);
    const std::string path(pathBytes, 'p');
    // Each row's own, made again before it is bound: a statement of several
    // rows binds each from a copy of its own.
    std::vector<std::string> stamps(static_cast<std::size_t>(multi), std::string(stampBytes, '\x05'));
    // Made before the clock starts: the writer gets them made, too.
    std::vector<std::string> keys;
    std::vector<double> values;
    for (long i = 0; i < rows; ++i)
        keys.push_back(keyOf(i, keyBytes));
    if (streams > 1)
        for (long from = 0; from < rows; from += batch) {
            const long count = std::min(batch, rows - from);
            const long run = (count + streams - 1) / streams;
            std::vector<std::string> dealt;
            for (long k = 0; k < run; ++k)
                for (long r = 0; r < streams; ++r)
                    if (r * run + k < count)
                        dealt.push_back(std::move(keys[static_cast<std::size_t>(from + r * run + k)]));
            std::move(dealt.begin(), dealt.end(), keys.begin() + from);
        }
    for (long i = 0; i < rows * reals; ++i)
        values.push_back(1.0 + static_cast<double>(random() % 1000) / 7.0);
    t0 = std::chrono::steady_clock::now();
    // The rows in the order they are written; by a sort of each transaction's with --sort.
    std::vector<const std::string*> order(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        order[i] = &keys[i];
    for (long i = 0; i < rows; ++i) {
        if (i % batch == 0) {
            exec(db, "BEGIN IMMEDIATE");
            if (sortBatch)
                std::sort(order.begin() + i, order.begin() + std::min(rows, i + batch),
                          [](const std::string* a, const std::string* b) { return *a < *b; });
        }
        const std::string& key = *order[static_cast<std::size_t>(i)];
        const int first = 1 + static_cast<int>(i % multi) * perRow;
        if (i % multi == 0)
            sqlite3_reset(s);
        sqlite3_bind_blob(s, first, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        for (int r = 0; r < reals; ++r)
            if (nullReals)
                sqlite3_bind_null(s, first + 1 + r);
            else
                sqlite3_bind_double(s, first + 1 + r, values[static_cast<std::size_t>(i * reals + r)]);
        int p = first + 1 + reals;
        if (pathBytes > 0)
            sqlite3_bind_blob(s, p, path.data(), static_cast<int>(path.size()), SQLITE_STATIC);
        else
            sqlite3_bind_null(s, p);
        ++p;
        if (stampBytes > 0) {
            std::string& stamp = stamps[static_cast<std::size_t>(i % multi)];
            std::memcpy(stamp.data(), &i, std::min(sizeof i, stamp.size()));
            sqlite3_bind_blob(s, p++, stamp.data(), static_cast<int>(stamp.size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_int64(s, p++, 2049);
            sqlite3_bind_int64(s, p++, 1000000 + i);
            sqlite3_bind_int64(s, p++, 2000 + i % 1000);
            sqlite3_bind_int64(s, p++, 1735000000123456789 + i);
            sqlite3_bind_int64(s, p++, 1735000000123456789 + i);
            sqlite3_bind_int64(s, p++, 1735000001123456789 + i);
            sqlite3_bind_int64(s, p++, 0);
        }
        sqlite3_bind_null(s, p++);
        sqlite3_bind_blob(s, p++, facts.data(), static_cast<int>(facts.size()), SQLITE_STATIC);
        if ((i + 1) % multi == 0)
            check(db, sqlite3_step(s), "step");
        if ((i + 1) % batch == 0 || i + 1 == rows)
            exec(db, "COMMIT");
    }
    const double inserted = seconds(t0);
    sqlite3_finalize(s);
    t0 = std::chrono::steady_clock::now();
    sqlite3_close(db);
    const double closed = seconds(t0);
    struct stat st {};
    ::stat(file.c_str(), &st);
    std::printf("open %.3f s  insert+commit %.3f s (%.2f us/row)  close %.3f s  file %.1f MB\n", opened,
                inserted, 1e6 * inserted / static_cast<double>(rows), closed,
                static_cast<double>(st.st_size) / 1e6);
    return 0;
}
