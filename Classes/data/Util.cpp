/*
 * Keeps the player's stored progress and supplies text, number, date, random and sprite helpers.
 * Progress lives in two stores: rows of app.db, mostly reached through readInt, readText, write
 * and replaceRow, which open a connection for each call, and key settings, whose setters flush at
 * once. At start initApp runs init_db, which copies the master data, creates the tables and ends
 * in app_resume; seeding and ad set-up follow. Database values are not cached here, so a getter
 * followed by a setter is two separate database operations.
 */
#include "data/Util.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "data/AppPlatform.h"
#include "data/EventData.h"
#include "data/HandOver.h"
#include "data/RandSource.h"
#include "data/SqliteStatement.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "engine/node/Texture.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "home/BossBattleInfo.h"
#include "story/EpisodeEventScene.h"


namespace {

// One positional parameter of a statement.
struct Bind {
    // The implicit conversions let a caller write a parameter list such as {uno, uuid, name}. The
    // const char* form copies its characters into a string, so that pointer must not be null.
    Bind(int v) : isInt(true), i(v) {}                  // NOLINT: implicit by design
    Bind(const std::string& v) : isInt(false), s(v) {}  // NOLINT
    Bind(const char* v) : isInt(false), s(v) {}         // NOLINT
    bool isInt;
    int i = 0;
    std::string s;
};
using Binds = std::initializer_list<Bind>;

// The order of the list is the order of the question marks in the statement: {num, itemNo} fills
// the first with num and the second with itemNo. SQLite numbers parameters from 1, hence the start
// value.
void bindAll(SqliteStatement& st, Binds binds) {
    int position = 1;
    for (const Bind& b : binds) {
        if (b.isInt)
            st.bindInt(position, b.i);
        else
            st.bindText(position, b.s);
        ++position;
    }
}

using Conn = SqliteConnection;
constexpr Conn::Target kUserDb = Conn::Target::UserDb;

// The last row's integer column, or the default.
int readInt(const char* sql, Binds binds, int column, int defaultValue) {
    // An inert connection or statement delivers no row, so a failed read looks the same as a
    // missing row: both return the default. When several rows match, the last one delivered wins.
    Conn db(kUserDb);
    SqliteStatement st(db, sql);
    bindAll(st, binds);
    int value = defaultValue;
    while (st.stepRow()) value = st.columnInt(column);
    return value;
}

std::string readText(const char* sql, Binds binds, int column) {
    Conn db(kUserDb);
    SqliteStatement st(db, sql);
    bindAll(st, binds);
    // Stays empty when no row comes.
    std::string value;
    while (st.stepRow()) value = st.columnText(column);
    return value;
}

// One write statement; true when its step ended in done or row.
bool write(const char* sql, Binds binds) {
    // True tells that the statement ran, not that it changed something: an UPDATE that matches no
    // row also ends in done.
    Conn db(kUserDb);
    SqliteStatement st(db, sql);
    bindAll(st, binds);
    return st.stepWrite();
}

// A delete followed by an insert, on one connection and inside one transaction: an insert that
// fails takes the delete back with it, so the row is never lost. A failed delete does not stop
// the insert (the newer row is the one read). Without an insert (wrestler 0) only the delete runs.
void replaceRow(const char* deleteSql, Binds deleteBinds, const char* insertSql, Binds insertBinds) {
    Conn db(kUserDb);
    if (!db.ok()) return;
    if (!db.begin()) return;
    {
        // The inner scope finalises the delete before the insert is prepared and before the
        // transaction ends.
        SqliteStatement del(db, deleteSql);
        bindAll(del, deleteBinds);
        del.stepWrite();
    }
    // Starts as true so that a call without an insert statement commits its delete.
    bool inserted = true;
    if (insertSql) {
        SqliteStatement ins(db, insertSql);
        bindAll(ins, insertBinds);
        inserted = ins.stepWrite();
    }
    if (inserted)
        db.commit();
    else
        db.rollback();
}

engine::UserDefault* settings() { return engine::UserDefault::getInstance(); }

// The flush writes the value out at once, so it does not depend on a later save. The two setters
// below do the same for their types.
void setBoolKey(const char* key, bool value) {
    settings()->setBoolForKey(key, value);
    settings()->flush();
}

void setIntKey(const char* key, int value) {
    settings()->setIntegerForKey(key, value);
    settings()->flush();
}

void setStringKey(const char* key, const std::string& value) {
    settings()->setStringForKey(key, value);
    settings()->flush();
}

std::mt19937& sharedRandom() {
    static std::mt19937 engine;  // default seed until init_rand
    return engine;
}

// Held in memory only: it is false again after each start until setNativeAd reports a loaded ad.
bool nativeAdLoaded = false;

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

// Days since 1970-01-01 of a proleptic Gregorian date, and back; carries any day overflow.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February count as months of the year before, which puts a leap day at the end of
    // its year. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097
    // + 135080 - 719468 is 0.
    y -= m <= 2;
    // Integer division cuts towards zero; the shift by 399 makes negative years round down, so yoe
    // stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Months count from March as 0, and (153 * n + 2) / 5 is the number of days before month n: 31
    // for April (n = 1), 61 for May (n = 2). A day beyond the month's end simply adds on.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int* year, int* month, int* day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The leap days already passed are taken out of doe first, so that every year is 365 days long
    // for the division. The last two terms correct this for the century years and for the final
    // day of the 400-year cycle.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    // Turns the March-based month back: mp 9 becomes 12 and mp 10 becomes 1. January and February
    // then get one year added, the reverse of the step at the top of daysFromCivil.
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    *year = static_cast<int>(yoe + era * 400 + (m <= 2));
    *month = static_cast<int>(m);
    *day = static_cast<int>(d);
}

}  // namespace

