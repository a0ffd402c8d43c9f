/*
 * Carries a bout from the cut-in to the stopped gauge. showPinchOrChance slides a picture across
 * the ring and then calls showLastCorner, which builds the gauge, sets the cursor sweeping and
 * adds the stop button. A tap leads to stopGauge, which turns the cursor's position into a stop
 * code, and showStopCutIn plays the matching picture before passing the code to showGoal. The
 * steps find each other's nodes by tag among the ring's children.
 */
#include <cmath>

#include "data/SumoData.h"
#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/node/Layer.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "shell/ModalLayer.h"
#include "shell/PopupParts.h"
#include "sumo/SumoBattleScene.h"

using namespace engine;

namespace {

constexpr int kTextLastCorner = 5;
constexpr float kMarkWidth = 20.0f;
const Color4B kRedZone(255, 0, 0, 255);
const Color4B kGreenZone(169, 229, 53, 255);
const Color4B kMark(0, 0, 0, 255);

// A plain rectangle centred at `at`.
LayerColor* addBox(Node* parent, const Color4B& colour, float width, float height, const Vec2& at, int tag) {
    LayerColor* box = LayerColor::create(colour, width, height);
    // A layer ignores its anchor by default and would take `at` as its lower left corner, while
    // onZone needs the position to be the centre.
    box->setIgnoreAnchorPointForPosition(false);
    box->setAnchorPoint(Vec2(0.5f, 0.5f));
    box->setPosition(at);
    parent->addChild(box, SumoBattleScene::kZZone, tag);
    return box;
}

// The cursor's centre lies on the zone (edges included).
bool onZone(const Node* cursor, const Node* zone) {
    // Positions are comparable because cursor and zones are all children of the ring. A zone 20
    // wide at x 100 accepts 90 to 110; a null zone counts as not hit.
    return zone && std::fabs(cursor->getPositionX() - zone->getPositionX()) <= zone->getContentSize().width / 2;
}

struct StopLook {
    const char* character;
    const char* background;
    const char* sound;
};

// The three marks share one look, and a code without its own case, such as a miss, gets the last.
StopLook lookOf(int code) {
    switch (code) {
        case SumoBattleScene::kCodeGreen: return {"sumou_cutinoyaji1.png", "sumou_cutinoyaji1_bg.png", "bj_cut_in.mp3"};
        case SumoBattleScene::kCodeRed: return {"sumou_cutinoyaji2.png", "sumou_cutinoyaji2_bg.png", "bj_cut_in.mp3"};
        case SumoBattleScene::kCodeLeftMark:
        case SumoBattleScene::kCodeCentreMark:
        case SumoBattleScene::kCodeRightMark:
            return {"sumou_cutinoyaji3.png", "sumou_cutinoyaji3_bg.png", "goon.mp3"};
        default: return {"sumou_cutinoyaji4.png", "sumou_cutinoyaji4_bg.png", "crow.mp3"};
    }
}

}  // namespace

// Width of the coloured zone: four units per level of the wrestler relative to the strongest of
// the enemy's class. Equal levels give (0 + 5) x 4 = 20, which item 101 makes 24 and item 102
// makes 28. Five levels below gives 0, replaced by 10 before the item is applied.
int SumoBattleScene::zoneWidth(int level, int raceNo, int enemySumoNo, bool pinch, int useItemNo) {
    const int strongest = Util::getSumoMaxStrengthOfLevel(strengthClass(raceNo, enemySumoNo));
    int width = (level - strongest + 5) * 4;
    if (pinch && raceNo == kBossRace) width -= 10;
    if (width <= 0) width = 10;
    // In tenths, so the fraction is dropped exactly (16 x 1.4 is 22).
    if (useItemNo == 102) return width * 14 / 10;
    if (useItemNo == 101) return width * 12 / 10;
    return width;
}

// Seconds for one sweep from end to end, so there and back takes 1.2 s in race 2. Smaller is
// faster.
float SumoBattleScene::halfPeriod(int raceNo) {
    switch (raceNo) {
        case 2: return 0.6f;
        case 3: return 0.5f;
        case kBossRace: return 0.45f;
        default: return 0.65f;
    }
}

