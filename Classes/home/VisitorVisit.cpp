/*
 * Carries one visit from the knock to the way home. knock hangs up a door, onDoorTapped draws a
 * visitor and changes the money at once, and showAnswer later only reports that change. The room's
 * state keeps the order: visitor asked, visit over, going home, with each tap moving it one step.
 * inRoom_ is set when the door is tapped and not cleared in this class, so one object serves one
 * visit.
 */
#include "home/VisitorVisit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "data/Util.h"
#include "data/VisitorData.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "home/RoomHost.h"
#include "home/RoomParts.h"
#include "home/RoomScene.h"
#include "shell/PopupParts.h"

using namespace engine;
using namespace RoomParts;

void VisitorVisit::onTap() {
    if (!inRoom_) return;
    if (room_.roomState() == RoomScene::kStateVisitOver) {
        // The state changes before goHome, so another tap matches neither branch and cannot send
        // the room home twice.
        room_.setRoomState(RoomScene::kStateGoingHome);
        room_.delFukidashi();
        room_.goHome();
    } else if (room_.roomState() == RoomScene::kStateVisitorAsked) {
        showAnswer();
    }
}

void VisitorVisit::knock() {
    Node* bg = room_.background();
    if (!bg || inRoom_) return;
    // No door comes before tutorial 33 is done, and no second one while the first still hangs.
    if (!Util::isTutorialDone(33) || bg->getChildByTag(RoomScene::kTagDoor)) return;
    // A drawn 0 skips this knock, so the timer does not bring a door every time.
    if (Util::getRand(0, 2) == 0) return;

    room_.delFukidashi();
    const int level = Util::getLevel();
    MenuItemSprite* door = PopupParts::tintedButton(level >= 8 ? "houmon3.png" : "houmon1.png",
                                                    [this](Ref*) { onDoorTapped(); });
    if (!door) {
        engine::log("frame missing => %s", level >= 8 ? "houmon3.png" : "houmon1.png");
        return;
    }
    const Size ds = door->getContentSize();
    Menu* menu = Menu::create(door, nullptr);
    // The button sits at the menu's origin, so the menu's position alone places the door: flush
    // with the left edge and two door heights above the middle. With a background 400 high and a
    // door 60 high that is y = 200 + 120 = 320.
    door->setPosition(Vec2::ZERO);
    menu->setPosition(Vec2(ds.width / 2, bg->getContentSize().height / 2 + 2 * ds.height));
    bg->addChild(menu, 10, RoomScene::kTagDoor);

    // A normal door disappears after five seconds, which frees its tag for a later knock. On the
    // first visit it stays, with the tutorial and an arrow, until it is tapped.
    if (Util::isTutorialDone(16)) {
        menu->runAction(Sequence::create(DelayTime::create(5.0f), RemoveSelf::create(), nullptr));
    } else {
        room_.showTutorial(Util::tutorialKey(16));
        Sprite* arrow = room_.addArrow(bg, Vec2::ZERO, 2, RoomScene::kTagDoorArrow, false);
        arrow->setPosition(Vec2(menu->getPositionX(),
                                menu->getPositionY() - ds.height / 2 - arrow->getContentSize().height / 2));
    }
}

// Returns a visitor whose reference the caller must release, or null if none was drawn. An
// unforced draw, or one that already brings money, is returned unchanged.
VisitorData* VisitorVisit::draw(bool forcedGift) {
    const int level = Util::getLevel();
    VisitorData* visitor = Util::getVisitorData(level);
    if (!visitor || !forcedGift || visitor->getRate() > 0) return visitor;
    // A forced gift draws among the visitors who bring one; without any the visit goes on as drawn.
    if (VisitorData* gift = Util::getGiftVisitorData(level)) {
        // The first draw is dropped in favour of the gift visitor, so its reference has to be
        // given back here.
        visitor->release();
        return gift;
    }
    engine::log("no gift visitor for level => %d", level);
    return visitor;
}