// --- Save database ---------------------------------------------------------------------------

std::string Util::getUserDbPath() {
    return engine::FileUtils::getInstance()->getWritablePath() + "app.db";
}

int Util::open_user_db(sqlite3** db) {
    // sqlite3_open creates the file when it is missing, which is how the database comes into being
    // on a first start.
    int rc = sqlite3_open(getUserDbPath().c_str(), db);
    // The Java thread reads the ad order over a connection of its own: a statement that meets
    // the other connection's write waits for it instead of failing and losing the write.
    if (rc == SQLITE_OK) sqlite3_busy_timeout(*db, 2000);
    return rc;
}

void Util::initApp() {
    init_db();
    init_rand();
    AppPlatform::initBannerAd();
    AppPlatform::initInterstitialAd();
    // The button lock is kept in the settings and outlives the process. Without this reset, a lock
    // still held when the app ended would keep the other buttons refused after the next start.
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
    // Swapping with an empty vector gives the memory back now; clear() would keep the capacity
    // until the function ends.
    std::vector<unsigned char>().swap(data);

    {
        Conn db(kUserDb);
        if (db.ok()) {
            // A failed statement is logged and the loop goes on with the next table. IF NOT EXISTS
            // leaves an existing table as it is, so a column added to the text does not reach
            // databases created earlier. Readers that use SELECT * take columns by position, so
            // the column order must stay too.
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
    // Runs after the tables exist and the connection above is closed, because it starts by reading
    // the user number.
    app_resume();
}

// Inserts a row without removing an older one, so it is meant for a player who has none yet. The
// columns not named stay NULL, which SQLite reads as the integer 0. The closing app_resume now
// finds a user number and starts the checks that were skipped before registration.
void Util::initUserStatus(int uno, std::string uuid, std::string name) {
    engine::log("register uuid => %s", AppPlatform::maskForLog(uuid).c_str());  // an identifier: masked
    write("INSERT INTO user_status (uno,uuid,name) VALUES(?,?,?)", {uno, uuid, name});
    app_resume();
}

void Util::app_resume() {
    // A user number of 0 means that no player is registered; the checks and requests below wait
    // until there is one.
    if (getUserNo() == 0) return;
    checkServerTime();
    checkKyabaData();
    getAdPriorityInfo();
    getLimeAdFromServer();
}

void Util::setSendData(bool agreed) { setUserDefaultInt("is_send_data", agreed ? 1 : 0); }

bool Util::isSendData() { return getUserDefaultInt("is_send_data") == 1; }

// --- Player row and the game week --------------------------------------------------------------

bool Util::checkedAdd(int a, int b, int* out, const char* what) {
    // The sum is built in 64 bits, where two ints cannot overflow. With INT_MAX and 1 it is
    // refused, *out stays untouched and the caller must skip its write; the text in what only
    // names the value in the log.
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT_MAX || sum < INT_MIN) {
        engine::log("%s overflow!! %d + %d refused", what, a, b);
        return false;
    }
    *out = static_cast<int>(sum);
    return true;
}

// Column 1 is uno; column 0 is the row's own key.
int Util::getUserNo() { return readInt("SELECT * FROM user_status", {}, 1, 0); }

std::string Util::getUserID() {
    int uno = 0;
    {
        Conn db(kUserDb);
        SqliteStatement st(db, "SELECT * FROM user_status");
        while (st.stepRow())
            if (st.columnInt(0) != 0) uno = st.columnInt(1);
    }
    // The id counts down from 1000000000 and is written in hexadecimal: user 1 gives 999999999,
    // printed as "3b9ac9ff". Without a registered user the result is "0".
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
    // An amount outside 0 to MONEY_LIMIT is dropped without a log line, and the stored money
    // stays. A caller that has to know must test the range before the call.
    if (money < 0 || money > MONEY_LIMIT) return;
    write("UPDATE user_status SET money = ?", {money});
}

int Util::getGoldWing() { return readInt("SELECT gold_wing FROM user_status", {}, 0, 0); }

void Util::setGoldWing(int goldWing) { write("UPDATE user_status SET gold_wing = ?", {goldWing}); }

// False means the sum did not fit an int and the stored count is unchanged. A negative delta takes
// wings away; no lower limit is applied here.
bool Util::addGoldWing(int delta) {
    int sum;
    if (!checkedAdd(getGoldWing(), delta, &sum, "gold_wing")) return false;
    setGoldWing(sum);
    return true;
}

int Util::getSyakin() { return readInt("SELECT syakin FROM user_status", {}, 0, 0); }

void Util::setSyakin(int syakin) { write("UPDATE user_status SET syakin = ?", {syakin}); }

int Util::getLevel() { return readInt("SELECT level FROM user_status", {}, 0, 0); }

void Util::setLevel(int level) { write("UPDATE user_status SET level = ?", {level}); }

int Util::getActionCount() { return readInt("SELECT action_count FROM user_status", {}, 0, 0); }

void Util::setActionCount(int count) {
    write("UPDATE user_status SET action_count = ?", {count});
}

void Util::doAction() {
    {
        // Reading and updating the count share one connection, which this block closes before the
        // day counter below opens its own. The read statement has a scope of its own, so it is
        // finalised before the update.
        Conn db(kUserDb);
        int count = 0;
        {
            SqliteStatement st(db, "SELECT action_count FROM user_status");
            while (st.stepRow()) count = st.columnInt(0);
        }
        int next;
        if (checkedAdd(count, 1, &next, "action_count")) {
            SqliteStatement st(db, "UPDATE user_status SET action_count = ?");
            st.bindInt(1, next);
            st.stepWrite();
        }
    }
    // Advances with every action but is not cleared by resetAction, so it runs on over the weeks.
    // The two counters are checked apart: one at its limit does not hold the other back.
    int days;
    if (checkedAdd(getZolvatDays(), 1, &days, "zolvat_days")) setZolvatDays(days);
}

void Util::resetAction() {
    if (write("UPDATE user_status SET action_count = ?", {0})) engine::log("reset action count");
}

// Begins a new week: the actions start from 0 again, and with episode_count at 0
// checkEpisodeStatus can allow an event again.
void Util::initializeForNextReturnDays() {
    resetAction();
    clearEpisodeStatus();
}

bool Util::isSlotFeverDay() {
    const int n = getActionCount();
    if (getUserDefaultInt("tutorial9") == 0) return false;
    if (!AppPlatform::isAdMovie()) return false;
    // Every third action qualifies: counts 3 and 6 do, 4 does not. The test for 0 is needed
    // because 0 % 3 is 0 as well, which would make the start of a week qualify.
    return n != 0 && n % 3 == 0;
}

int Util::getRenzokuZolvat() { return readInt("SELECT renzoku_zolvat FROM user_status", {}, 0, 0); }

void Util::setRenzokuZolvat(int count) {
    write("UPDATE user_status SET renzoku_zolvat = ?", {count});
    // The bonus count belongs to the running streak, so ending the streak clears it too. Other
    // values leave it alone.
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

// Level 1 pays 10000 and level 10 pays 3000000. A level outside 1 to 10, such as the 0 read when
// no player row exists, gets level 5's amount; getLifeLevelName falls back to level 5 in the same
// way.
int Util::getReturnMoneyOfMonth(int level) {
    static const int kInstalment[] = {10000,  30000,  50000,   100000,  200000,
                                      500000, 800000, 1000000, 2000000, 3000000};
    if (level < 1 || level > 10) return 200000;
    return kInstalment[level - 1];
}

std::string Util::getLifeLevelName(int level) {
    static const char* const kNames[] = {
        "こじき級",       "ていへん町人級", "びんぼう町人級", "ぎりぎり町人級", "ふつうの町人級",
        "りっぱな商人級", "したっぱ武士級", "ふつうの武士級", "りっぱな大名級", "しょうぐん級",
    };
    if (level < 1 || level > 10) return kNames[4];
    return kNames[level - 1];
}

std::string Util::getCurrentLifeLevelName() { return getLifeLevelName(getLevel()); }

// --- Key stores ----------------------------------------------------------------------------------

int Util::getUserDefaultInt(std::string key) {
    return readInt("SELECT keyvalue FROM user_default_int WHERE keyname=?", {key}, 0, 0);
}

// Tells a key stored with the value 0 from a key that was never stored, which getUserDefaultInt
// cannot do because it returns 0 for both. The row key in column 0 serves as proof of a row, since
// SQLite numbers such rows from 1.
bool Util::isUserDefaultInt(std::string key) {
    bool exists = false;
    Conn db(kUserDb);
    SqliteStatement st(db, "SELECT * FROM user_default_int WHERE keyname=?");
    st.bindText(1, key);
    while (st.stepRow()) {
        if (st.columnInt(0) != 0) {
            exists = true;
            engine::log("%s => %d", key.c_str(), st.columnInt(2));
        }
    }
    return exists;
}

void Util::setUserDefaultInt(std::string key, int value) {
    // Looked up before the writing connection opens, and it decides between UPDATE and INSERT, so
    // that a key keeps one row. Both statements name the value first and the key second, so the
    // binds are in the same order.
    const bool exists = isUserDefaultInt(key);
    {
        Conn db(kUserDb);
        if (exists) {
            SqliteStatement st(db, "UPDATE user_default_int SET keyvalue=? WHERE keyname=?");
            st.bindInt(1, value);
            st.bindText(2, key);
            if (st.stepWrite()) engine::log("sql update sccess");
        } else {
            SqliteStatement st(db, "INSERT INTO user_default_int (keyvalue,keyname) VALUES(?,?)");
            st.bindInt(1, value);
            st.bindText(2, key);
            st.stepWrite();
        }
    }
    // Called for its log line, which shows the value as now stored; the result is not needed.
    isUserDefaultInt(key);
}

bool Util::isBGM() { return settings()->getBoolForKey("bgm", true); }
void Util::setBGM(bool on) { setBoolKey("bgm", on); }
bool Util::isSE() { return settings()->getBoolForKey("se", true); }
void Util::setSE(bool on) { setBoolKey("se", on); }
int Util::getCurrentScene() { return settings()->getIntegerForKey("current_scene", 0); }
void Util::setCurrentScene(int sceneId) { setIntKey("current_scene", sceneId); }

// A lock of 0 lets every button through; any other value lets only the button with that id
// through. Whoever sets a lock has to set 0 again to free the others.
bool Util::isOnlyButton(int id) {
    const int lock = settings()->getIntegerForKey("only_button_id", 0);
    return lock == 0 || lock == id;
}

void Util::setOnlyButton(int id) { setIntKey("only_button_id", id); }
int Util::getCurrentUseItemNo() { return settings()->getIntegerForKey("use_item_no", 0); }
void Util::setCurrentUseItemNo(int itemNo) { setIntKey("use_item_no", itemNo); }
void Util::clearDataForChangeScene() { setCurrentUseItemNo(0); }
int Util::getCurrentWorkNo() { return settings()->getIntegerForKey("current_work", 0); }

// Choosing a job stamps its start time, while 0 ends the job and leaves the old times in place.
// The end time is not set here: setWorkEndTime must be called as well for getCurrentWorkRemainSec
// to count down.
void Util::setCurrentWorkNo(int no) {
    setIntKey("current_work", no);
    if (no != 0) setWorkStartTime();
}

void Util::setWorkStartTime() { setIntKey("work_start_time", getSystemCurrentTimeSec()); }

void Util::setWorkEndTime(int durationSec) {
    setIntKey("work_end_time", getSystemCurrentTimeSec() + durationSec);
}

// Gives -1 without a job or without a stored end time. While the job runs the result is positive;
// from the end time on it is 0 or less, so a caller should test for <= 0 and not for 0 alone. The
// job number is checked first because an old end time stays stored.
int Util::getCurrentWorkRemainSec() {
    if (getCurrentWorkNo() == 0) return -1;
    const int end = settings()->getIntegerForKey("work_end_time", -1);
    if (end == -1) return -1;
    return end - getSystemCurrentTimeSec();
}

bool Util::isForceWork() { return settings()->getBoolForKey("is_wife_force_work", false); }
void Util::setForceWork(bool on) { setBoolKey("is_wife_force_work", on); }

void Util::setForceWorkEndTime(int durationSec) {
    setIntKey("wife_force_work_end_time", getSystemCurrentTimeSec() + durationSec);
}

// Does not look at isForceWork: an end time left from an earlier forced job still gives a result,
// so the caller checks the flag first.
int Util::getForceWorkTimeRemainSec() {
    const int end = settings()->getIntegerForKey("wife_force_work_end_time", -1);
    if (end == -1) return -1;
    return end - getSystemCurrentTimeSec();
}

bool Util::isTimeError() { return settings()->getBoolForKey("is_time_error", false); }
void Util::setTimeError(bool error) { setBoolKey("is_time_error", error); }

void Util::setPushNotification(bool on) {
    AppPlatform::sendGrowthTag("PushNotification", on ? "ON" : "OFF");
    setBoolKey("push_notification", on);
}

bool Util::isNativeAd() {
    // Both conditions must hold: the stored tutorial28 key is set and an ad was reported as loaded
    // in this run.
    if (getUserDefaultInt("tutorial28") == 0) return false;
    return nativeAdLoaded;
}

void Util::setNativeAd(bool loaded) { nativeAdLoaded = loaded; }

// --- Text, number, random and date helpers -------------------------------------------------------

std::map<int, std::string> Util::getText(std::string name) {
    std::map<int, std::string> table;
    const std::string path = "text/" + name + ".csv";
    const std::string content = engine::FileUtils::getInstance()->getStringFromFile(path);
    const std::vector<std::string> lines = split(content, '\n');
    // Starts at 1 because the first line of the file is its heading. The line "3,Hello/World"
    // becomes entry 3 with the slash turned into a line break. When an id occurs twice, the later
    // line wins.
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        // A line without a comma has no text field; it is skipped.
        if (line.find(',') == std::string::npos) continue;
        const std::vector<std::string> fields = split(line, ',');
        // An id field that does not start with a number gives 0, so such a line lands in entry 0.
        const long id = fields.empty() ? 0 : std::strtol(fields[0].c_str(), nullptr, 10);
        // Takes the second field alone: a comma inside a text cuts it off there. A line such as
        // "5," splits into one piece and gets an empty text.
        std::string text = fields.size() > 1 ? fields[1] : "";
        strReplace(text, "/", "\n");
        table[static_cast<int>(id)] = text;
    }
    return table;
}

// Empty pieces between delimiters are kept, so field positions hold: "a,,b" gives "a", "" and "b".
// An empty piece at the end is dropped: "a," gives only "a", and an empty string gives no piece.
// Callers must check the size before using an index.
std::vector<std::string> Util::split(const std::string& s, char delimiter) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == delimiter) {
            pieces.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < s.size()) pieces.push_back(s.substr(start));
    return pieces;
}

