#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/SceneId.h"
#include "engine/base/Types.h"

struct sqlite3;
class BossBattleInfo;
class VisitorData;
class StoryData;
class SumoData;
class WorkData;
class KyabaData;
class KyabaGoodsData;
class KyabaQuestion;
class ItemData;
class EventData;
class EventEpisodeData;
class EventResultData;
class LimeAdData;

namespace engine {
class Node;
class Layer;
class Sprite;
class Label;
class ActionInterval;
}  // namespace engine

// The data layer: save data in "app.db", the two key stores, texts, numbers, random numbers,
// dates and small presentation helpers. Static functions only: no instance, no cached
// connection, no cached value. Every store operation opens its own connection and closes it.
class Util {
public:
    Util() = delete;

    // Save database
    static int open_user_db(sqlite3** db);
    // The asset-update folder's data.db, read-only; the start-up copy while the update has
    // not delivered one.
    static int open_data_db(sqlite3** db);
    static std::string getUserDbPath();

    static void initApp();
    static void init_db();
    static void initUserStatus(int uno, std::string uuid, std::string name);
    static void app_resume();

    static void setSendData(bool agreed);
    static bool isSendData();

    // Player row and the game week
    static const int MONEY_LIMIT = 2000000000;

    static int getUserNo();
    static std::string getUserID();
    static std::string getUserName();
    static void setUserName(std::string name);
    static int getMoney();
    static void setMoney(int money);
    // Takes a stake from the stored money on one connection, as setMoney(getMoney() - amount)
    // would: refused (false, nothing stored) when the money would fall below 0.
    static bool takeMoney(int amount);
    static int getGoldWing();
    static void setGoldWing(int goldWing);
    // Adds to the stored gold wings; a sum outside 32 bits is refused (false, logged).
    static bool addGoldWing(int delta);
    // The same, with the app-db key set to 1 in the same transaction (a purchase's mark that must
    // never be stored without its wings, nor the wings without it).
    static bool addGoldWingWithKey(int delta, const std::string& key);
    static int getSyakin();
    static void setSyakin(int syakin);
    static int getLevel();
    static void setLevel(int level);
    static int getActionCount();
    static void setActionCount(int count);
    // One action of the week: the action count and the days counted towards repayment, and with
    // a stake (a table visit's first) the stake taken from the money, in one transaction, so
    // that a kill never keeps half of them.
    static void doAction(int stake = 0);
    static void resetAction();
    static void initializeForNextReturnDays();
    // Repayment in cash: the instalment taken from the money, the repayment streak one longer,
    // the new life level and the week's action count reset, in one transaction of app.db (a kill
    // before it leaves the week to be repaid; after it, repaid once); then the week's episode
    // allowance. False (nothing stored) when the write failed.
    static bool payInstalmentInCash(int instalment, int newLevel);
    static bool isSlotFeverDay();
    static int getRenzokuZolvat();
    static void setRenzokuZolvat(int count);
    static int getRenzokuZolvatBonusCount();
    static void setRenzokuZolvatBonusCount(int count);
    static int getZolvatDays();
    static void setZolvatDays(int days);
    static void setMissCount(int count);
    static int getClearCount();
    static int getTotalReturnMoney();
    static int getReturnMoneyOfMonth(int level);
    static std::string getLifeLevelName(int level);
    static std::string getCurrentLifeLevelName();

    // a + b into *out when the sum fits a signed 32-bit value; otherwise false and a log line
    // naming what was refused. For every stored counter that callers add to.
    static bool checkedAdd(int a, int b, int* out, const char* what);

    // Key stores
    static int getUserDefaultInt(std::string key);
    static bool isUserDefaultInt(std::string key);
    static void setUserDefaultInt(std::string key, int value);
    // A tutorial step's app-db key ("tutorial1" to "tutorial55", also the step's name in the
    // message layer); 0 until the step is done, then 1.
    static std::string tutorialKey(int step);
    static bool isTutorialDone(int step);
    static void setTutorialDone(int step);

