/*
 * Turns the stop code of a bout into its result and plays the finish. showGoal settles the winner,
 * the commentary and the technique name, starts one of the three moves, and books boss bouts
 * before it starts the timers that show the commentary and hand over to showResult or checkRetry.
 * The moves only animate, so the result does not depend on them. isEdge_ and isKumi_ steer the
 * choice of move and text, and afterKumi calls setKumi and waits when isKumi_ is not yet set.
 */
#include "data/BossBattleInfo.h"
#include "data/BossMatch.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/base/Log.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "shell/parts/BossBoard.h"
#include "sumo/SumoBattleScene.h"

using namespace engine;

namespace {

// The timers fit together: a throw held back by this wait starts at 1.5 s, turns at 2.0 s and ends
// at 3.0 s, while the commentary comes at 1.25 s and the result at 1.25 + 2.5 = 3.75 s, after the
// throw.
constexpr float kKumiWait = 1.5f;
constexpr float kCommentaryAt = 1.25f;
constexpr float kHandOnAfter = 2.5f;

void showPose(Sprite* sprite, const std::string& frame) {
    if (!sprite) return;
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) sprite->setSpriteFrame(f);
}

// Two hops of 0.5 s each, as high as half and then a quarter of the sprite's height.
FiniteTimeAction* twoHops(Sprite* sprite, float dx) {
    // dx and the drop of 10 apply to each hop. A sprite 100 high called with dx 40 lands 80 to the
    // side and 20 lower, after hops 50 and 25 high.
    const float h = sprite->getContentSize().height;
    return Sequence::create(JumpBy::create(0.5f, Vec2(dx, -10), h / 2, 1), JumpBy::create(0.5f, Vec2(dx, -10), h / 4, 1),
                            nullptr);
}

}  // namespace

void SumoBattleScene::showGoal(int code, bool chance) {
    Sprite* player = wrestler(kTagPlayer);
    Sprite* enemy = wrestler(kTagEnemy);
    if (player) player->stopAllActions();
    if (enemy) enemy->stopAllActions();

    bool won = false;
    std::string commentary;
    std::string technique;
    auto joined = [this](int a, int b) { return text(a) + text(b); };
    // The win of a green-zone stop (and of the lucky chance miss): the edge finish or a throw.
    auto chanceWin = [&] {
        won = true;
        if (!isEdge_) {
            commentary = joined(13, 9);
            technique = text(13);
            doNage(true, false);
        } else if (Util::getRand(1, 2) == 1) {
            commentary = text(25);
            technique = text(15);
            doTsuridashi(true);
        } else {
            commentary = text(isKumi_ ? 21 : 20);
            technique = text(isKumi_ ? 11 : 10);
            pushOut(true);
        }
    };

    // The order of the branches matters: the named codes settle the bout by themselves, even with
    // chance set. After them, chance wins on one value out of 1 to 4, and a plain stop on one out
    // of 1 to 7.
    if (code == kCodeRed) {
        won = true;
        commentary = joined(12, 8);
        technique = text(13);
        afterKumi([this] { doNage(true, false); });
    } else if (code == kCodeGreen) {
        chanceWin();
    } else if (code == kCodeLeftMark || code == kCodeCentreMark || code == kCodeRightMark) {
        commentary = text(24);
        technique = text(14);
        afterKumi([this] { doNage(false, true); });
    } else if (chance) {
        if (Util::getRand(1, 4) == 2) {
            chanceWin();
        } else {
            commentary = joined(13, 8);
            technique = text(13);
            afterKumi([this] { doNage(false, false); });
        }
    } else if (Util::getRand(1, 7) == 1) {
        won = true;
        commentary = joined(12, 8);
        technique = text(12);
        afterKumi([this] { doNage(true, false); });
    } else if (!isEdge_) {
        commentary = joined(13, 9);
        technique = text(13);
        doNage(false, false);
    } else if (Util::getRand(1, 2) == 1) {
        commentary = text(25);
        technique = text(15);
        doTsuridashi(false);
    } else {
        commentary = text(isKumi_ ? 21 : 20);
        technique = text(isKumi_ ? 11 : 10);
        pushOut(false);
    }

    const bool boss = raceNo_ == kBossRace;
    if (boss) bookBossBout(won);

    // The sequence runs on the scene, so stopping the sprites' actions does not cut it off. The
    // lambdas copy the texts and flags, as the locals are gone when they run.
    runAction(Sequence::create(
        DelayTime::create(kCommentaryAt), CallFunc::create([this, commentary, won, boss] {
            jikkyo(commentary);
            if (!boss) return;
            auto record = RefPtr<BossBattleInfo>::adopt(Util::getBossBattleInfo());
            if (!record) return;
            const int wins = won ? record->getPlayerWin() : record->getBossWin();
            // The record is read again here and already includes this bout, booked above. Stars
            // count from 0, so a second win lights star 1.
            BossBoard::lightNextStar(ring(), won ? kTagPlayerStar : kTagBossStar, wins - 1);
        }),
        DelayTime::create(kHandOnAfter), CallFunc::create([this, won, boss, technique] {
            if (!boss && !won)
                checkRetry(technique);
            else
                showResult(won, technique);
        }),
        nullptr));
}