std::string Util::trim(std::string s) {
    static const char* const kSpace = " \t\v\r\n";
    const size_t first = s.find_first_not_of(kSpace);
    if (first == std::string::npos) return "";
    const size_t last = s.find_last_not_of(kSpace);
    return s.substr(first, last - first + 1);
}

// Counts UTF-8 characters by jumping from lead byte to lead byte; null counts as 0. The text "aあ"
// has four bytes and gives 2.
int Util::strlen_utf8(const char* s) {
    if (!s) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    size_t n = 0;
    while (p[n]) ++n;
    size_t i = 0;
    int count = 0;
    // A byte order mark at the start is stepped over and not counted.
    if (n > 2 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) i = 3;
    while (i < n) {
        ++count;
        const unsigned char b = p[i];
        if (b < 0x80) {
            i += 1;
            continue;
        }
        // The number of leading 1 bits in the first byte is the length of the sequence: 0xE3 masks
        // to 0xE0, which has three, so i moves on by three. Bytes below 0x80 were handled above,
        // so the top bit is set here and i moves at least one byte, which guarantees that the loop
        // ends.
        unsigned lead = b & 0xFC;
        size_t ones = 0;
        while (lead & 0x80) {
            ++ones;
            lead = (lead << 1) & 0xFF;
        }
        i += ones;
    }
    return count;
}

