#pragma once
#include <sqlite3.h>

#include <string>

// Runs SQL on a data folder's app.db, as a player's earlier session would have left it.
inline bool runSql(const std::string& data, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open((data + "app.db").c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
