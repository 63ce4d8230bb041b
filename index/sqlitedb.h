#pragma once

// Thin owners of an SQLite connection and of a prepared statement. Every
// failure throws SqliteError with SQLite's code and message.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace fileindex {

struct SqliteError : std::runtime_error {
    SqliteError(int code, const std::string& what) : std::runtime_error(what), code(code) {}
    int code; // the primary result code
    // The database file is no database, or its pages contradict each other.
    bool damaged() const;
};

// The process's settings of SQLite, once, before its first use; every
// Connection calls it.
void configureSqlite();

class Connection {
public:
    // flags are sqlite3_open_v2's; a failed open throws.
    Connection(const std::string& uriOrFile, int flags);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void exec(const char* sql);
    sqlite3* handle() const { return m_db; }
    bool readOnly() const;
    [[noreturn]] void fail(int code) const;

private:
    sqlite3* m_db = nullptr;
};

class Statement {
public:
    Statement(const Connection& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Ready to bind and step again; bindings are kept until rebound.
    void reset();
    void bind(int i, std::int64_t v);
    void bindBlob(int i, std::string_view bytes);
    // Without a copy: the bytes must stay as they are until the next reset.
    void bindBlobInPlace(int i, std::string_view bytes);
    void bindNull(int i);
    // A NaN as NULL, which is what SQLite makes of it anyway.
    void bindReal(int i, double v);
    // True while there is a row; false when done.
    bool step();
    std::int64_t integer(int column) const;
    std::string blob(int column) const;
    // The bytes where SQLite holds them, until the next step or reset.
    std::string_view blobView(int column) const;
    bool isNull(int column) const;

private:
    const Connection& m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace fileindex