void VisitorVisit::onDoorTapped() {
    PopupParts::playTapSound();
    room_.delFukidashi();
    if (inRoom_) return;
    // Set before the visitor is drawn, so a further door tap or knock returns early and the money
    // changes once.
    inRoom_ = true;

    Node* bg = room_.background();
    room_.hideFooter();
    // Read before tutorial 16 is marked done below, because removing the arrow and forcing the
    // gift both depend on it.
    const bool firstVisit = !Util::isTutorialDone(16);
    if (bg) {
        bg->removeChildByTag(RoomScene::kTagDoor);
        if (firstVisit) {
            bg->removeChildByTag(RoomScene::kTagDoorArrow);
            Util::setOnlyButton(0);
        }
    }

    const int level = Util::getLevel();
    const int lucky = Util::getLuckyVisitorCount();
    const int money = Util::getMoney();
    // A gift is asked for while lucky visits remain, when the player has no money to lose, or on
    // the first visit.
    const bool forced = lucky >= 1 || money < 1 || firstVisit;
    auto visitor = engine::adoptRef(draw(forced));
    // Without a visitor the room goes straight to the state after the answer, so the next tap
    // leads home.
    if (!visitor) {
        room_.showMessagePopup(room_.roomText(3), Color3B::BLACK);
        room_.setRoomState(RoomScene::kStateVisitOver);
        return;
    }
    // A lucky visit is used up only by a visitor who brings money, not when the draw fell back to
    // another.
    if (lucky >= 1 && visitor->getRate() > 0) {
        Util::setLuckyVisitorCount(lucky - 1);
        engine::log("lucky count %d", lucky - 1);
    }
    if (firstVisit) Util::setTutorialDone(16);

    // The change, in float arithmetic truncated toward zero, then kept within the money's range so
    // the popup shows what was applied.
    const float rate = visitor->getRate();
    int applied = 0;
    if (rate != 0) {
        // A gift is a percentage of the level's monthly sum, a loss a percentage of the player's
        // own money. Rate 10 on a sum of 5000 gives +500; rate -20 on 999 gives -199.8, cut to
        // -199.
        const float base = rate > 0 ? static_cast<float>(Util::getReturnMoneyOfMonth(level)) : static_cast<float>(money);
        const int amount = static_cast<int>(rate * base / 100.0f);
        // Added in 64 bits so that a large balance cannot overflow before the clamp. With money
        // 100 below the limit and a gift of 500, applied becomes 100.
        const int64_t wanted = static_cast<int64_t>(money) + amount;
        const int64_t clamped = std::min<int64_t>(std::max<int64_t>(wanted, 0), Util::MONEY_LIMIT);
        applied = static_cast<int>(clamped - money);
        if (applied != amount) engine::log("visitor change clamped => %d of %d", applied, amount);
        if (applied != 0) Util::setMoney(static_cast<int>(clamped));
    }

    if (bg) {
        char f1[64], f2[64];
        std::snprintf(f1, sizeof f1, "raihousya%d_1.png", visitor->getNo());
        std::snprintf(f2, sizeof f2, "raihousya%d_2.png", visitor->getNo());
        Sprite* person = frameSprite(f1);
        const Size ps = person->getContentSize();
        const Size B = bg->getContentSize();
        Vec2 at(ps.width / 2 + ps.width / 10, B.height / 2 + B.height / 5);
        if (level == 10) {
            person->setScale(0.8f);
            at.x += 5;
        }
        person->setPosition(at);
        bg->addChild(person, 3, RoomScene::kTagVisitor);
        if (Action* a = RoomScene::figureAnimation({f1, f2}, 0.75f, 1, 1.0f)) person->runAction(a);
        room_.showFukidashi(visitor->getAsk(), RoomScene::kTagVisitor);
    }
    moneyChange_ = applied;
    // Copied, because the visitor's reference is released when this method returns and the answer
    // is shown on a later tap.
    answer_ = visitor->getAnswer();
    room_.setRoomState(RoomScene::kStateVisitorAsked);
}

// The sign of the stored change picks the text and colour: 500 is shown in blue, -199 as 199 in
// red, and 0 uses the same text as a missing visitor. The money itself was changed earlier, in
// onDoorTapped.
void VisitorVisit::showAnswer() {
    room_.delFukidashi();
    if (moneyChange_ >= 1)
        room_.showMessagePopup(Util::formatText(room_.roomText(1), {Util::formatNumber(moneyChange_)}), Color3B(0, 0, 255));
    else if (moneyChange_ < 0)
        room_.showMessagePopup(Util::formatText(room_.roomText(2), {Util::formatNumber(-moneyChange_)}), Color3B(255, 0, 0));
    else
        room_.showMessagePopup(room_.roomText(3), Color3B::BLACK);
    if (!answer_.empty()) room_.queueLine(RoomScene::kTagVisitor, answer_);
    room_.setRoomState(RoomScene::kStateVisitOver);
}
