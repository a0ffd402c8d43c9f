#pragma once
#include <functional>
#include <string>
#include <vector>

#include "data/ShareDelegate.h"
#include "engine/app/Create.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/node/Scene.h"
#include "shell/GameScreen.h"

class SumoData;

namespace engine {
class Sprite;
}

// The sumo bout after a bet (or a boss-series pick, or the story's cut-in before the sumo boss):
// an intro, a push phase of taps against the opponent's timed pushes, a pinch or chance that ends
// in a timing gauge, the finishing move, the payout and the way out. A lost ordinary bout may be
// played again for a share post; a boss bout books the series. The bout keeps the scene id it
// inherits.
class SumoBattleScene : public GameScreen, public ShareDelegate {
public:
    // Nodes of the ring background (the ring background itself is the screen's child).
    static constexpr int kTagRing = 1;
    static constexpr int kTagFront = 25;
    static constexpr int kTagPlayer = 21;
    static constexpr int kTagEnemy = 22;
    static constexpr int kTagGyoji = 23;
    static constexpr int kTagHand = 26;
    static constexpr int kTagOverlay = 8;
    static constexpr int kTagItemIcon = 29;
    static constexpr int kTagJikkyo = 4;
    static constexpr int kTagGauge = 11;
    static constexpr int kTagRedZone = 13;
    static constexpr int kTagGreenZone = 15;
    static constexpr int kTagLeftMark = 16;
    static constexpr int kTagCentreMark = 17;
    static constexpr int kTagRightMark = 18;
    static constexpr int kTagCursor = 20;
    static constexpr int kTagBossFace = 27;
    static constexpr int kTagPlayerFace = 28;
    static constexpr int kTagPlayerStar = 10001;  // and 10002
    static constexpr int kTagBossStar = 20001;    // and 20002
    // Not fixed by the bout's layout: found by tests and the host runner.
    static constexpr int kTagStopMenu = 30;
    static constexpr int kTagStopButton = 31;
    static constexpr int kTagBalloon = 32;
    static constexpr int kTagTitleBar = 33;
    static constexpr int kTagResultButton = 35;
    static constexpr int kTagShareButton = 36;
    static constexpr int kTagCloseButton = 37;
    static constexpr int kTagBlack = 38;    // the screen's child
    static constexpr int kTagNoBout = 39;   // the screen's child
    static constexpr int kTagPanel = 40;    // the panel of the no-bout popup and of the offer
    static constexpr int kTagTutorial = 41;

    static constexpr int kZRing = 1;
    static constexpr int kZFront = 10;
    static constexpr int kZPlayer = 5;
    static constexpr int kZEnemy = 4;
    static constexpr int kZGyoji = 2;
    static constexpr int kZBalloon = 3;
    static constexpr int kZHand = 6;
    static constexpr int kZOverlay = 26;
    static constexpr int kZItemIcon = 24;
    static constexpr int kZJikkyo = 19;
    static constexpr int kZGauge = 15;
    static constexpr int kZZone = 16;
    static constexpr int kZGaugeFrame = 17;
    static constexpr int kZCursor = 18;
    static constexpr int kZFaces = 13;
    static constexpr int kZStars = 15;
    static constexpr int kZCutIn = 23;
    static constexpr int kZPinchCutIn = 22;

    // Result codes of the gauge's stop.
    static constexpr int kCodeMiss = 0;
    static constexpr int kCodeRed = 13;
    static constexpr int kCodeGreen = 15;
    static constexpr int kCodeLeftMark = 16;
    static constexpr int kCodeCentreMark = 17;
    static constexpr int kCodeRightMark = 18;

    static constexpr int kBossRace = 4;
    static constexpr int kMoneyLimit = 2000000000;
    static constexpr float kFightStarts = 13.25f;

    // The fight's states (5 is never used).
    enum State { kStateNone = 0, kStateIntro = 1, kStateFight = 2, kStateCutIn = 3, kStateLastCorner = 4,
                 kStateResult = 6 };

    static engine::Scene* createScene();
    static SumoBattleScene* create();
    bool init() override;
    void update(float dt) override;
    void onExit() override;

    // Set-up and intro.
    void inDohyo();
    void readyBattle(float elapsed);
    // Push phase.
    void startBattle();
    void enemyPush(float elapsed);
    void playerPush();
    void setKumi();
    // Pinch, chance and the gauge.
    void showPinchOrChance(bool chance);
    void showLastCorner(bool chance);
    // Decision and finishing moves.
    void showGoal(int code, bool chance);
    void doNage(bool byPlayer, bool flyAway);
    void doTsuridashi(bool byPlayer);
    // Result and exits.
    void showResult(bool won, std::string technique);
    // Share-to-retry.
    void showRetryChance(std::string technique);
    void shareOK() override;
    void shareCancel() override;
    // Referee, commentary and faces.
    void jikkyo(std::string text);
    void showGyojiFukidashi(std::string text);
    void gyojiTimer(float elapsed);
    void changeWipe(int result);

