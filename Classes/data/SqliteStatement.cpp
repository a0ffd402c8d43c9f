#include "data/SqliteStatement.h"

#include <sqlite3.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

std::string SqliteConnection::userDbPath() {
    return engine::FileUtils::getInstance()->getWritablePath() + "app.db";
}

int SqliteConnection::openUserDb(sqlite3** db) {
    int rc = sqlite3_open(userDbPath().c_str(), db);
    // The Java thread reads the ad order over a connection of its own: a statement that meets
    // the other connection's write waits for it instead of failing and losing the write.
    if (rc == SQLITE_OK) sqlite3_busy_timeout(*db, 2000);
    return rc;
}

// The asset update's copy is the master data the game reads. It is opened read-only, so a
// reader never leaves an empty file in its place; until the update has delivered one, the
// start-up copy in the writable directory stands in.
int SqliteConnection::openDataDb(sqlite3** db) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string writable = files->getWritablePath();
    std::string path = writable + "assets/data.db";
    if (files->getFileSize(path) < 0) path = writable + "data.db";
    return sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READONLY, nullptr);
}

SqliteConnection::SqliteConnection(Target target) {
    openResult_ = target == Target::UserDb ? openUserDb(&db_) : openDataDb(&db_);
    ok_ = openResult_ == SQLITE_OK && db_ != nullptr;
}

SqliteConnection::~SqliteConnection() {
    sqlite3_close(db_);  // harmless on null; also releases a handle whose open failed
}

int SqliteConnection::exec(const char* sql, std::string* error) {
    if (!ok_) return SQLITE_MISUSE;
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (error) *error = message ? message : "";
    sqlite3_free(message);
    return rc;
}

bool SqliteConnection::begin() {
    int rc = exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        engine::log("sql error => %d", rc);
        return false;
    }
    return true;
}

bool SqliteConnection::commit() {
    int rc = exec("COMMIT");
    if (rc != SQLITE_OK) {
        engine::log("sql error => %d", rc);
        rollback();
        return false;
    }
    return true;
}

void SqliteConnection::rollback() {
    if (ok_ && !sqlite3_get_autocommit(db_)) exec("ROLLBACK");
}

SqliteStatement::SqliteStatement(SqliteConnection& connection, const char* sql) {
    if (!connection.ok()) return;
    if (sqlite3_prepare_v2(connection.handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_finalize(stmt_);
}

void SqliteStatement::bindInt(int position, int value) {
    if (stmt_) sqlite3_bind_int(stmt_, position, value);
}

void SqliteStatement::bindText(int position, const std::string& value) {
    if (stmt_)
        sqlite3_bind_text(stmt_, position, value.c_str(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
}

bool SqliteStatement::stepRow() {
    return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW;
}

bool SqliteStatement::stepWrite() {
    if (!stmt_) return false;
    int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        engine::log("sql error => %d", rc);
        return false;
    }
    return true;
}

bool SqliteStatement::stepQuiet(int& resultCode) {
    resultCode = stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE;
    return resultCode == SQLITE_DONE || resultCode == SQLITE_ROW;
}

int SqliteStatement::columnInt(int column) const {
    return stmt_ ? sqlite3_column_int(stmt_, column) : 0;
}

std::string SqliteStatement::columnText(int column) const {
    if (!stmt_) return "";
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    if (!text) return "";
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}