void Util::strReplace(std::string& s, const std::string& from, const std::string& to) {
    // An empty search text is found at every position, so the loop below would not end.
    if (from.empty()) return;
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Continues behind the inserted text, so a replacement that contains the search text, such
        // as "a" to "aa", is not replaced again.
        pos += to.size();
    }
}

// Cuts the text into strings of one UTF-8 character each: "3日" gives "3" and "日". The length comes
// from the first byte alone, so the text must be valid UTF-8. Unlike strlen_utf8, a byte order
// mark is kept as a character of its own.
std::vector<std::string> Util::getOneChara(std::string s) {
    std::vector<std::string> chars;
    size_t pos = 0;
    while (pos < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[pos]);
        size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        chars.push_back(s.substr(pos, len));  // shorter at the end of s
        pos += len;
    }
    return chars;
}

std::string Util::formatNumber(int value) {
    // Callers pass 0 or more and write signs themselves; a negative value still reads as one
    // number with its sign in front.
    int64_t v = value;
    // The sign is taken off in 64 bits because INT_MIN has no positive counterpart in an int.
    const bool negative = v < 0;
    if (negative) v = -v;
    std::string result;
    do {
        const int r = static_cast<int>(v % 1000);
        v /= 1000;
        char buf[8];
        // Groups are taken from the right, and only the leftmost goes without padding: 1005 gives
        // ",005" first and then "1", together "1,005". The loop tests at its end so that 0 still
        // prints "0".
        if (v > 0)
            std::snprintf(buf, sizeof buf, ",%03d", r);
        else
            std::snprintf(buf, sizeof buf, "%d", r);
        result = buf + result;
    } while (v != 0);
    return negative ? "-" + result : result;
}

