// Util's two key stores: the integer keys of "app.db" and the engine's key store.
#include "data/Util.h"

#include <algorithm>

#include "data/AppPlatform.h"
#include "data/SaveStore.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

using namespace SaveStore;

namespace {

// Kept in memory only, so it is false at each launch until setNativeAd reports a loaded ad.
bool nativeAdLoaded = false;

}  // namespace

int Util::getUserDefaultInt(std::string key) {
    return readInt("SELECT keyvalue FROM user_default_int WHERE keyname=?", {key}, 0, 0);
}

std::string Util::tutorialKey(int step) { return "tutorial" + std::to_string(step); }
bool Util::isTutorialDone(int step) { return getUserDefaultInt(tutorialKey(step)) != 0; }
void Util::setTutorialDone(int step) { setUserDefaultInt(tutorialKey(step), 1); }

// Tells whether the key has a row, not whether its value is set: a key stored as 0 still counts as
// existing. The test is on the row's first column, which the INSERT in setUserDefaultInt leaves to
// the database to fill.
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

// Looks the key up first to choose between UPDATE and INSERT, so a key written through here keeps
// one row. The inner block closes the writing connection before the last call opens its own; that
// call's result is dropped, and it serves to log the value now stored.
void Util::setUserDefaultInt(std::string key, int value) {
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
    isUserDefaultInt(key);
}

// Music and sound effects are on until switched off, as a missing key reads true.
bool Util::isBGM() { return settings()->getBoolForKey("bgm", true); }
void Util::setBGM(bool on) { setBoolKey("bgm", on); }
bool Util::isSE() { return settings()->getBoolForKey("se", true); }
void Util::setSE(bool on) { setBoolKey("se", on); }
int Util::getCurrentScene() { return settings()->getIntegerForKey("current_scene", 0); }
void Util::setCurrentScene(int sceneId) { setIntKey("current_scene", sceneId); }

// A stored 0 means no lock, so every button passes. After setOnlyButton(7), id 7 passes and id 3
// does not, until setOnlyButton(0) lifts the lock.
bool Util::isOnlyButton(int id) {
    const int lock = settings()->getIntegerForKey("only_button_id", 0);
    return lock == 0 || lock == id;
}

void Util::setOnlyButton(int id) { setIntKey("only_button_id", id); }
int Util::getCurrentUseItemNo() { return settings()->getIntegerForKey("use_item_no", 0); }
void Util::setCurrentUseItemNo(int itemNo) { setIntKey("use_item_no", itemNo); }
void Util::clearDataForChangeScene() { setCurrentUseItemNo(0); }
int Util::getCurrentWorkNo() { return settings()->getIntegerForKey("current_work", 0); }

void Util::setCurrentWorkNo(int no) {
    // A new job drops the last one's paid mark first: a kill between the two leaves no job.
    if (no != 0) write("DELETE FROM user_default_int WHERE keyname=?", {"work_paid"});
    setIntKey("current_work", no);
    // Clearing with 0 leaves the start time, the end time and the paid mark as they were. The
    // readers therefore check the job number before they use them.
    if (no != 0) setWorkStartTime();
}

void Util::setWorkStartTime() { setIntKey("work_start_time", getSystemCurrentTimeSec()); }

// Stores a moment rather than a duration, so the job goes on counting while the app is closed.
void Util::setWorkEndTime(int durationSec) {
    setIntKey("work_end_time", getSystemCurrentTimeSec() + durationSec);
}

int Util::getWorkEndTime() { return settings()->getIntegerForKey("work_end_time", -1); }

// With an end of 1000, taking off 300 stores 700 and taking off 1200 stores 0. The floor keeps the
// result from reaching -1, which stands for no end time.
void Util::shortenWork(int seconds) { setIntKey("work_end_time", std::max(0, getWorkEndTime() - seconds)); }

// Goes below 0 once the end has passed: 40 seconds late gives -40.
int Util::getCurrentWorkRemainSec() {
    if (getCurrentWorkNo() == 0) return -1;
    const int end = getWorkEndTime();
    if (end == -1) return -1;
    return end - getSystemCurrentTimeSec();
}

// The money passed in is the new total, not the amount earned. The mark is deleted before it is
// inserted, so one row remains whether or not an old one was there.
bool Util::payWork(int money, bool spendHeadband) {
    std::vector<Statement> writes = {
        {"UPDATE user_status SET money = ?", {money}},
        {"DELETE FROM user_default_int WHERE keyname=?", {"work_paid"}},
        {"INSERT INTO user_default_int (keyvalue,keyname) VALUES(?,?)", {1, "work_paid"}},
    };
    // The count is read before the transaction starts: 3 becomes 2, and 0 stays 0.
    if (spendHeadband)
        writes.push_back({"UPDATE user_item SET num=? WHERE item_no=?", {std::max(0, getUserItemNum(5) - 1), 5}});
    if (!writeTogether(writes)) {
        engine::log("work pay-out not stored");
        return false;
    }
    // Runs only after the transaction has succeeded. A failed write returns earlier and keeps the
    // job, so its pay is not lost.
    setCurrentWorkNo(0);
    return true;
}

// The mark outlives a finished pay-out, so it counts only while a job number is still set.
bool Util::isWorkPaid() { return getCurrentWorkNo() != 0 && getUserDefaultInt("work_paid") == 1; }

void Util::setAppNetworkRewardDue() { setBoolKey("isReward", true); }

bool Util::takeAppNetworkRewardDue() {
    if (!settings()->getBoolForKey("isReward", false)) return false;
    setBoolKey("isReward", false);
    return true;
}

int Util::getYoyakuReward() { return settings()->getIntegerForKey("isYoyakuReward", 0); }
void Util::setYoyakuReward(int answer) { setIntKey("isYoyakuReward", answer); }
std::string Util::getYoyakuUid() { return settings()->getStringForKey("isYoyakuUID", ""); }
void Util::setYoyakuUid(const std::string& uid) { setStringKey("isYoyakuUID", uid); }
int Util::getLastLimeCheckDay() { return settings()->getIntegerForKey("last_lime_check_day", 0); }
void Util::setLastLimeCheckDay(int day) { setIntKey("last_lime_check_day", day); }
int Util::getLastScratchDay() { return settings()->getIntegerForKey("last_scratch_day", 0); }
void Util::setLastScratchDay(int day) { setIntKey("last_scratch_day", day); }
// This count and the bonus flag below live in app.db, unlike the day values above, which are in
// the engine's key store.
int Util::getLuckyVisitorCount() { return getUserDefaultInt("lucky_visitor_count"); }
void Util::setLuckyVisitorCount(int visits) { setUserDefaultInt("lucky_visitor_count", visits); }
bool Util::isClearBonusSeen() { return getUserDefaultInt("clear_bonus") != 0; }
void Util::setClearBonusSeen() { setUserDefaultInt("clear_bonus", 1); }

bool Util::isForceWork() { return settings()->getBoolForKey("is_wife_force_work", false); }
void Util::setForceWork(bool on) { setBoolKey("is_wife_force_work", on); }

void Util::setForceWorkEndTime(int durationSec) {
    setIntKey("wife_force_work_end_time", getSystemCurrentTimeSec() + durationSec);
}

// Looks at the stored end time alone, without asking isForceWork.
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

// Until tutorial step 28 is done the answer is false, even with an ad loaded.
bool Util::isNativeAd() {
    if (!isTutorialDone(28)) return false;
    return nativeAdLoaded;
}

void Util::setNativeAd(bool loaded) { nativeAdLoaded = loaded; }

std::string Util::getCurrentBGM() { return settings()->getStringForKey("current_bgm", ""); }