// With isKumi_ set the move runs at once, within the call; otherwise setKumi is called first and
// the move follows 1.5 s later.
void SumoBattleScene::afterKumi(const std::function<void()>& move) {
    if (isKumi_) {
        move();
        return;
    }
    setKumi();
    runAction(Sequence::create(DelayTime::create(kKumiWait), CallFunc::create(move), nullptr));
}

void SumoBattleScene::bookBossBout(bool won) {
    auto record = RefPtr<BossBattleInfo>::adopt(Util::getBossBattleInfo());
    if (!record) {
        log("boss battle missing!!");
        return;
    }
    // The point is counted first, so setBossSumoBout is given the record after the count. If the
    // booking fails, that is only logged and the finish goes on.
    BossMatch::countPoint(record.get(), won);
    const int winner = won ? selectedSumoNo_ : enemySumoNo_;
    const int loser = won ? enemySumoNo_ : selectedSumoNo_;
    if (!Util::setBossSumoBout(record.get(), winner, loser)) log("boss bout not booked!!");
    changeWipe(won ? 1 : 2);
}

// The thrown wrestler is set on the thrower's spot and leaves it half a second later: by two hops,
// or out of the ring with flyAway, which counts only in the enemy's throw.
void SumoBattleScene::doNage(bool byPlayer, bool flyAway) {
    Node* bg = ring();
    Sprite* player = wrestler(kTagPlayer);
    Sprite* enemy = wrestler(kTagEnemy);
    if (!bg || !player || !enemy) return;
    // The player keeps this depth throughout; the enemy alone changes sides halfway through. With
    // playerZ 5 it goes from 4 to 6 in the player's throw and from 6 to 4 in its own.
    const int playerZ = player->getLocalZOrder();
    if (byPlayer) {
        showPose(enemy, pose(enemySumoNo_, 8));
        enemy->setFlippedX(true);
        bg->reorderChild(enemy, playerZ - 1);
        enemy->setPosition(player->getPosition());
        showPose(player, pose(selectedSumoNo_, 9));
        player->setFlippedX(true);
        enemy->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this, bg, player, enemy, playerZ] {
                                              bg->reorderChild(enemy, playerZ + 1);
                                              showPose(enemy, pose(enemySumoNo_, 8));
                                              enemy->setFlippedY(true);
                                              enemy->runAction(twoHops(enemy, enemy->getContentSize().width / 2));
                                              showPose(player, pose(selectedSumoNo_, 8));
                                          }),
                                          nullptr));
        return;
    }
    showPose(enemy, pose(enemySumoNo_, 9));
    enemy->setFlippedX(false);
    bg->reorderChild(enemy, playerZ + 1);
    showPose(player, pose(selectedSumoNo_, 8));
    player->setFlippedX(false);
    player->setPosition(enemy->getPosition());
    enemy->runAction(Sequence::create(
        DelayTime::create(0.5f), CallFunc::create([this, bg, player, enemy, playerZ, flyAway] {
            bg->reorderChild(enemy, playerZ - 1);
            showPose(enemy, pose(enemySumoNo_, 8));
            const Size ps = player->getContentSize();
            if (flyAway) {
                showPose(player, pose(selectedSumoNo_, 3));
                // The spin makes five turns a second alongside the move and does not end by
                // itself. The target lies two sprite widths left of the ring and two heights above
                // it.
                player->runAction(RepeatForever::create(RotateBy::create(0.1f, 180)));
                player->runAction(
                    MoveTo::create(1.0f, Vec2(-2 * ps.width, bg->getContentSize().height + 2 * ps.height)));
            } else {
                showPose(player, pose(selectedSumoNo_, 9));
                player->setFlippedY(true);
                player->runAction(twoHops(player, -ps.width / 2));
            }
        }),
        nullptr));
}

