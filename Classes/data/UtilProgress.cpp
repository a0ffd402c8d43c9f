// Util's progress tables: items, bosses, the club, level counts, yesterday's club results and
// the episode events.
#include "data/Util.h"

#include <utility>
#include <vector>

#include "data/BossBattleInfo.h"
#include "data/EventData.h"
#include "data/HandOver.h"
#include "data/SaveStore.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

using namespace SaveStore;

int Util::getUserItemNum(int itemNo) {
    // Position 2 is num, after no and item_no in the table definition, so a change to the column
    // order of user_item must be followed here. An item without a row counts as 0.
    return readInt("SELECT * FROM user_item WHERE item_no=?", {itemNo}, 2, 0);
}

void Util::setUserItem(int itemNo, int num) {
    if (getUserItemNum(itemNo) != 0)
        write("UPDATE user_item SET num=? WHERE item_no=?", {num, itemNo});
    else
        write("INSERT INTO user_item (item_no, num)  VALUES(?,?)", {itemNo, num});
}

bool Util::addUserItem(int itemNo, int delta) {
    int sum;
    // delta may be negative, and a sum below 0 is not refused here; the check covers just the int
    // range. False means the sum did not fit and the stored count was left alone.
    if (!checkedAdd(getUserItemNum(itemNo), delta, &sum, "user_item")) return false;
    setUserItem(itemNo, sum);
    return true;
}

bool Util::buyUserItem(int itemNo, int price) {
    const int count = getUserItemNum(itemNo);
    int sum;
    if (!checkedAdd(count, 1, &sum, "user_item")) return false;
    const int wings = getGoldWing();
    // The price may use up the whole balance: with 5 wings a price of 5 passes and leaves 0, while
    // 6 is refused before anything is written.
    if (wings < price) return false;
    const Statement item = count != 0 ? Statement{"UPDATE user_item SET num=? WHERE item_no=?", {sum, itemNo}}
                                      : Statement{"INSERT INTO user_item (item_no, num)  VALUES(?,?)", {itemNo, sum}};
    // The new count and the reduced balance travel in one writeTogether call, so a single result
    // answers for both. Calling setUserItem and setGoldWing in turn would allow one to be stored
    // without the other.
    return writeTogether({item, {"UPDATE user_status SET gold_wing = ?", {wings - price}}});
}

void Util::clearUserItem() { write("DELETE FROM user_item", {}); }

int Util::getClearBossBattleNo(int bossNo) {
    // 0 means the boss has not been cleared, so a battle kind stored for a cleared boss must not
    // be 0.
    return readInt("SELECT battle_no FROM clear_boss WHERE boss_no=?", {bossNo}, 0, 0);
}

void Util::setClearBoss(int bossNo, int battleKind) {
    // The first clear stands: if boss 2 was cleared with kind 1, a later call with kind 2 changes
    // nothing until initClearBossBattleNo removes the row.
    if (getClearBossBattleNo(bossNo) != 0) return;
    write("INSERT INTO clear_boss (boss_no,battle_no) VALUES(?,?)", {bossNo, battleKind});
}

void Util::initClearBossBattleNo(int bossNo) {
    write("DELETE FROM clear_boss WHERE boss_no=?", {bossNo});
}

BossBattleInfo* Util::getBossBattleInfo() {
    BossBattleInfo* info = nullptr;
    Conn db(kUserDb);
    SqliteStatement st(db, "SELECT * FROM boss_battle_info ");
    while (st.stepRow()) {
        // One object is reused for every row, so a later row overwrites an earlier one and nothing
        // has to be released in the loop. With an empty table info stays null, meaning no battle
        // is saved.
        if (!info) info = new BossBattleInfo();
        info->setBossNo(st.columnInt(0));
        info->setStatus(st.columnInt(1));
        info->setBattleKind(st.columnInt(2));
        info->setPlayerWin(st.columnInt(3));
        info->setBossWin(st.columnInt(4));
    }
    return info;
}

