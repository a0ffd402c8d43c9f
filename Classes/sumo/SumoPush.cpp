/*
 * Runs the pushing phase. startBattle schedules enemyPush and gyojiTimer and sets sevenSecondTest
 * to run once after seven seconds. playerPush moves both wrestlers right and enemyPush moves both
 * left, so the pair's place in the ring is the score, and sevenSecondTest reads it to choose
 * between chance and pinch. battleState_ gates every push, and until tutorial 31 is done neither
 * the enemy's pushes nor the test take effect.
 */
#include "data/SumoData.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"
#include "sumo/SumoBattleScene.h"

using namespace engine;

namespace {

constexpr int kTextHandGuide = 41;
constexpr int kGrapplePush = 15;
constexpr float kPushSeconds = 0.25f;
constexpr float kSevenSeconds = 7.0f;
constexpr float kGyojiInterval = 0.75f;

}  // namespace

// Outside the boss race the class is the race number itself; in it, the enemy's number decides.
int SumoBattleScene::strengthClass(int raceNo, int enemySumoNo) {
    if (raceNo != kBossRace) return raceNo;
    return enemySumoNo == 17 ? 2 : enemySumoNo == 18 ? 3 : 1;
}

// Distance of one enemy push: the top strength of the class plus an extra. The boss race adds one
// more than the ordinary race of the same class, for instance 6 against 5 for class 2.
int SumoBattleScene::enemyPushDistance(int raceNo, int enemySumoNo) {
    int added = 0;
    if (raceNo == kBossRace)
        added = enemySumoNo == 17 ? 6 : enemySumoNo == 18 ? 8 : 2;
    else
        added = raceNo == 2 ? 5 : raceNo == 3 ? 7 : 1;
    return Util::getSumoMaxStrengthOfLevel(strengthClass(raceNo, enemySumoNo)) + added;
}

float SumoBattleScene::enemyPushInterval(int raceNo) {
    switch (raceNo) {
        case 2: return 0.25f;
        case 3:
        case kBossRace: return 0.2f;
        default: return 0.3f;
    }
}

void SumoBattleScene::startBattle() {
    Node* bg = ring();
    if (!bg) return;
    battleState_ = kStateFight;
    Util::setBackgroundMusic("sumo_battle.mp3");
    if (!Util::isTutorialDone(40)) {
        addTutorial(Util::tutorialKey(40));
        Util::setTutorialDone(40);
    }

    const Size rs = bg->getContentSize();
    Sprite* guide = PopupParts::partSprite("sumou_hand.png");
    const Size hs = guide->getContentSize();
    guide->setPosition(Vec2(rs.width / 2, rs.height / 2 - hs.height));
    guide->setOpacity(150);
    bg->addChild(guide, kZHand, kTagHand);
    Label* caption = GameLabel::outlined(text(kTextHandGuide), 22, Color4B::BLACK, 3);
    caption->setPosition(Vec2(hs.width / 2, hs.height + caption->getContentSize().height / 2));
    guide->addChild(caption);
    guide->runAction(RepeatForever::create(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f), nullptr)));

    if (Sprite* enemy = wrestler(kTagEnemy)) {
        loopPoses(enemy, enemySumoNo_, 3, 2, 0.25f);
        enemy->runAction(MoveBy::create(0.1f, Vec2(-10, 0)));
    }
    if (Sprite* player = wrestler(kTagPlayer)) {
        loopPoses(player, selectedSumoNo_, 2, 3, 0.25f);
        player->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    }

    schedule([this](float elapsed) { enemyPush(elapsed); }, enemyPushInterval(raceNo_), "enemyPush");
    schedule([this](float elapsed) { gyojiTimer(elapsed); }, kGyojiInterval, "gyojiTimer");
    // Held as an action of the scene, so the stopAllActions in restartBout also cancels a test
    // that is still waiting.
    runAction(Sequence::create(DelayTime::create(kSevenSeconds), CallFunc::create([this] { sevenSecondTest(); }),
                               nullptr));
}

void SumoBattleScene::playerPush() {
    if (battleState_ >= kStateLastCorner || !selectedSumoData_) return;
    int distance = selectedSumoData_->getLevel();
    if (useItemNo_ == 103) distance *= 2;
    // Every push runs its own move, so pushes close together add up.
    for (int tag : {kTagEnemy, kTagPlayer})
        if (Sprite* sprite = wrestler(tag)) sprite->runAction(MoveBy::create(kPushSeconds, Vec2(distance, 0)));
}

void SumoBattleScene::enemyPush(float) {
    if (battleState_ >= kStateCutIn || !Util::isTutorialDone(31)) return;
    const int distance = enemyPushDistance(raceNo_, enemySumoNo_);
    ++enemyPushCount_;
    if (!ring()) return;
    // The count includes this push, so the grapple comes on the 15th, about 4.5 s in at an
    // interval of 0.3. It must come before the moves below, since setKumi stops all actions and
    // would cancel them.
    if (enemyPushCount_ == kGrapplePush) setKumi();
    for (int tag : {kTagEnemy, kTagPlayer})
        if (Sprite* sprite = wrestler(tag)) sprite->runAction(MoveBy::create(kPushSeconds, Vec2(-distance, 0)));
}

void SumoBattleScene::setKumi() {
    if (!ring()) return;
    isKumi_ = true;
    if (Sprite* enemy = wrestler(kTagEnemy)) {
        enemy->stopAllActions();
        loopPoses(enemy, enemySumoNo_, 6, 7, 0.25f);
        // A jump of height 0 is a plain slide. Each wrestler closes in by its width / 2.5, so 40
        // for a width of 100.
        enemy->runAction(JumpBy::create(0.25f, Vec2(-enemy->getContentSize().width / 2.5f, 0), 0, 1));
    }
    if (Sprite* player = wrestler(kTagPlayer)) {
        player->stopAllActions();
        loopPoses(player, selectedSumoNo_, 4, 5, 0.25f);
        player->runAction(JumpBy::create(0.25f, Vec2(player->getContentSize().width / 2.5f, 0), 0, 1));
    }
}

void SumoBattleScene::sevenSecondTest() {
    if (battleState_ >= kStateCutIn || !Util::isTutorialDone(31)) return;
    Node* bg = ring();
    Sprite* player = wrestler(kTagPlayer);
    if (!bg || !player) return;
    const float centre = bg->getContentSize().width / 2;
    log("player posX => %f center => %f", player->getPositionX(), centre);
    // A quarter of the player's width is allowed in their favour. With the centre at 320 and a
    // player 80 wide, x 300 gives 300 + 20 = 320 and is still a chance; 299 is a pinch.
    showPinchOrChance(player->getPositionX() + player->getContentSize().width / 4 >= centre);
}
