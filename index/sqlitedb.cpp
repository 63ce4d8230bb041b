#include "index/sqlitedb.h"

#include <sqlite3.h>

#include <cmath>

namespace fileindex {

bool SqliteError::damaged() const
{
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// SQLite counts the memory it holds under one lock for the whole process,
// which the workers' lookups then queue on at every allocation; nothing
// here reads the count.
void configureSqlite()
{
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

Connection::Connection(const std::string& uriOrFile, int flags)
{
    configureSqlite();
    const int rc = sqlite3_open_v2(uriOrFile.c_str(), &m_db, flags | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const std::string what = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqliteError(rc & 0xff, what);
    }
    sqlite3_extended_result_codes(m_db, 0);
}

Connection::~Connection()
{
    sqlite3_close_v2(m_db);
}

void Connection::fail(int code) const
{
    throw SqliteError(code & 0xff, sqlite3_errmsg(m_db));
}

void Connection::exec(const char* sql)
{
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

bool Connection::readOnly() const
{
    return sqlite3_db_readonly(m_db, "main") == 1;
}

Statement::Statement(const Connection& db, const char* sql) : m_db(db)
{
    const int rc = sqlite3_prepare_v3(db.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        db.fail(rc);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
}

void Statement::bind(int i, std::int64_t v)
{
    if (const int rc = sqlite3_bind_int64(m_stmt, i, v); rc != SQLITE_OK)
        m_db.fail(rc);
}

void Statement::bindBlobInPlace(int i, std::string_view bytes)
{
    const int rc =
        sqlite3_bind_blob64(m_stmt, i, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_STATIC);
    if (rc != SQLITE_OK)
        m_db.fail(rc);
}

void Statement::bindBlob(int i, std::string_view bytes)
{
    // A zero-length blob, not NULL, for an empty value.
    const int rc =
        sqlite3_bind_blob64(m_stmt, i, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        m_db.fail(rc);
}

void Statement::bindNull(int i)
{
    if (const int rc = sqlite3_bind_null(m_stmt, i); rc != SQLITE_OK)
        m_db.fail(rc);
}

void Statement::bindReal(int i, double v)
{
    if (std::isnan(v))
        return bindNull(i);
    if (const int rc = sqlite3_bind_double(m_stmt, i, v); rc != SQLITE_OK)
        m_db.fail(rc);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(m_stmt);
    m_db.fail(rc);
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

std::string Statement::blob(int column) const
{
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

std::string_view Statement::blobView(int column) const
{
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    return data ? std::string_view(data, static_cast<std::size_t>(size)) : std::string_view();
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

} // namespace fileindex