void SumoBattleScene::doTsuridashi(bool byPlayer) {
    Node* bg = ring();
    Sprite* player = wrestler(kTagPlayer);
    Sprite* enemy = wrestler(kTagEnemy);
    if (!bg || !player || !enemy) return;
    const float fast = 1.0f / 12;
    const float slow = 0.25f;
    player->stopAllActions();
    loopPoses(enemy, enemySumoNo_, 6, 7, byPlayer ? fast : slow);
    loopPoses(player, selectedSumoNo_, 4, 5, byPlayer ? slow : fast);
    const float pw = player->getContentSize().width;
    float distance = 0;
    if (byPlayer) {
        player->setRotation(-20);
        enemy->setRotation(-20);
        // Without isKumi_ the winner first closes in by its width / 1.3; then both step back 30
        // before the drive.
        if (!isKumi_) player->setPositionX(player->getPositionX() + pw / 1.3f);
        player->setPositionX(player->getPositionX() - 30);
        enemy->setPositionX(enemy->getPositionX() - 30);
        // Measured after the shifts above. In a ring 320 wide, a player 80 wide at x 150 moves 320
        // - 150 - 40 + 15 = 145 to x 295, its right edge 15 past the ring's. The enemy goes the
        // same distance, so the gap between them stays.
        distance = bg->getContentSize().width - player->getPositionX() - pw / 2 + 15;
    } else {
        player->setRotation(20);
        enemy->setRotation(20);
        if (!isKumi_) enemy->setPositionX(enemy->getPositionX() - enemy->getContentSize().width / 1.3f);
        player->setPositionX(player->getPositionX() + 30);
        enemy->setPositionX(enemy->getPositionX() + 30);
        distance = -player->getPositionX() + pw / 2 - 15;
    }
    player->runAction(MoveBy::create(0.5f, Vec2(distance, 0)));
    enemy->runAction(MoveBy::create(0.5f, Vec2(distance, 0)));
    // The timer runs on the ring, since it stops every action of the two sprites; by then their
    // 0.5 s moves are over.
    bg->runAction(Sequence::create(DelayTime::create(0.75f), CallFunc::create([this] {
                                       for (int tag : {kTagPlayer, kTagEnemy}) {
                                           if (Sprite* sprite = wrestler(tag)) {
                                               sprite->stopAllActions();
                                               sprite->setRotation(0);
                                           }
                                       }
                                   }),
                                   nullptr));
}

void SumoBattleScene::pushOut(bool byPlayer) {
    // Each sprite goes a quarter of its own width, 20 for a width of 80: to the right when the
    // player wins, to the left otherwise.
    const float side = byPlayer ? 1.0f : -1.0f;
    for (int tag : {kTagPlayer, kTagEnemy})
        if (Sprite* sprite = wrestler(tag))
            sprite->runAction(MoveBy::create(0.1f, Vec2(side * sprite->getContentSize().width / 4, 0)));
}