    static bool isBGM();
    static void setBGM(bool on);
    static bool isSE();
    static void setSE(bool on);
    static int getCurrentScene();
    static void setCurrentScene(int sceneId);
    static void setCurrentScene(SceneId id) { setCurrentScene(toInt(id)); }
    static SceneId getCurrentSceneId() { return static_cast<SceneId>(getCurrentScene()); }
    static bool isOnlyButton(int id);
    static void setOnlyButton(int id);
    static int getCurrentUseItemNo();
    static void setCurrentUseItemNo(int itemNo);
    static void clearDataForChangeScene();
    static int getCurrentWorkNo();
    static void setCurrentWorkNo(int no);
    static void setWorkStartTime();
    static void setWorkEndTime(int durationSec);
    static int getCurrentWorkRemainSec();
    // A done job's pay: the new money, one item 5 less when it doubled the pay, and the job's
    // paid mark in one transaction of app.db, then the job cleared. A kill between the two
    // stores leaves the mark, by which the job is known as paid (isWorkPaid); starting a job
    // drops it.
    static bool payWork(int money, bool spendHeadband);
    static bool isWorkPaid();
    static bool isForceWork();
    static void setForceWork(bool on);
    static void setForceWorkEndTime(int durationSec);
    static int getForceWorkTimeRemainSec();
    static bool isTimeError();
    static void setTimeError(bool error);
    static void setPushNotification(bool on);
    static bool isNativeAd();
    static void setNativeAd(bool loaded);
    // The stored end of the running job ("work_end_time", -1 when none); the wife's figure,
    // tapped, takes seconds off it (never below 0).
    static int getWorkEndTime();
    static void shortenWork(int seconds);
    // "isReward": the app network's reward waits for the next header's checks; taking it clears it.
    static void setAppNetworkRewardDue();
    static bool takeAppNetworkRewardDue();
    // "isYoyakuReward": the pre-registration answer waiting for the header (gold wings above 0,
    // -1 or -2 a refusal, 0 none); "isYoyakuUID": the pre-registration code still to be checked.
    static int getYoyakuReward();
    static void setYoyakuReward(int answer);
    static std::string getYoyakuUid();
    static void setYoyakuUid(const std::string& uid);
    // The day (yyyymmdd) of the last hostess-message check ("last_lime_check_day") and of the
    // last daily scratch card ("last_scratch_day"); 0 before the first.
    static int getLastLimeCheckDay();
    static void setLastLimeCheckDay(int day);
    static int getLastScratchDay();
    static void setLastScratchDay(int day);
    // App-db keys shared by screens: the lucky visitor's visits left ("lucky_visitor_count") and
    // whether the all-clear bonus has been seen in the status menu ("clear_bonus").
    static int getLuckyVisitorCount();
    static void setLuckyVisitorCount(int visits);
    static bool isClearBonusSeen();
    static void setClearBonusSeen();

    // Text, number, random and date helpers
    static std::map<int, std::string> getText(std::string name);
    static std::vector<std::string> split(const std::string& s, char delimiter);
    static std::string trim(std::string s);
    static int strlen_utf8(const char* s);
    static void strReplace(std::string& s, const std::string& from, const std::string& to);
    static std::vector<std::string> getOneChara(std::string s);
    static std::string formatNumber(int value);

    // One argument of formatText: an integer, a floating-point number or a text.
    struct TextArg {
        TextArg(int v) : isInt(true), i(v) {}                      // NOLINT: implicit by design
        TextArg(double v) : isInt(false), isFloat(true), f(v) {}   // NOLINT
        TextArg(const char* v) : isInt(false), s(v ? v : "") {}    // NOLINT
        TextArg(const std::string& v) : isInt(false), s(v) {}      // NOLINT
        bool isInt;
        bool isFloat = false;
        int i = 0;
        double f = 0;
        std::string s;
    };
    // Fills a text of a text table: each "%d", "%s", "%f" and "%.Nf" (N one digit) takes the next
    // argument in turn. At "%d" and "%s" an integer prints in decimal, a text as it is and a
    // number as "%f" would; at "%f" and "%.Nf" a number or an integer prints as printf would
    // with that placeholder, a text as it is. "%%" is one "%"; any other "%" sequence, and a
    // placeholder with no argument left, is printed as it stands. Texts never reach printf.
    static std::string formatText(const std::string& text, const std::vector<TextArg>& args);