namespace {

const char* const kDeleteBossInfo = "DELETE FROM boss_battle_info";
const char* const kInsertBossInfo =
    "INSERT INTO boss_battle_info (boss_no,status,battle_no,player_win,boss_win) VALUES(?,?,?,?,?)";
const char* const kDeleteSumoStatus = "DELETE FROM boss_battle_sumo_info WHERE sumo_no=?";
const char* const kInsertSumoStatus = "INSERT INTO boss_battle_sumo_info (sumo_no,status) VALUES(?,?)";

// Runs the statement on the connection it is given, which keeps it inside the transaction that
// setBossSumoBout has opened. The plain write helper takes no connection and could not take part
// in it.
bool writeOn(Conn& db, const char* sql, Binds binds) {
    SqliteStatement st(db, sql);
    bindAll(st, binds);
    return st.stepWrite();
}

}  // namespace

void Util::setBossBattleInfo(BossBattleInfo* info) {
    // Passing null is how a caller erases the saved battle.
    if (!info) {
        write(kDeleteBossInfo, {});
        return;
    }
    // Deleting without a condition before the insert keeps the table at one row, which
    // getBossBattleInfo can then read back.
    replaceRow(kDeleteBossInfo, {}, kInsertBossInfo,
               {info->getBossNo(), info->getStatus(), info->getBattleKind(), info->getPlayerWin(),
                info->getBossWin()});
}

bool Util::setBossSumoBout(BossBattleInfo* info, int winnerSumoNo, int loserSumoNo) {
    // 0 is the "none" value of the status readers, so it must not be stored as a wrestler; the
    // call is refused before the database is opened.
    if (!info || winnerSumoNo == 0 || loserSumoNo == 0) return false;
    Conn db(kUserDb);
    if (!db.ok() || !db.begin()) return false;
    bool stored = true;
    // The winner is stored with status 1 and the loser with -1. Status 0 is kept for the wrestler
    // currently selected, which getBossSumoBattleSelectSumoNo looks for.
    for (auto [no, status] : {std::pair<int, int>{winnerSumoNo, 1}, {loserSumoNo, -1}}) {
        writeOn(db, kDeleteSumoStatus, {no});
        // Once an insert has failed, the && skips the remaining inserts, and the false value leads
        // to the rollback below.
        stored = stored && writeOn(db, kInsertSumoStatus, {no, status});
    }
    writeOn(db, kDeleteBossInfo, {});
    stored = stored && writeOn(db, kInsertBossInfo,
                               {info->getBossNo(), info->getStatus(), info->getBattleKind(), info->getPlayerWin(),
                                info->getBossWin()});
    // Both wrestlers' results and the battle score are committed as a unit, so a failed insert
    // cannot leave a bout counted for one side.
    if (stored) return db.commit();
    db.rollback();
    return false;
}

int Util::getBossSumoStatus(int sumoNo) {
    // The answer 0 covers two cases, a wrestler with no row and one selected with status 0. Use
    // getBossSumoBattleSelectSumoNo to find the selected one.
    return readInt("SELECT status FROM boss_battle_sumo_info WHERE sumo_no=?", {sumoNo}, 0, 0);
}

int Util::getBossSumoBattleSelectSumoNo() {
    return readInt("SELECT sumo_no FROM boss_battle_sumo_info WHERE status=0", {}, 0, 0);
}

void Util::setBossSumoStatus(int sumoNo, int status) {
    // For number 0 replaceRow gets a null pointer in place of the insert, since a row for wrestler
    // 0 would look like "none" to the readers.
    replaceRow(kDeleteSumoStatus, {sumoNo}, sumoNo != 0 ? kInsertSumoStatus : nullptr, {sumoNo, status});
}

void Util::clearBossSumoStatus() { write("DELETE FROM boss_battle_sumo_info", {}); }

void Util::initKyabaData(int girlNo) {
    // Safe to repeat: existing rate and level values are kept. It has to run before
    // setKyabaManzokuRate and setKyabaManzokuLevel, which are plain updates and change nothing
    // while the hostess has no row.
    if (getKyabaManzokuLevel(girlNo) != -1) return;
    write("INSERT INTO user_kyaba_manzoku_rate (kyaba_no,rate,level) VALUES(?,0,0)", {girlNo});
}