std::string Util::formatText(const std::string& text, const std::vector<TextArg>& args) {
    std::string out;
    out.reserve(text.size());
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A percent sign at the very end has no letter after it and is copied like ordinary text.
        if (c != '%' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const char spec = text[i + 1];
        if (spec == '%') {
            out += '%';
            ++i;
        } else if ((spec == 'd' || spec == 's') && next < args.size()) {
            // Arguments are used in order, and the type of the argument, not the letter, decides
            // how it is written: an integer given for %s still prints as a number. Once they run
            // out, later places stay visible: "%d/%s" with the single argument 3 gives "3/%s".
            const TextArg& a = args[next++];
            out += a.isInt ? std::to_string(a.i) : a.s;
            ++i;
        } else {
            out += c;  // anything else stands as written
        }
    }
    return out;
}

// Replaces the state of the shared engine behind getRand. Before this call its sequence is the
// same in every run.
void Util::init_rand() { sharedRandom() = std::mt19937(engine::Seed::deviceSeed()); }

int Util::getRand(int min, int max) {
    // Both ends belong to the range: getRand(1, 6) can give 1 and 6. A reversed range is caught
    // before either source is asked, because std::uniform_int_distribution requires min <= max.
    if (min > max) {
        engine::log("getRand range error!! %d > %d", min, max);
        return min;
    }
    // An installed scripted source replaces the random engine completely and leaves its state
    // unchanged.
    if (const RandSource::Source& scripted = RandSource::get()) return scripted(min, max);
    std::uniform_int_distribution<int> dist(min, max);
    return dist(sharedRandom());
}

// A separately seeded engine, so a shuffle does not use up numbers of the sequence behind getRand.
std::mt19937 Util::newShuffleEngine() { return std::mt19937(engine::Seed::deviceSeed()); }

int Util::getDateInteger(int offsetDays) {
    const std::tm now = engine::Clock::localTime(engine::Clock::unixTime());
    // The offset is added to a day number and not to the date's digits, so month and year ends
    // carry correctly: 31 January 2024 with offset 1 gives 20240201, and 1 March 2024 with -1
    // gives 20240229. tm_year counts from 1900 and tm_mon from 0.
    const int64_t days = daysFromCivil(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday) + offsetDays;
    int y, m, d;
    civilFromDays(days, &y, &m, &d);
    const int date = y * 10000 + m * 100 + d;
    engine::log("date => %d", date);
    return date;
}

int Util::getSystemCurrentTimeSec() { return static_cast<int>(engine::Clock::unixTime()); }

std::string Util::getCurrentBGM() { return settings()->getStringForKey("current_bgm", ""); }

// --- Presentation helpers ------------------------------------------------------------------------

void Util::setBackgroundMusic(std::string name) {
    // The comparison is with the stored name, not with what is playing. The same name therefore
    // lets the music run on without a restart, and it also starts nothing. To start a track over,
    // call with an empty name first, which stops the music and stores "". The name is stored even
    // when music is switched off.
    if (getCurrentBGM() != name) {
        auto* audio = engine::AudioEngine::getInstance();
        audio->stopBackgroundMusic(false);
        if (!name.empty() && isBGM()) audio->playBackgroundMusic(name.c_str(), true);
    }
    setStringKey("current_bgm", name);
}