    static void init_rand();
    static int getRand(int min, int max);
    // A fresh twister seeded from the device for one shuffle; the shared engine is untouched.
    static std::mt19937 newShuffleEngine();
    template <class T>
    static void shuffle(std::vector<T>& items) {
        std::mt19937 engine = newShuffleEngine();
        std::shuffle(items.begin(), items.end(), engine);
    }
    static int getDateInteger(int offsetDays);
    static int getSystemCurrentTimeSec();

    static std::string getCurrentBGM();

    // Presentation helpers
    // Declared here for the screens that call them as Util's; defined with the shell's layers,
    // so the data layer itself needs none of the engine's nodes.
    static void setBackgroundMusic(std::string name);
    static engine::ActionInterval* buttonScaleAction();
    static void loadSpriteFrame(std::vector<std::string> sheets);
    static void unloadSpriteFrame(std::vector<std::string> sheets);
    static void replaceSpriteImage(engine::Sprite* sprite, std::string file);
    static void replaceSpriteImageFromCache(engine::Sprite* sprite, std::string frameName);
    static void changeLabelColor(engine::Label* label, std::string part, engine::Color3B color);
    // Drops a picture file's cached texture, so the next sprite of it reads the file anew.
    static void purgeCachedPicture(const std::string& path);

    // Progress tables
    static int getUserItemNum(int itemNo);
    static void setUserItem(int itemNo, int num);
    // Adds to an item count; a sum outside 32 bits is refused (false, logged).
    static bool addUserItem(int itemNo, int delta);
    // One item more for gold wings: the count and the wings in one transaction, so neither is
    // stored without the other. False (nothing stored) when refused or not written.
    static bool buyUserItem(int itemNo, int price);
    static void clearUserItem();

    static int getClearBossBattleNo(int bossNo);
    static void setClearBoss(int bossNo, int battleKind);
    static void initClearBossBattleNo(int bossNo);

    static BossBattleInfo* getBossBattleInfo();
    static void setBossBattleInfo(BossBattleInfo* info);

    static int getBossSumoStatus(int sumoNo);
    static int getBossSumoBattleSelectSumoNo();
    static void setBossSumoStatus(int sumoNo, int status);
    static void clearBossSumoStatus();
    // A decided sumo boss bout: the winner's status 1, the loser's -1 and the record (its points
    // already counted) in one transaction, so the series is never left half-booked. False when
    // nothing was stored.
    static bool setBossSumoBout(BossBattleInfo* info, int winnerSumoNo, int loserSumoNo);

    static void initKyabaData(int girlNo);
    static int getKyabaManzokuRate(int girlNo);
    static int getKyabaManzokuLevel(int girlNo);
    static void setKyabaManzokuRate(int girlNo, int rate);
    static void setKyabaManzokuLevel(int girlNo, int level);
    static int getNewKyabaStatus(int girlNo);
    static void setNewKyabaStatus(int girlNo, int status);
    static bool hasNewKyabaGirl();
    static int getLastMistugiDate();
    static void setLastMistugiDate(int yyyymmdd);
    static int getLastMistugiGirlNo();
    static void setLastMistugiGirlNo(int girlNo);

    static int getLevelCount(int level);
    static void setLevelCount(int level, int count);
    static bool isClear();
    static void setAllClear();
    static bool isAllClear();

    static void setKyabaYesterdayNo1(int level, int kyabaNo, int money, int date, int ranking);
    static void removeKyabaYesterdayNo1();
    static int getKyabaYesterdayNo1(int level);
    static int getDateKyabaYesterdayNo1();
    static void setKyabaYesterdayMitsugiInfo(int date, int level, int kyabaNo);
    static void removeKyabaYesterdatMitsugiInfo();
    static std::vector<int> getKyabaYesterdayMitsugiInfo();

