/*
 * Handles what surrounds the wrestlers: the commentary board, the referee with his speech balloon
 * and hops, and the two faces of a boss match. Each method looks its nodes up by tag in the ring
 * on every call, so clearing the ring leaves no stale pointers here.
 */
#include <cmath>

#include "data/BossBattleInfo.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "shell/PopupParts.h"
#include "shell/parts/BossBoard.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/SpeechBalloon.h"
#include "sumo/SumoBattleScene.h"

using namespace engine;

namespace {

constexpr int kTagLine = 1;          // the label on the board and on the balloon
constexpr float kBalloonStay = 2.0f;
constexpr float kCentreBand = 10.0f;

void showFrame(Sprite* sprite, const std::string& name) {
    // An unknown frame name leaves the sprite's current picture in place.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) sprite->setSpriteFrame(frame);
}

}  // namespace

void SumoBattleScene::jikkyo(std::string line) {
    Node* bg = ring();
    if (!bg) return;
    Node* board = bg->getChildByTag(kTagJikkyo);
    // An existing board only gets new text. It is built when the ring has none, as on the first
    // call or after the ring was cleared.
    if (auto* label = board ? board->getChildByTag<Label*>(kTagLine) : nullptr) {
        label->setString(line);
    } else if (!board) {
        board = PopupParts::partSprite("keibajikkyou.png");
        const Size bs = board->getContentSize();
        board->setPosition(Vec2(bg->getContentSize().width / 2, bs.height / 2 + 60));
        Label* label = GameLabel::create(line, 12, Color4B::BLACK, TextHAlignment::CENTER, bs.width - 20);
        label->setPosition(Vec2(bs.width / 2, bs.height / 2));
        board->addChild(label, 1, kTagLine);
        bg->addChild(board, kZJikkyo, kTagJikkyo);
    }
    board->setVisible(true);
}

void SumoBattleScene::showGyojiFukidashi(std::string line) {
    Node* bg = ring();
    Node* gyoji = bg ? bg->getChildByTag(kTagGyoji) : nullptr;
    if (!gyoji) return;
    SpeechBalloon::Look look;
    look.picture = "dealer_fukidashi.png";
    look.scale = 0.95f;
    look.fontSize = 13;
    look.wrapInset = 0;
    const float right = bg->getContentSize().width;
    const float above = gyoji->getPositionY();
    // The place is worked out from the size passed in, as it depends on the width: in a ring 640
    // wide, a width of 200 gives x = 640 - 10 - 100 = 530.
    Sprite* balloon = SpeechBalloon::show(
        bg, line, look,
        [right, above](const Size& size) { return Vec2(right - 10 - size.width / 2, above + size.height / 4); },
        kZBalloon, kTagBalloon, kTagLine);
    SpeechBalloon::endAfter(balloon, kBalloonStay);
}

void SumoBattleScene::gyojiTimer(float) {
    Node* bg = ring();
    auto* gyoji = bg ? bg->getChildByTag<Sprite*>(kTagGyoji) : nullptr;
    if (!gyoji) return;
    const float step = gyoji->getContentSize().width;
    const float offset = gyoji->getPositionX() - bg->getContentSize().width / 2;
    bool left = offset > 0;
    // Outside the band he hops back towards the centre; within 10 of it the side is random. With
    // the centre at 320 and a step of 60, he goes from 400 to 340, then 280, then 340 again.
    if (std::fabs(offset) <= kCentreBand) left = Util::getRand(1, 2) == 1;
    const int no = gyojiNo();
    showFrame(gyoji, named("gyoji%d_2.png", no));
    gyoji->stopAllActions();
    // The hop lasts 0.5 s and the timer fires every 0.75 s, so he lands and shows the standing
    // frame before the next one.
    gyoji->runAction(Sequence::create(JumpBy::create(0.5f, Vec2(left ? -step : step, 0), 15, 1),
                                      CallFunc::create([gyoji, no] { showFrame(gyoji, named("gyoji%d_1.png", no)); }),
                                      nullptr));
}

void SumoBattleScene::changeWipe(int result) {
    Node* bg = ring();
    auto record = RefPtr<BossBattleInfo>::adopt(Util::getBossBattleInfo());
    // Without a boss record the faces stay as they are.
    if (!bg || !record) return;
    BossBoard::changeFaces(bg->getChildByTag<Sprite*>(kTagPlayerFace), Util::getLevel(),
                           bg->getChildByTag<Sprite*>(kTagBossFace), record->getBossNo(), result == 1);
}
