#pragma once
#include "data/SceneId.h"

// The seven paid actions of a game week; the week ends (repayment day) once they are used.
constexpr int kActionsPerWeek = 7;

// Which story the story player shows (engine key "story_type").
enum class StoryType : int {
    None = 0,
    Opening = 1,
    GameOver = 2,
    BossMail = 3,
    BattleStart = 5,
    BattleCutIn = 6,
    BossWon = 7,
    BossLost = 8,
    LevelUp = 9,
    LevelDown = 10,
    AlbumReplay = 11,
    // The ending: entered only in place after the last boss was won, never handed over.
    Ending = 12,
};

// How repayment day ended (engine key "zolvat_result").
enum class ZolvatResult : int {
    GaveUp = -1,
    Cash = 1,
    Helper = 2,
    GoldWings = 3,
};

constexpr int toInt(StoryType type) { return static_cast<int>(type); }
constexpr int toInt(ZolvatResult result) { return static_cast<int>(result); }

// One-shot hand-overs between screens through the engine key store. Every set writes and
// flushes; every take reads and clears (writes the default back and flushes), except where the
// name says peek or the key is documented as kept.
namespace HandOver {

// "story_type" (int, 0).
void setStoryType(StoryType type);
StoryType peekStoryType();
StoryType takeStoryType();

// "zolvat_result" (int, -1): read and not cleared.
void setZolvatResult(ZolvatResult result);
ZolvatResult zolvatResult();
// "zolvat_money" (int, 0): the instalment paid.
void setZolvatMoney(int money);
int takeZolvatMoney();

// "isZolvat" (bool): the next home room is repayment day.
void setRepaymentDay(bool on);
bool takeRepaymentDay();

// "is_level_up", "is_level_down", "is_boss_lose" (bool): the room's follow-up message.
void setLevelUp(bool on);
bool takeLevelUp();
void setLevelDown(bool on);
bool takeLevelDown();
void setBossLose(bool on);
bool takeBossLose();

// "level" (int, 0): the album's replay level.
void setAlbumLevel(int level);
int takeAlbumLevel();

// "selected_sumo_no", "race_no", "sheet_num" (int, 0): the sumo bet.
void setSumoBet(int selectedSumoNo, int raceNo, int sheetNum);
int takeSelectedSumoNo();
int takeRaceNo();
int takeSheetNum();

// "kyaba_no" (int, 0): the hostess visited.
void setKyabaNo(int no);
int takeKyabaNo();
// "kyaba_ranking_shop_no" (int, 0), "kyaba_ranking_type" (int, 2: yesterday): the ranking asked
// for; both take back 0.
void setKyabaRanking(int shopNo, int type);
int takeKyabaRankingShopNo();
int takeKyabaRankingType();

}  // namespace HandOver