    // The rules of the bout, on their own.
    // The opponent's push distance and interval by race (and, in the boss bout, by opponent).
    static int enemyPushDistance(int raceNo, int enemySumoNo);
    static float enemyPushInterval(int raceNo);
    // The class whose strongest level measures the bet-on wrestler.
    static int strengthClass(int raceNo, int enemySumoNo);
    // The gauge's zone width in points.
    static int zoneWidth(int level, int raceNo, int enemySumoNo, bool pinch, int useItemNo);
    // One sweep of the cursor from end to end.
    static float halfPeriod(int raceNo);
    // The stake per ticket.
    static int betPriceOf(int raceNo);
    // betPrice x sheetNum x odds in single precision, the fraction dropped.
    static int payoutOf(int betPrice, int sheetNum, float odds);
    // The share offer comes at a count of 0 or a multiple of 3.
    static bool offersRetry(int playCount) { return playCount % 3 == 0; }

    // What the story's cut-in and the tests read.
    int getSelectedSumoNo() const { return selectedSumoNo_; }
    int getRaceNo() const { return raceNo_; }
    int getSheetNum() const { return sheetNum_; }
    int getBetPrice() const { return betPrice_; }
    int getEnemySumoNo() const { return enemySumoNo_; }
    int getBattleState() const { return battleState_; }
    int getUseItemNo() const { return useItemNo_; }
    int getEnemyPushCount() const { return enemyPushCount_; }
    bool getIsDoubleOdds() const { return isDoubleOdds_; }
    bool getIsKumi() const { return isKumi_; }
    bool getIsEdge() const { return isEdge_; }
    bool getIsLeftHand() const { return isLeftHand_; }
    bool hasShareOffer() const { return shareOffer_; }
    // The last gauge stop's code (-1 before the first stop).
    int getStopCode() const { return stopCode_; }
    const std::vector<std::string>& getSpriteSheets() const { return spriteSheets_; }
    engine::Node* ring() const;

protected:
    SumoBattleScene() = default;
    template <class U> friend U* engine::createNode();

private:
    // SumoBattleScene.cpp
    bool readBet();
    void showNoBout();
    void addFaceWindows();
    void showIntroCard();
    void onTap(const engine::Vec2& worldPoint);
    // SumoPush.cpp
    void sevenSecondTest();
    // SumoGauge.cpp
    void stopGauge(bool chance);
    void showStopCutIn(int code, bool chance);
    // SumoDecision.cpp
    void bookBossBout(bool won);
    void pushOut(bool byPlayer);
    void afterKumi(const std::function<void()>& move);
    // SumoResult.cpp
    void endBout();
    void leaveOrdinaryBout();
    void stopAllEffects();
    // SumoRetry.cpp
    void checkRetry(const std::string& technique);
    void closeOffer(const std::string& technique);
    void restartBout();

    // Sprites and their poses.
    engine::Sprite* wrestler(int tag) const;
    static std::string pose(int sumoNo, int pose);
    // A picture name of the bout's numbered artwork ("sumou%d_bg.png", "icon_item%02d.png").
    static std::string named(const char* format, int a, int b = 0);
    void loopPoses(engine::Sprite* sprite, int sumoNo, int first, int second, float seconds);
    int gyojiNo() const;
    void addFront();
    void addTutorial(const std::string& key);
    // A sound effect, when sound effects are on.
    static void sound(const char* file, bool loop = false);

    int betPrice_ = 0;
    int battleState_ = kStateNone;
    int raceNo_ = 0;
    int sheetNum_ = 0;
    int enemySumoNo_ = 0;
    int selectedSumoNo_ = 0;
    bool isDoubleOdds_ = false;
    bool isKumi_ = false;
    bool isEdge_ = false;
    bool isLeftHand_ = false;
    int useItemNo_ = 0;
    int enemyPushCount_ = 0;
    std::vector<std::string> spriteSheets_;
    engine::RefPtr<SumoData> selectedSumoData_;
    // The retry offer is open: its close press or the first shareOK spends it.
    bool shareOffer_ = false;
    bool sheetsLoaded_ = false;
    int stopCode_ = -1;
};
