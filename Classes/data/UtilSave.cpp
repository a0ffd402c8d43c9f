// Util's save database: opening "app.db", creating its tables, the start-up and resume steps,
// and the player row with the game week.
#include "data/Util.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "data/AppPlatform.h"
#include "data/SaveStore.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

using namespace SaveStore;

namespace {

// The sixteen tables of app.db, created at every start when missing.
const char* const kCreateStatements[] = {
    "CREATE TABLE IF NOT EXISTS user_status(no integer not null primary key, uno integer, "
    "uuid text, name text, money integer, syakin integer, level integer, action_count integer, "
    "miss_count integer, gold_wing integer, renzoku_zolvat integer, zolvat_days integer, "
    "clear_count integer, total_return_money integer)",
    "CREATE TABLE IF NOT EXISTS user_default_int(no integer not null primary key, keyname text, "
    "keyvalue integer)",
    "CREATE TABLE IF NOT EXISTS user_item(no integer not null primary key, item_no integer, "
    "num integer)",
    "CREATE TABLE IF NOT EXISTS user_kyaba_manzoku_rate(no integer not null primary key, "
    "kyaba_no integer, rate integer, level integer)",
    "CREATE TABLE IF NOT EXISTS yesterday_kyaba_ranking(kyaba_no integer, level integer, "
    "ranking integer, money integer, date integer)",
    "CREATE TABLE IF NOT EXISTS yesterday_kyaba(kyaba_no integer, level integer, date integer)",
    "CREATE TABLE IF NOT EXISTS adinfo(priority integer, adno integer, typeno integer, "
    "os integer)",
    "CREATE TABLE IF NOT EXISTS lime_ad(no integer, message text, url text, image_file text, "
    "check_scheme)",
    "CREATE TABLE IF NOT EXISTS lime_ad_count(adno integer, count integer)",
    "CREATE TABLE IF NOT EXISTS episode_event_history(level integer, episode_no integer, "
    "status integer)",
    "CREATE TABLE IF NOT EXISTS event_history(level integer, episode_no integer, status integer)",
    "CREATE TABLE IF NOT EXISTS clear_boss(boss_no integer, battle_no integer)",
    "CREATE TABLE IF NOT EXISTS boss_battle_info(boss_no integer, status integer, "
    "battle_no integer, player_win integer, boss_win integer)",
    "CREATE TABLE IF NOT EXISTS boss_battle_sumo_info(no integer primary key, sumo_no integer, "
    "status integer)",
    "CREATE TABLE IF NOT EXISTS kyaba_new_manzoku(kyaba_no integer, status integer)",
    "CREATE TABLE IF NOT EXISTS level_count(level integer, count integer)",
};

}  // namespace

std::string Util::getUserDbPath() { return SqliteConnection::userDbPath(); }

int Util::open_user_db(sqlite3** db) { return SqliteConnection::openUserDb(db); }

void Util::initApp() {
    // Comes first because it creates the tables that the save accessors need. It also ends with
    // app_resume, so the resume steps have run before the ads are initialised.
    init_db();
    init_rand();
    AppPlatform::initBannerAd();
    AppPlatform::initInterstitialAd();
    setOnlyButton(0);
}

void Util::init_db() {
    auto* files = engine::FileUtils::getInstance();
    const std::string writable = files->getWritablePath();
    engine::log("writable path %s", writable.c_str());

    // The start-up copy of the packaged master data. An unreadable package leaves the previous
    // copy as it was; the copy is written whole or not at all.
    std::vector<unsigned char> data = files->getDataFromFile("data.db");
    engine::log("data size %lu", static_cast<unsigned long>(data.size()));
    if (data.empty()) {
        engine::log("data.db copy skipped!! packaged file missing or empty");
    } else if (files->writeDataToFile(data, writable + "data.db")) {
        engine::log("write data.db");
    } else {
        engine::log("data.db copy failed!!");
    }
    // Swapping with an empty temporary gives the file's memory back at once; clear() would keep
    // the capacity until the function ends.
    std::vector<unsigned char>().swap(data);

    {
        // The inner block ends the life of this connection before app_resume, whose steps go to
        // the save data through accessors with connections of their own.
        Conn db(kUserDb);
        if (db.ok()) {
            // A failed statement is logged and the loop goes on, so one bad table does not hold
            // back the others. IF NOT EXISTS leaves an existing table exactly as it is: a column
            // added to the list would not appear in saves that already have that table.
            for (const char* sql : kCreateStatements) {
                std::string error;
                int rc = db.exec(sql, &error);
                if (rc == SQLITE_OK)
                    engine::log("create table => ok");
                else
                    engine::log("create table error => %d %s", rc, error.c_str());
            }
        }
    }
    app_resume();
}