void SumoBattleScene::showPinchOrChance(bool chance) {
    if (battleState_ >= kStateCutIn) return;
    // Set before anything is drawn, so a second call stops at the guard above and enemyPush no
    // longer moves the wrestlers.
    battleState_ = kStateCutIn;
    Node* bg = ring();
    if (!bg) return;
    if (Node* hand = bg->getChildByTag(kTagHand)) {
        hand->stopAllActions();
        hand->removeFromParent();
    }
    const Size rs = bg->getContentSize();
    Sprite* cutIn = PopupParts::partSprite(chance ? "sumou_cutin3.png" : "sumou_cutin4.png");
    const float w = cutIn->getContentSize().width;
    cutIn->setPosition(Vec2(rs.width + w, rs.height / 2));
    bg->addChild(cutIn, kZPinchCutIn);
    sound("bj_cut_in.mp3");
    // In from the right, two seconds' rest, out to the left, then the gauge. The callback precedes
    // RemoveSelf because removing the sprite also ends its actions.
    cutIn->runAction(Sequence::create(
        EaseBackInOut::create(MoveTo::create(0.25f, Vec2(w / 2, rs.height / 2))), DelayTime::create(2.0f),
        EaseBackInOut::create(MoveTo::create(0.25f, Vec2(-w, rs.height / 2))),
        CallFunc::create([this, chance] { showLastCorner(chance); }), RemoveSelf::create(), nullptr));
}

void SumoBattleScene::showLastCorner(bool chance) {
    Node* bg = ring();
    // The cut-in calls this after a delay, so the state is tested again and a bout that has moved
    // on gets no gauge.
    if (battleState_ > kStateCutIn || !bg) return;
    battleState_ = kStateLastCorner;
    jikkyo(text(kTextLastCorner));
    const bool boss = raceNo_ == kBossRace;
    if (chance && !Util::isTutorialDone(31)) addTutorial(Util::tutorialKey(31));
    if (!chance && !boss && !Util::isTutorialDone(41)) addTutorial(Util::tutorialKey(41));

    const Size rs = bg->getContentSize();
    Sprite* gauge = Scale9Sprite::createWithSpriteFrameName("keiba_gage.png");
    if (!gauge) gauge = PopupParts::partSprite("keiba_gage.png");
    const Size gs = gauge->getContentSize();
    const Vec2 at(rs.width / 2, rs.height - gs.height * (boss ? 4 : 2));
    gauge->setPosition(at);
    bg->addChild(gauge, kZGauge, kTagGauge);

    if (useItemNo_ == 103 && !Util::isTutorialDone(22)) Util::setTutorialDone(22);
    const int level = selectedSumoData_ ? selectedSumoData_->getLevel() : 0;
    const float zone = static_cast<float>(zoneWidth(level, raceNo_, enemySumoNo_, !chance, useItemNo_));
    const float height = gs.height - 10;
    if (!chance) {
        // p of 1, 2 or 3 puts the red zone a third of the gauge left of the centre, on it, or a
        // third right: offsets -100, 0 and 100 for a width of 300.
        const int p = Util::getRand(1, 3);
        log("red gage patern =>%d", p);
        addBox(bg, kRedZone, zone, height, Vec2(at.x + (p - 2) * gs.width / 3, at.y), kTagRedZone);
    } else {
        // The marks take the three places a red zone could have, and the green zone goes midway
        // between two of them: -50 or +50 for a width of 300.
        addBox(bg, kMark, kMarkWidth, height, Vec2(at.x - gs.width / 3, at.y), kTagLeftMark);
        addBox(bg, kMark, kMarkWidth, height, at, kTagCentreMark);
        addBox(bg, kMark, kMarkWidth, height, Vec2(at.x + gs.width / 3, at.y), kTagRightMark);
        const int q = Util::getRand(1, 2);
        log("green gage patern =>%d", q);
        const float side = q == 2 ? 1.0f : -1.0f;
        addBox(bg, kGreenZone, zone, height, Vec2(at.x + side * gs.width / 6, at.y), kTagGreenZone);
    }

    Sprite* frame = PopupParts::partSprite("keiba_gageflame.png");
    frame->setPosition(at);
    bg->addChild(frame, kZGaugeFrame);
    Sprite* cursor = PopupParts::partSprite("keiba_gageshirushi.png");
    const Vec2 leftEnd(at.x - gs.width / 2, at.y);
    const Vec2 rightEnd(at.x + gs.width / 2, at.y);
    cursor->setPosition(leftEnd);
    bg->addChild(cursor, kZCursor, kTagCursor);
    const float half = halfPeriod(raceNo_);
    cursor->runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(half, rightEnd), MoveTo::create(half, leftEnd), nullptr)));

    MenuItemSprite* stop = PopupParts::tintedButton("keiba_stopbutton.png", [this, chance](Ref* sender) {
        auto* button = dynamic_cast<MenuItem*>(sender);
        if (!button || !button->isEnabled()) return;
        PopupParts::playTapSound();
        // Disabled before stopGauge runs, so a further tap fails the check above and the result is
        // decided once.
        button->setEnabled(false);
        button->setVisible(false);
        stopGauge(chance);
    });
    if (stop) {
        stop->setTag(kTagStopButton);
        Menu* menu = Menu::create();
        menu->addChild(stop);
        menu->setPosition(Vec2::ZERO);
        stop->setPosition(Vec2(rs.width / 2, rs.height / 4 + 30));
        bg->addChild(menu, kZCursor, kTagStopMenu);
    } else {
        log("picture missing => keiba_stopbutton.png");
    }

    sound("waa.mp3", true);
    // Runs on the scene, not the cursor, so stopping the gauge does not cut it off. The sound
    // starts at 0, 2 and 3 seconds.
    runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([] { sound("waa.mp3", true); }),
                               DelayTime::create(1.0f), CallFunc::create([] { sound("waa.mp3", true); }), nullptr));
}

