/*
 * Passes small values from one screen to the next through the engine's key store. A take returns
 * the value and puts the default back, so a second take finds nothing, while peekStoryType and
 * zolvatResult leave theirs in place. The helpers at the top carry that rule and the named
 * functions bind it to a key; takeKyabaRankingType alone takes by its own steps.
 */
#include "data/HandOver.h"

#include "engine/platform/UserDefault.h"

namespace {

engine::UserDefault* keys() { return engine::UserDefault::getInstance(); }

void putInt(const char* key, int value) {
    keys()->setIntegerForKey(key, value);
    keys()->flush();
}

void putBool(const char* key, bool value) {
    keys()->setBoolForKey(key, value);
    keys()->flush();
}

// A take that finds nothing held (the key missing or at its default) writes nothing.
int takeInt(const char* key, int def) {
    // A held value equal to def looks the same as a missing key. With def 0, a held 5 returns 5
    // and leaves 0 behind.
    const int value = keys()->getIntegerForKey(key, def);
    if (value != def) putInt(key, def);
    return value;
}

bool takeBool(const char* key) {
    const bool value = keys()->getBoolForKey(key, false);
    if (value) putBool(key, false);
    return value;
}

}  // namespace

namespace HandOver {

void setStoryType(StoryType type) { putInt("story_type", static_cast<int>(type)); }
// The cast checks no range, so a stored number without an enumerator comes back as an unnamed
// StoryType.
StoryType peekStoryType() { return static_cast<StoryType>(keys()->getIntegerForKey("story_type", 0)); }
StoryType takeStoryType() { return static_cast<StoryType>(takeInt("story_type", 0)); }

void setZolvatResult(ZolvatResult result) { putInt("zolvat_result", static_cast<int>(result)); }
// The default -1 is ZolvatResult::GaveUp, so a result that was never set reads as giving up.
ZolvatResult zolvatResult() { return static_cast<ZolvatResult>(keys()->getIntegerForKey("zolvat_result", -1)); }
void setZolvatMoney(int money) { putInt("zolvat_money", money); }
int takeZolvatMoney() { return takeInt("zolvat_money", 0); }

void setRepaymentDay(bool on) { putBool("isZolvat", on); }
bool takeRepaymentDay() { return takeBool("isZolvat"); }

void setLevelUp(bool on) { putBool("is_level_up", on); }
bool takeLevelUp() { return takeBool("is_level_up"); }
void setLevelDown(bool on) { putBool("is_level_down", on); }
bool takeLevelDown() { return takeBool("is_level_down"); }
void setBossLose(bool on) { putBool("is_boss_lose", on); }
bool takeBossLose() { return takeBool("is_boss_lose"); }

void setAlbumLevel(int level) { putInt("level", level); }
int takeAlbumLevel() { return takeInt("level", 0); }

// Writes all three keys before a single flush, where putInt would flush three times. Each key is
// taken on its own, so taking one leaves the other two held.
void setSumoBet(int selectedSumoNo, int raceNo, int sheetNum) {
    keys()->setIntegerForKey("selected_sumo_no", selectedSumoNo);
    keys()->setIntegerForKey("race_no", raceNo);
    keys()->setIntegerForKey("sheet_num", sheetNum);
    keys()->flush();
}
int takeSelectedSumoNo() { return takeInt("selected_sumo_no", 0); }
int takeRaceNo() { return takeInt("race_no", 0); }
int takeSheetNum() { return takeInt("sheet_num", 0); }

void setKyabaNo(int no) { putInt("kyaba_no", no); }
int takeKyabaNo() { return takeInt("kyaba_no", 0); }
void setKyabaRanking(int shopNo, int type) {
    keys()->setIntegerForKey("kyaba_ranking_shop_no", shopNo);
    keys()->setIntegerForKey("kyaba_ranking_type", type);
    keys()->flush();
}
int takeKyabaRankingShopNo() { return takeInt("kyaba_ranking_shop_no", 0); }
// Yesterday's ranking when the key is absent; 0 is written back as for the shop.
int takeKyabaRankingType() {
    // The 2 applies only while the key is absent: after one take the stored 0 is what later takes
    // return, until setKyabaRanking writes again. takeInt does not fit, as it writes back the same
    // default it reads with.
    const int type = keys()->getIntegerForKey("kyaba_ranking_type", 2);
    putInt("kyaba_ranking_type", 0);
    return type;
}

}  // namespace HandOver