int Util::getKyabaManzokuRate(int girlNo) {
    return readInt("SELECT rate FROM user_kyaba_manzoku_rate WHERE kyaba_no=?", {girlNo}, 0, 0);
}

int Util::getKyabaManzokuLevel(int girlNo) {
    // The fallback is -1 rather than 0 because a new row starts at level 0; initKyabaData depends
    // on telling the two apart.
    return readInt("SELECT level FROM user_kyaba_manzoku_rate WHERE kyaba_no=?", {girlNo}, 0, -1);
}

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
    // A status above 1 is final. A hostess can go from 0 to 1 and on to 2, but a later call with 1
    // leaves the 2 in place, so she does not become new again.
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
    // Delete and insert work whether or not the level already has a row, and keep it at one row
    // per level.
    replaceRow("DELETE FROM level_count WHERE level=?", {level},
               "INSERT INTO level_count (level,count) VALUES(?,?)", {level, count});
}

// Counts rows, not the values in them, so a level stored with count 0 also makes this true.
bool Util::isClear() { return readInt("SELECT count(*) FROM level_count", {}, 0, 0) > 0; }
void Util::setAllClear() { setUserDefaultInt("all_clear", 1); }
bool Util::isAllClear() { return getUserDefaultInt("all_clear") == 1; }

void Util::setKyabaYesterdayNo1(int level, int kyabaNo, int money, int date, int ranking) {
    // Adds a row without removing older ones. Before a new day's results are stored,
    // removeKyabaYesterdayNo1 has to empty the table, which it does for all levels at once.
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
    // The date comes from a single row with no ordering, so it speaks for the whole table only
    // while the rows share one date.
    return readInt("SELECT date FROM yesterday_kyaba_ranking LIMIT 1", {}, 0, 0);
}

void Util::setKyabaYesterdayMitsugiInfo(int date, int level, int kyabaNo) {
    write("INSERT INTO yesterday_kyaba (kyaba_no,level,date) VALUES(?,?,?)",
          {kyabaNo, level, date});
}

void Util::removeKyabaYesterdatMitsugiInfo() { write("DELETE FROM yesterday_kyaba", {}); }

std::vector<int> Util::getKyabaYesterdayMitsugiInfo() {
    std::vector<int> girls;
    Conn db(kUserDb);
    SqliteStatement st(db, "SELECT kyaba_no FROM yesterday_kyaba");
    while (st.stepRow()) girls.push_back(st.columnInt(0));
    // Numbers are returned as stored, without dropping duplicates; no rows gives an empty vector.
    return girls;
}

void Util::doForceInit() {
    // The setters below are updates of user_status, so a player row must exist for them to have an
    // effect. Hostess, episode and level_count data are not reset here.
    initClearBossBattleNo(1);
    initClearBossBattleNo(2);
    initClearBossBattleNo(3);
    setLevel(3);
    setMoney(30000);
    setGoldWing(5);
    setSyakin(100000);
    clearUserItem();
}

// Counts the episodes answered in the current week. Both ways of closing a week,
// initializeForNextReturnDays and payInstalmentInCash, clear it, and checkEpisodeStatus offers no
// episode while it is above 0.
void Util::clearEpisodeStatus() { setIntKey("episode_count", 0); }
void Util::countEpisodeAnswered() { setIntKey("episode_count", settings()->getIntegerForKey("episode_count", 0) + 1); }

namespace {

Util::EpisodeEventOpener& episodeEventOpener() {
    // A static inside the function is built on first use, so an opener can be installed even while
    // other globals are still being initialised. Setter and caller share this one object.
    static Util::EpisodeEventOpener opener;
    return opener;
}

}  // namespace

void Util::setEpisodeEventOpener(EpisodeEventOpener opener) { episodeEventOpener() = std::move(opener); }