void SumoBattleScene::stopGauge(bool chance) {
    unschedule("gyojiTimer");
    Node* bg = ring();
    Node* cursor = bg ? bg->getChildByTag(kTagCursor) : nullptr;
    if (!cursor) return;
    cursor->stopAllActions();
    Node* red = bg->getChildByTag(kTagRedZone);
    Node* green = bg->getChildByTag(kTagGreenZone);
    Node* marks[] = {bg->getChildByTag(kTagLeftMark), bg->getChildByTag(kTagCentreMark),
                     bg->getChildByTag(kTagRightMark)};
    // A chance needs the green zone and all three marks, a pinch only the red zone.
    if (chance ? !green || !marks[0] || !marks[1] || !marks[2] : !red) return;

    // The first chance, and the first pinch outside the boss race, cannot miss: the cursor is
    // moved to the zone's centre, so its distance is 0. The tutorial is marked done here rather
    // than when shown, because this test depends on it.
    if (chance && !Util::isTutorialDone(31)) {
        Util::setTutorialDone(31);
        cursor->setPositionX(green->getPositionX());
    } else if (!chance && raceNo_ != kBossRace && !Util::isTutorialDone(41)) {
        Util::setTutorialDone(41);
        cursor->setPositionX(red->getPositionX());
    }

    int code = kCodeMiss;
    if (chance) {
        // Green is tested before the marks, so where a wide green zone reaches over a mark the
        // stop counts as green.
        if (onZone(cursor, green)) code = kCodeGreen;
        else if (onZone(cursor, marks[0])) code = kCodeLeftMark;
        else if (onZone(cursor, marks[1])) code = kCodeCentreMark;
        else if (onZone(cursor, marks[2])) code = kCodeRightMark;
    } else if (onZone(cursor, red)) {
        code = kCodeRed;
    }
    stopCode_ = code;
    showStopCutIn(code, chance);
}

void SumoBattleScene::showStopCutIn(int code, bool chance) {
    Node* bg = ring();
    ModalLayer* overlay = bg ? ModalLayer::create() : nullptr;
    if (!overlay) return;
    overlay->setPosition(Vec2(bg->getContentSize().width / 2, bg->getContentSize().height / 2));
    bg->addChild(overlay, kZOverlay, kTagOverlay);
    const StopLook look = lookOf(code);
    Sprite* back = PopupParts::partSprite(look.background);
    back->setPosition(Vec2(overlay->getContentSize().width / 2, overlay->getContentSize().height / 2));
    overlay->addChild(back);
    Sprite* character = PopupParts::partSprite(look.character);
    const Size bs = back->getContentSize();
    const Size cs = character->getContentSize();
    const float y = cs.height / 2;
    character->setPosition(Vec2(bs.width + cs.width, y));
    back->addChild(character, 2);
    const std::string sound = look.sound;
    character->runAction(Sequence::create(
        EaseBackInOut::create(MoveTo::create(0.25f, Vec2(cs.width / 2, y))),
        CallFunc::create([sound] { SumoBattleScene::sound(sound.c_str()); }), DelayTime::create(1.0f),
        EaseBackInOut::create(MoveTo::create(0.25f, Vec2(-cs.width, y))), CallFunc::create([this, code, chance] {
            // The character goes away with the overlay, and its actions too, so the half second
            // before showGoal has to run on the scene.
            if (Node* ring = this->ring()) ring->removeChildByTag(kTagOverlay);
            runAction(Sequence::create(DelayTime::create(0.5f),
                                       CallFunc::create([this, code, chance] { showGoal(code, chance); }), nullptr));
        }),
        nullptr));
}
