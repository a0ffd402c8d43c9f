#include "data/SqliteStatement.h"

#include <sqlite3.h>

#include "data/Util.h"
#include "engine/base/Log.h"

SqliteConnection::SqliteConnection(Target target) {
    openResult_ = target == Target::UserDb ? Util::open_user_db(&db_) : Util::open_data_db(&db_);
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