void Util::showEventEpisode(engine::Layer* layer) {
    const EpisodeEventOpener& opener = episodeEventOpener();
    // Calling an empty std::function throws, so without an installed opener the request is logged
    // and dropped.
    if (!opener) {
        engine::log("showEventEpisode => no opener installed");
        return;
    }
    opener(layer);
}

int Util::getAlreadyEpisodeNoOfLevel(int level) {
    // episode_event_history holds one row per level, with status 0 while the episode is in play
    // and 1 once it is answered. This reader ignores the status; getCurrentEpisodeNo accepts just
    // status 0.
    return readInt("SELECT episode_no FROM episode_event_history WHERE level=?", {level}, 0, 0);
}

void Util::setAlreadyEpisodeNoOfLevel(int level, int episodeNo) {
    replaceRow("DELETE FROM episode_event_history WHERE level=?", {level},
               "INSERT INTO episode_event_history (level,episode_no,status) VALUES(?,?,1)",
               {level, episodeNo});
}

int Util::getCurrentEpisodeNo(int level) {
    return readInt("SELECT episode_no FROM episode_event_history WHERE level=? AND status=0",
                   {level}, 0, 0);
}

void Util::setCurrentEpisodeNo(int level, int episodeNo) {
    // Deleting by level also drops the episode answered last, so from here on the new one is both
    // the current and the recorded episode of the level.
    replaceRow("DELETE FROM episode_event_history WHERE level=?", {level},
               "INSERT INTO episode_event_history (level,episode_no,status) VALUES(?,?,0)",
               {level, episodeNo});
}

bool Util::isEventDone(int level, int episodeNo) {
    // event_history keeps a row for each finished episode of a level, unlike
    // episode_event_history, which remembers just the latest. Episode number 0 cannot count as
    // done, because 0 is also the fallback.
    return readInt("SELECT episode_no FROM event_history WHERE level=? AND episode_no=?",
                   {level, episodeNo}, 0, 0) != 0;
}

void Util::setEventDone(int level, int episodeNo) {
    if (isEventDone(level, episodeNo)) return;
    write("INSERT INTO event_history (level,episode_no) VALUES(?,?)", {level, episodeNo});
}

bool Util::saveEpisodeAnswer(int money, int level, int episodeNo) {
    std::vector<Statement> writes;
    // A balance outside the range is left out of the batch, as setMoney would ignore it, while the
    // episode is still recorded.
    if (money >= 0 && money <= MONEY_LIMIT) writes.push_back({"UPDATE user_status SET money = ?", {money}});
    // Episode 0 means there is no episode to record, so just the money is stored.
    if (episodeNo != 0) {
        writes.push_back({"DELETE FROM episode_event_history WHERE level=?", {level}});
        writes.push_back({"INSERT INTO episode_event_history (level,episode_no,status) VALUES(?,?,1)", {level, episodeNo}});
        // The history row is added once, so answering the same episode again creates no duplicate.
        if (!isEventDone(level, episodeNo))
            writes.push_back({"INSERT INTO event_history (level,episode_no) VALUES(?,?)", {level, episodeNo}});
    }
    // With nothing to write, the call counts as a success.
    return writes.empty() || writeTogether(writes);
}

bool Util::checkEpisodeStatus() {
    const int count = settings()->getIntegerForKey("episode_count", 0);
    engine::log("episode_count => %d", count);
    if (count > 0) return false;
    // This is more than a test: getEventData may draw an episode and store it as current. Even if
    // the chance below says no, the same episode waits for the next try. The record itself is not
    // needed, so its reference goes to adoptRef.
    if (!engine::adoptRef(getEventData(getLevel()))) return false;
    const int daysLeft = kActionsPerWeek - getActionCount();
    // With more than 3 actions left in the week, the episode comes only when the draw hits 1; with
    // 5 left the draw is getRand(1, 5). At 3 or fewer it is offered without a draw.
    if (daysLeft > 3) return getRand(1, daysLeft) == 1;
    return true;
}