engine::ActionInterval* Util::buttonScaleAction() {
    // Three steps of 0.1 seconds: slightly larger, slightly smaller, then back to 1.0. The last
    // step matters, as the button would otherwise keep the size 0.97.
    return engine::Repeat::create(
        engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.03f), engine::ScaleTo::create(0.1f, 0.97f),
                                 engine::ScaleTo::create(0.1f, 1.0f)),
        1);
}

void Util::loadSpriteFrame(std::vector<std::string> sheets) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const std::string& sheet : sheets) cache->addSpriteFramesWithFile(sheet);
}

// Empties the whole texture cache, not just the textures of the given sheets; other pictures are
// loaded again when next needed. Only the frames of the named sheets are removed.
void Util::unloadSpriteFrame(std::vector<std::string> sheets) {
    // Textures still held by sprites or frames stay alive through their own references.
    engine::Director::getInstance()->getTextureCache()->removeAllTextures();
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const std::string& sheet : sheets) cache->removeSpriteFramesFromFile(sheet);
}

void Util::replaceSpriteImage(engine::Sprite* sprite, std::string file) {
    if (!sprite) return;
    // The temporary sprite does two jobs: it shows whether the file loads before the visible
    // sprite is touched, and it supplies the new picture's full rectangle. Without that rectangle
    // the sprite would go on showing the old picture's area.
    engine::Sprite* picture = engine::Sprite::create(file);
    if (!picture) return;  // cannot be loaded: the sprite keeps its picture
    sprite->setTexture(file);
    sprite->setTextureRect(picture->getTextureRect());
}

void Util::replaceSpriteImageFromCache(engine::Sprite* sprite, std::string frameName) {
    if (!sprite) return;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return;
    sprite->setSpriteFrame(frame);
    // As with a picture file: the sprite takes the frame's rectangle and its size (not the
    // untrimmed size).
    sprite->setTextureRect(frame->getRect());
}

// Letters are indexed by character, as the label's per-letter sprites are.
void Util::changeLabelColor(engine::Label* label, std::string part, engine::Color3B color) {
    if (!label || part.empty()) return;
    // Both texts are split into characters because byte offsets would not match letter numbers
    // once a character takes several bytes. In "残り3日" the part "3日" is found at 2, so letters 2
    // and 3 are coloured. Only the first occurrence changes, and letters for which the label has
    // no sprite are passed over.
    const std::vector<std::string> text = getOneChara(label->getString());
    const std::vector<std::string> wanted = getOneChara(part);
    const auto found = std::search(text.begin(), text.end(), wanted.begin(), wanted.end());
    if (found == text.end()) return;
    const int first = static_cast<int>(found - text.begin());
    for (int i = first; i < first + static_cast<int>(wanted.size()); ++i)
        if (engine::Sprite* letter = label->getLetter(i)) letter->setColor(color);
}

// --- Progress tables -----------------------------------------------------------------------------

int Util::getUserItemNum(int itemNo) {
    // Column 2 is num in the order of the create statement. An item without a row counts as 0.
    return readInt("SELECT * FROM user_item WHERE item_no=?", {itemNo}, 2, 0);
}

void Util::setUserItem(int itemNo, int num) {
    if (getUserItemNum(itemNo) != 0)
        write("UPDATE user_item SET num=? WHERE item_no=?", {num, itemNo});
    else
        write("INSERT INTO user_item (item_no, num)  VALUES(?,?)", {itemNo, num});
}

// On overflow the stored number stays and the result is false. The read and the write are separate
// operations, so two callers must not add to one item at the same time.
bool Util::addUserItem(int itemNo, int delta) {
    int sum;
    if (!checkedAdd(getUserItemNum(itemNo), delta, &sum, "user_item")) return false;
    setUserItem(itemNo, sum);
    return true;
}

void Util::clearUserItem() { write("DELETE FROM user_item", {}); }

int Util::getClearBossBattleNo(int bossNo) {
    return readInt("SELECT battle_no FROM clear_boss WHERE boss_no=?", {bossNo}, 0, 0);
}

// The first recorded victory stays: a boss that already has a battle kind is not overwritten. To
// record another kind, initClearBossBattleNo has to remove the row first.
void Util::setClearBoss(int bossNo, int battleKind) {
    if (getClearBossBattleNo(bossNo) != 0) return;
    write("INSERT INTO clear_boss (boss_no,battle_no) VALUES(?,?)", {bossNo, battleKind});
}

void Util::initClearBossBattleNo(int bossNo) {
    write("DELETE FROM clear_boss WHERE boss_no=?", {bossNo});
}

// Null when no boss battle is stored; otherwise a new object that passes to the caller. Columns
// are read by their position in the create statement, where battle_no holds the battle kind.
BossBattleInfo* Util::getBossBattleInfo() {
    BossBattleInfo* info = nullptr;
    Conn db(kUserDb);
    SqliteStatement st(db, "SELECT * FROM boss_battle_info ");
    while (st.stepRow()) {
        if (!info) info = new BossBattleInfo();
        info->setBossNo(st.columnInt(0));
        info->setStatus(st.columnInt(1));
        info->setBattleKind(st.columnInt(2));
        info->setPlayerWin(st.columnInt(3));
        info->setBossWin(st.columnInt(4));
    }
    return info;
}