void Util::initUserStatus(int uno, std::string uuid, std::string name) {
    engine::log("register uuid => %s", AppPlatform::maskForLog(uuid).c_str());  // an identifier: masked
    // Just these three columns are filled; no is assigned by SQLite, and money, level and the
    // counters stay NULL until their setters update them. Those setters need this row to exist.
    write("INSERT INTO user_status (uno,uuid,name) VALUES(?,?,?)", {uno, uuid, name});
    // The call made at start-up returned early for an unregistered player, so the resume steps are
    // run now that the row exists.
    app_resume();
}

void Util::app_resume() {
    // User number 0 means nobody is registered yet, and the steps below are skipped until
    // initUserStatus has stored a player.
    if (getUserNo() == 0) return;
    checkServerTime();
    checkKyabaData();
    getAdPriorityInfo();
    getLimeAdFromServer();
}

void Util::setSendData(bool agreed) { setUserDefaultInt("is_send_data", agreed ? 1 : 0); }

bool Util::isSendData() { return getUserDefaultInt("is_send_data") == 1; }

bool Util::checkedAdd(int a, int b, int* out, const char* what) {
    // Adding in 64 bits keeps the sum exact: INT_MAX + 1 becomes 2147483648 and is refused,
    // whereas int arithmetic would overflow, which is undefined. On false *out is not written, so
    // callers must not read it.
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT_MAX || sum < INT_MIN) {
        engine::log("%s overflow!! %d + %d refused", what, a, b);
        return false;
    }
    *out = static_cast<int>(sum);
    return true;
}

// Position 1 is uno, behind the primary key. The fallback 0 is what app_resume takes as "not
// registered".
int Util::getUserNo() { return readInt("SELECT * FROM user_status", {}, 1, 0); }

std::string Util::getUserID() {
    int uno = 0;
    {
        Conn db(kUserDb);
        SqliteStatement st(db, "SELECT * FROM user_status");
        while (st.stepRow())
            if (st.columnInt(0) != 0) uno = st.columnInt(1);
    }
    // The id counts down from 1000000000 and is printed in hex: user number 1 gives 999999999,
    // shown as "3b9ac9ff". With no player the id is 0 and the text is "0".
    const int64_t id = uno != 0 ? 1000000000LL - uno : 0;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(static_cast<uint32_t>(id)));
    return buf;
}

std::string Util::getUserName() { return readText("SELECT name FROM user_status", {}, 0); }

void Util::setUserName(std::string name) {
    engine::log("name=>%s", name.c_str());
    write("UPDATE user_status SET name = ?", {name});
}

int Util::getMoney() { return readInt("SELECT money FROM user_status", {}, 0, 0); }

void Util::setMoney(int money) {
    // An amount out of range is dropped without notice and the old balance stays; 0 and
    // MONEY_LIMIT themselves are accepted.
    if (money < 0 || money > MONEY_LIMIT) return;
    write("UPDATE user_status SET money = ?", {money});
}