    static void doForceInit();

    // Episode events
    static bool checkEpisodeStatus();
    static void clearEpisodeStatus();
    // One more episode answered this week ("episode_count"): no other follows until the week ends.
    static void countEpisodeAnswered();
    // Covers the running screen's layer and opens the episode event. The screen work belongs to
    // the story screens, which install it at start; with no opener installed this logs and does
    // nothing.
    static void showEventEpisode(engine::Layer* layer);
    using EpisodeEventOpener = std::function<void(engine::Layer*)>;
    static void setEpisodeEventOpener(EpisodeEventOpener opener);
    static int getAlreadyEpisodeNoOfLevel(int level);
    static void setAlreadyEpisodeNoOfLevel(int level, int episodeNo);
    static int getCurrentEpisodeNo(int level);
    static void setCurrentEpisodeNo(int level, int episodeNo);
    static bool isEventDone(int level, int episodeNo);
    static void setEventDone(int level, int episodeNo);
    // An episode's answer: the new money, the episode played and recorded in the history, in one
    // transaction (episodeNo 0: the money only). False (nothing stored) when it was not written.
    static bool saveEpisodeAnswer(int money, int level, int episodeNo);

    // Master-data readers.
    static VisitorData* getVisitorData(int level);
    // A visitor of the level who brings a gift (Rate above 0), picked at random; null when none.
    static VisitorData* getGiftVisitorData(int level);
    static std::string getWifeTalk(int level);
    static std::vector<StoryData*> getStoryDataArray(int scenarioNo);
    static std::vector<SumoData*> getSumoDataArray(int race);
    static SumoData* getSumoData(int no);
    static int getSumoMaxStrengthOfLevel(int race);
    static float getSumoRate(int level, int race);
    static int getSumoPlayCount();
    static void setSumoPlayCount(int count);
    static WorkData* getWorkData(int no);
    static WorkData* getWorkDataByLevel(int level);
    static std::vector<KyabaData*> getKyabaDataArray(int level);
    static KyabaData* getKyabaData(int no);
    static std::vector<KyabaGoodsData*> getKyabaGoodsDataArray(int level);
    static KyabaGoodsData* getKyabaGoodsData(int no);
    static std::vector<std::string> getKyabaTalk(int girlNo);
    static std::vector<std::string> getKyabaThanks(int girlNo, int thanksLevel);
    static KyabaQuestion* getKyabaQuestion(int girlNo);
    static ItemData* getItemData(int no);
    static std::vector<ItemData*> getItemDataArray(int kind);
    static std::vector<EventData*> getEventDataArray(int level);
    static EventData* getEventData(int level);
    static EventData* getEventDataByEpisodeNo(int level, int episodeNo);
    static std::vector<EventEpisodeData*> getEventEpisodeData(int level, int episodeNo);
    static std::vector<EventResultData*> getEventResultData(int level, int episodeNo, int selectNo);

    // Server exchanges.
    static void checkServerTime();
    static void checkKyabaData();
    static void getAdPriorityInfo();
    static void getLimeAdFromServer();
    static void getKyabaYesterdayNo1FromServer();
    static void getKyabaYesterdayMitsugiInfoFromSerer();
    // The stored messenger ad: a new record with one reference for the caller, or null.
    static LimeAdData* getLimeAd();
    static void delLimeAd();
    static void setLimeAdCount(int adno, int count);
    static int getLimeAdCount(int adno);
    static void checkInstalledApp();
    static void checkYoyakuInfo();
    static double pastTimeCheck(std::string localTime);
    static void clearAdPriority();
    static void setAdPriority(int priority, int adno, int typeno, int os);
    // Pairs (priority, adno) of one ad type and platform, lowest priority first. Safe on any
    // thread: it uses a connection of its own.
    static std::vector<std::vector<int>> getAdPriorityArray(int typeno, int os);

    // Platform.
};