// The table holds at most one battle. Null ends it by deleting the row; any other value replaces
// the row as a whole, so every field of info must be filled.
void Util::setBossBattleInfo(BossBattleInfo* info) {
    if (!info) {
        write("DELETE FROM boss_battle_info", {});
        return;
    }
    replaceRow("DELETE FROM boss_battle_info", {},
               "INSERT INTO boss_battle_info (boss_no,status,battle_no,player_win,boss_win) "
               "VALUES(?,?,?,?,?)",
               {info->getBossNo(), info->getStatus(), info->getBattleKind(), info->getPlayerWin(),
                info->getBossWin()});
}

// Gives 0 both for a wrestler stored with status 0 and for one without a row.
int Util::getBossSumoStatus(int sumoNo) {
    return readInt("SELECT status FROM boss_battle_sumo_info WHERE sumo_no=?", {sumoNo}, 0, 0);
}

// Status 0 marks the chosen wrestler; the result is 0 when none has it.
int Util::getBossSumoBattleSelectSumoNo() {
    return readInt("SELECT sumo_no FROM boss_battle_sumo_info WHERE status=0", {}, 0, 0);
}

// Keeps one row for each wrestler by deleting before inserting. Number 0 means no wrestler, so
// nothing is inserted for it.
void Util::setBossSumoStatus(int sumoNo, int status) {
    const char* insert = sumoNo != 0
                             ? "INSERT INTO boss_battle_sumo_info (sumo_no,status) VALUES(?,?)"
                             : nullptr;
    replaceRow("DELETE FROM boss_battle_sumo_info WHERE sumo_no=?", {sumoNo}, insert,
               {sumoNo, status});
}

void Util::clearBossSumoStatus() { write("DELETE FROM boss_battle_sumo_info", {}); }

void Util::initKyabaData(int girlNo) {
    // A level of -1 means that no row exists, while a known hostess starts at 0. This makes
    // repeated calls harmless: an existing rate and level are not reset.
    if (getKyabaManzokuLevel(girlNo) != -1) return;
    write("INSERT INTO user_kyaba_manzoku_rate (kyaba_no,rate,level) VALUES(?,0,0)", {girlNo});
}

int Util::getKyabaManzokuRate(int girlNo) {
    return readInt("SELECT rate FROM user_kyaba_manzoku_rate WHERE kyaba_no=?", {girlNo}, 0, 0);
}

int Util::getKyabaManzokuLevel(int girlNo) {
    return readInt("SELECT level FROM user_kyaba_manzoku_rate WHERE kyaba_no=?", {girlNo}, 0, -1);
}

// Changes an existing row only. Without an earlier initKyabaData for this hostess the update
// matches nothing and the value is lost; the same holds for setKyabaManzokuLevel.
void Util::setKyabaManzokuRate(int girlNo, int rate) {
    write("UPDATE user_kyaba_manzoku_rate SET rate=? WHERE kyaba_no=?", {rate, girlNo});
}

void Util::setKyabaManzokuLevel(int girlNo, int level) {
    write("UPDATE user_kyaba_manzoku_rate SET level=? WHERE kyaba_no=?", {level, girlNo});
}

int Util::getNewKyabaStatus(int girlNo) {
    return readInt("SELECT status FROM kyaba_new_manzoku WHERE kyaba_no=?", {girlNo}, 0, 0);
}

void Util::setNewKyabaStatus(int girlNo, int status) {
    const int current = getNewKyabaStatus(girlNo);
    // Once a status is above 1 it is final: after 0, 1 and 2, a later call with 1 is ignored, so a
    // hostess does not become new again. Setting 0 where no row exists also ends here, since a
    // missing row reads as 0.
    if (current == status || current > 1) return;
    replaceRow("DELETE FROM kyaba_new_manzoku WHERE kyaba_no=?", {girlNo},
               "INSERT INTO kyaba_new_manzoku (kyaba_no,status) VALUES(?,?)", {girlNo, status});
}

// Any new hostess counts, not only the last row read.
bool Util::hasNewKyabaGirl() {
    Conn db(kUserDb);
    SqliteStatement st(db, "SELECT kyaba_no FROM kyaba_new_manzoku WHERE status=1");
    while (st.stepRow())
        if (st.columnInt(0) != 0) return true;
    return false;
}

int Util::getLastMistugiDate() { return getUserDefaultInt("last_mitsugi_date"); }
void Util::setLastMistugiDate(int yyyymmdd) { setUserDefaultInt("last_mitsugi_date", yyyymmdd); }
int Util::getLastMistugiGirlNo() { return getUserDefaultInt("last_mitsugi_girl_no"); }
void Util::setLastMistugiGirlNo(int girlNo) { setUserDefaultInt("last_mitsugi_girl_no", girlNo); }

int Util::getLevelCount(int level) {
    return readInt("SELECT count FROM level_count WHERE level=?", {level}, 0, 0);
}

void Util::setLevelCount(int level, int count) {
    replaceRow("DELETE FROM level_count WHERE level=?", {level},
               "INSERT INTO level_count (level,count) VALUES(?,?)", {level, count});
}

// Looks for a row for any level, whatever count it holds. This is apart from isAllClear, which
// reads a key of its own.
bool Util::isClear() { return readInt("SELECT count(*) FROM level_count", {}, 0, 0) > 0; }
void Util::setAllClear() { setUserDefaultInt("all_clear", 1); }
bool Util::isAllClear() { return getUserDefaultInt("all_clear") == 1; }

