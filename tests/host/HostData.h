#pragma once
#include <sqlite3.h>

#include <string>

#include "data/Util.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

// Runs SQL on a data folder's app.db, as a player's earlier session would have left it.
inline bool runSql(const std::string& data, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open((data + "app.db").c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The first-time steps of the room, the casino menu and the cho-han table seen, and today's
// scratch card done, so that the footer's buttons answer and a table visit meets no help.
inline bool seeTheCasinoSteps(const std::string& data) {
    engine::FileUtils::getInstance()->setWritablePath(data);
    engine::UserDefault::getInstance()->setIntegerForKey("last_scratch_day", Util::getDateInteger(0));
    engine::UserDefault::getInstance()->setIntegerForKey("only_button_id", 0);
    const bool flushed = engine::UserDefault::getInstance()->flush();
    engine::UserDefault::destroyInstance();
    std::string keys;
    for (int n : {1, 15, 16, 20, 22, 33, 36, 46, 47, 52, 53, 2, 8, 9, 10, 28, 42, 49, 51})
        keys += std::string(keys.empty() ? "" : ", ") + "('tutorial" + std::to_string(n) + "', 1)";
    return flushed && runSql(data, "INSERT INTO user_default_int (keyname, keyvalue) VALUES " + keys);
}