bool Util::takeMoney(int amount) {
    // Subtracting a negative amount would add money, so it is refused.
    if (amount < 0) return false;
    Conn db(kUserDb);
    // Test and subtraction happen in one statement, so the balance cannot change between them. ?1
    // appears twice but is bound once. BETWEEN includes its ends: from 500, taking 500 leaves 0,
    // while taking 501 matches no row.
    SqliteStatement st(db, "UPDATE user_status SET money = money - ?1 WHERE money - ?1 BETWEEN 0 AND ?2");
    st.bindInt(1, amount);
    st.bindInt(2, MONEY_LIMIT);
    // An UPDATE that matches no row still succeeds in SQLite, so the number of changed rows is
    // what shows whether the money was really taken.
    return st.stepWrite() && sqlite3_changes(db.handle()) > 0;
}

int Util::getGoldWing() { return readInt("SELECT gold_wing FROM user_status", {}, 0, 0); }

void Util::setGoldWing(int goldWing) { write("UPDATE user_status SET gold_wing = ?", {goldWing}); }

bool Util::addGoldWing(int delta) {
    int sum;
    // On overflow the old number of wings stays and the caller gets false. delta may be negative,
    // and there is no lower limit at 0 here.
    if (!checkedAdd(getGoldWing(), delta, &sum, "gold_wing")) return false;
    setGoldWing(sum);
    return true;
}

bool Util::addGoldWingWithKey(int delta, const std::string& key) {
    int sum;
    if (!checkedAdd(getGoldWing(), delta, &sum, "gold_wing")) return false;
    // The wings and the key's marker go in one batch, and the delete keeps the key at one row. The
    // key is not looked up first, so a second call with the same key adds delta again.
    return writeTogether({{"UPDATE user_status SET gold_wing = ?", {sum}},
                          {"DELETE FROM user_default_int WHERE keyname=?", {key}},
                          {"INSERT INTO user_default_int (keyvalue,keyname) VALUES(?,?)", {1, key}}});
}

int Util::getSyakin() { return readInt("SELECT syakin FROM user_status", {}, 0, 0); }

void Util::setSyakin(int syakin) { write("UPDATE user_status SET syakin = ?", {syakin}); }

int Util::getLevel() { return readInt("SELECT level FROM user_status", {}, 0, 0); }

void Util::setLevel(int level) { write("UPDATE user_status SET level = ?", {level}); }

int Util::getActionCount() { return readInt("SELECT action_count FROM user_status", {}, 0, 0); }

void Util::setActionCount(int count) {
    write("UPDATE user_status SET action_count = ?", {count});
}

void Util::doAction(int stake) {
    Conn db(kUserDb);
    if (!db.ok() || !db.begin()) return;
    // Money and both counters are read inside the transaction that later updates them, so the new
    // values rest on what is stored at that moment.
    int count = 0, days = 0, money = 0;
    {
        SqliteStatement st(db, "SELECT action_count, zolvat_days, money FROM user_status");
        while (st.stepRow()) {
            count = st.columnInt(0);
            days = st.columnInt(1);
            money = st.columnInt(2);
        }
    }
    bool ok = true;
    auto update = [&](const char* sql, int value) {
        SqliteStatement st(db, sql);
        st.bindInt(1, value);
        // After one failed update the && keeps the later ones from running, and the false value
        // ends in the rollback.
        ok = ok && st.stepWrite();
    };
    int next;
    // A counter that would overflow is skipped without setting ok to false, so the other changes
    // are still committed.
    if (checkedAdd(count, 1, &next, "action_count")) update("UPDATE user_status SET action_count = ?", next);
    if (checkedAdd(days, 1, &next, "zolvat_days")) update("UPDATE user_status SET zolvat_days = ?", next);
    // As setMoney: a balance out of range leaves the money as it is.
    if (stake > 0 && money - stake >= 0) update("UPDATE user_status SET money = ?", money - stake);
    if (ok)
        db.commit();
    else
        db.rollback();
}

void Util::resetAction() {
    // The log line appears only if the write succeeded.
    if (write("UPDATE user_status SET action_count = ?", {0})) engine::log("reset action count");
}

void Util::initializeForNextReturnDays() {
    resetAction();
    clearEpisodeStatus();
}