// Only adds a row. Before a new day's ranking is stored, removeKyabaYesterdayNo1 must empty the
// table, or rows of both days stand side by side and getKyabaYesterdayNo1 can meet several first
// places.
void Util::setKyabaYesterdayNo1(int level, int kyabaNo, int money, int date, int ranking) {
    write("INSERT INTO yesterday_kyaba_ranking (kyaba_no,level,money,date,ranking) "
          "VALUES(?,?,?,?,?)",
          {kyabaNo, level, money, date, ranking});
}

void Util::removeKyabaYesterdayNo1() { write("DELETE FROM yesterday_kyaba_ranking", {}); }

int Util::getKyabaYesterdayNo1(int level) {
    return readInt("SELECT kyaba_no FROM yesterday_kyaba_ranking WHERE level = ? AND ranking = 1",
                   {level}, 0, 0);
}

int Util::getDateKyabaYesterdayNo1() {
    // One row's date stands for the whole table, which relies on the table holding a single day's
    // ranking. 0 means that no ranking is stored.
    return readInt("SELECT date FROM yesterday_kyaba_ranking LIMIT 1", {}, 0, 0);
}

void Util::setKyabaYesterdayMitsugiInfo(int date, int level, int kyabaNo) {
    write("INSERT INTO yesterday_kyaba (kyaba_no,level,date) VALUES(?,?,?)",
          {kyabaNo, level, date});
}

void Util::removeKyabaYesterdatMitsugiInfo() { write("DELETE FROM yesterday_kyaba", {}); }

// One entry for each stored row in the order read, so a hostess stored twice appears twice. Empty
// when there are no rows.
std::vector<int> Util::getKyabaYesterdayMitsugiInfo() {
    std::vector<int> girls;
    Conn db(kUserDb);
    SqliteStatement st(db, "SELECT kyaba_no FROM yesterday_kyaba");
    while (st.stepRow()) girls.push_back(st.columnInt(0));
    return girls;
}

// Puts bosses 1 to 3, level, money, gold wings, debt and items into a fixed state. The action
// count, the episode tables and the stored keys keep their values.
void Util::doForceInit() {
    initClearBossBattleNo(1);
    initClearBossBattleNo(2);
    initClearBossBattleNo(3);
    setLevel(3);
    setMoney(30000);
    setGoldWing(5);
    setSyakin(100000);
    clearUserItem();
}

// --- Episode events ------------------------------------------------------------------------------

void Util::clearEpisodeStatus() { setIntKey("episode_count", 0); }

void Util::showEventEpisode(engine::Layer* layer) { EpisodeEventScene::openWithCurtains(layer); }

// Does not filter by status, so it also returns an episode that setCurrentEpisodeNo has stored as
// still open; getCurrentEpisodeNo returns open ones only.
int Util::getAlreadyEpisodeNoOfLevel(int level) {
    return readInt("SELECT episode_no FROM episode_event_history WHERE level=?", {level}, 0, 0);
}

// Stores the episode with status 1 in the level's single row, which also replaces the open entry
// of setCurrentEpisodeNo. From then on getCurrentEpisodeNo gives 0 for this level.
void Util::setAlreadyEpisodeNoOfLevel(int level, int episodeNo) {
    replaceRow("DELETE FROM episode_event_history WHERE level=?", {level},
               "INSERT INTO episode_event_history (level,episode_no,status) VALUES(?,?,1)",
               {level, episodeNo});
}

int Util::getCurrentEpisodeNo(int level) {
    return readInt("SELECT episode_no FROM episode_event_history WHERE level=? AND status=0",
                   {level}, 0, 0);
}

// Status 0 marks the episode as open. It takes the place of the level's earlier row, so the last
// finished episode is no longer stored in this table.
void Util::setCurrentEpisodeNo(int level, int episodeNo) {
    replaceRow("DELETE FROM episode_event_history WHERE level=?", {level},
               "INSERT INTO episode_event_history (level,episode_no,status) VALUES(?,?,0)",
               {level, episodeNo});
}

// A separate table from the one above: it keeps a row for each finished episode, not just the
// latest of a level. An episode number of 0 cannot be told from a missing row, so numbers must
// start at 1.
bool Util::isEventDone(int level, int episodeNo) {
    return readInt("SELECT episode_no FROM event_history WHERE level=? AND episode_no=?",
                   {level, episodeNo}, 0, 0) != 0;
}

void Util::setEventDone(int level, int episodeNo) {
    if (isEventDone(level, episodeNo)) return;
    write("INSERT INTO event_history (level,episode_no) VALUES(?,?)", {level, episodeNo});
}

bool Util::checkEpisodeStatus() {
    const int count = settings()->getIntegerForKey("episode_count", 0);
    engine::log("episode_count => %d", count);
    // A count above 0 bars further events until clearEpisodeStatus sets it back at the start of
    // the next week.
    if (count > 0) return false;
    EventData* event = getEventData(getLevel());
    if (!event) return false;
    // The event is fetched only to learn whether the level has one; its reference is given back at
    // once.
    event->release();
    const int daysLeft = kActionsPerWeek - getActionCount();
    // The chance grows as the week runs out: with 5 actions left it is one in five, with 4 one in
    // four, and from 3 on the event is certain. Provided this is asked in the last three actions,
    // an event that is due cannot be missed through bad luck.
    if (daysLeft > 3) return getRand(1, daysLeft) == 1;
    return true;
}
