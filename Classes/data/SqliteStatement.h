#pragma once
#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// A connection to "app.db" or "data.db" for one store operation. A connection that failed to
// open stays inert; the destructor closes it in every case (a failed open leaves a handle that
// must be closed too).
class SqliteConnection {
public:
    enum class Target { UserDb, DataDb };
    explicit SqliteConnection(Target target);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // The save database "app.db" in the writable directory, opened read-write with a busy
    // timeout; and the master data "data.db", read-only. Each returns the open's result code and
    // leaves a handle in *db that the caller closes in every case.
    static std::string userDbPath();
    static int openUserDb(sqlite3** db);
    static int openDataDb(sqlite3** db);

    bool ok() const { return ok_; }
    int openResult() const { return openResult_; }
    sqlite3* handle() const { return db_; }

    // One-shot execution; the result code (0 = success). The error text goes to *error.
    int exec(const char* sql, std::string* error = nullptr);

    // Groups the two statements of a replace; both false when the connection is inert.
    bool begin();
    bool commit();
    void rollback();

private:
    sqlite3* db_ = nullptr;
    int openResult_ = 0;
    bool ok_ = false;
};

// One prepared statement. Preparing happens in the constructor from the full text (length -1);
// a statement that did not prepare stays inert and every call on it reports failure. The
// destructor resets and then finalises, so scoping a statement finalises it before the next.
class SqliteStatement {
public:
    SqliteStatement(SqliteConnection& connection, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool ok() const { return stmt_ != nullptr; }

    // Positions count from 1. Integers bind as 32-bit values; texts with their byte length and
    // a private copy.
    void bindInt(int position, int value);
    void bindInt(int position, int64_t value) = delete;
    void bindText(int position, const std::string& value);

    // Reading: true while a row comes; false at done or at an error (the loop ends either way).
    bool stepRow();
    // Writing: one step; a result that is neither done nor row logs "sql error => %d".
    // True on done or row.
    bool stepWrite();
    // stepWrite without its log line, for a caller that reports failure itself: true on done or
    // row, the result code in resultCode (SQLITE_MISUSE when the statement did not prepare).
    bool stepQuiet(int& resultCode);

    int columnInt(int column) const;
    std::string columnText(int column) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
};