bool Util::payInstalmentInCash(int instalment, int newLevel) {
    const int money = getMoney() - instalment;
    int streak;
    // If the streak can grow no further it keeps its present value, so the overflow does not block
    // the payment.
    if (!checkedAdd(getRenzokuZolvat(), 1, &streak, "renzoku_zolvat")) streak = getRenzokuZolvat();
    // Resetting the week, raising the streak and setting the level belong to one payment, so they
    // are collected and written in one call instead of through the separate setters.
    std::vector<Statement> writes = {
        {"UPDATE user_status SET action_count = ?", {0}},
        {"UPDATE user_status SET renzoku_zolvat = ?", {streak}},
        {"UPDATE user_status SET level = ?", {newLevel}},
    };
    // A balance the money column refuses (below 0) leaves the money as it is, as setMoney does.
    if (money >= 0 && money <= MONEY_LIMIT) writes.push_back({"UPDATE user_status SET money = ?", {money}});
    if (!writeTogether(writes)) {
        engine::log("instalment not stored");
        return false;
    }
    engine::log("reset action count");
    // The episode count is kept in the settings, outside the batch above, so it is cleared only
    // once the payment is stored. After a failure the week goes on with its count intact.
    clearEpisodeStatus();
    return true;
}

bool Util::isSlotFeverDay() {
    const int n = getActionCount();
    if (!isTutorialDone(9)) return false;
    if (!AppPlatform::isAdMovie()) return false;
    // Actions 3, 6 and so on qualify. 0 has to be excluded by hand, because 0 % 3 is also 0.
    return n != 0 && n % 3 == 0;
}

int Util::getRenzokuZolvat() { return readInt("SELECT renzoku_zolvat FROM user_status", {}, 0, 0); }

void Util::setRenzokuZolvat(int count) {
    write("UPDATE user_status SET renzoku_zolvat = ?", {count});
    // The bonus count belongs to the running streak, so ending the streak resets it too.
    if (count == 0) setRenzokuZolvatBonusCount(0);
}

int Util::getRenzokuZolvatBonusCount() { return getUserDefaultInt("renzoku_zolvat_bonus_count"); }

void Util::setRenzokuZolvatBonusCount(int count) {
    setUserDefaultInt("renzoku_zolvat_bonus_count", count);
}

int Util::getZolvatDays() { return readInt("SELECT zolvat_days FROM user_status", {}, 0, 0); }

void Util::setZolvatDays(int days) { write("UPDATE user_status SET zolvat_days = ?", {days}); }

void Util::setMissCount(int count) { write("UPDATE user_status SET miss_count = ?", {count}); }

int Util::getClearCount() { return readInt("SELECT clear_count FROM user_status", {}, 0, 0); }

int Util::getTotalReturnMoney() {
    return readInt("SELECT total_return_money FROM user_status", {}, 0, 0);
}

int Util::getReturnMoneyOfMonth(int level) {
    static const int kInstalment[] = {10000,  30000,  50000,   100000,  200000,
                                      500000, 800000, 1000000, 2000000, 3000000};
    // The table is indexed by level - 1, so level 3 pays 50000. A level outside 1 to 10 would read
    // past the array; it gets 200000, the same as level 5.
    if (level < 1 || level > 10) return 200000;
    return kInstalment[level - 1];
}

std::string Util::getLifeLevelName(int level) {
    static const char* const kNames[] = {
        "こじき級",       "ていへん町人級", "びんぼう町人級", "ぎりぎり町人級", "ふつうの町人級",
        "りっぱな商人級", "したっぱ武士級", "ふつうの武士級", "りっぱな大名級", "しょうぐん級",
    };
    // Falls back to the name of level 5, matching the fallback amount in getReturnMoneyOfMonth, so
    // a level out of range is treated alike in both. Both tables need an entry for each of the ten
    // levels.
    if (level < 1 || level > 10) return kNames[4];
    return kNames[level - 1];
}

std::string Util::getCurrentLifeLevelName() { return getLifeLevelName(getLevel()); }
