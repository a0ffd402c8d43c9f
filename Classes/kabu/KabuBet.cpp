/*
 * Takes the player from the stake to the start of the deal. The stake popup either leads out of
 * the game or records the bet and hands over to readyDeal, which deals the opening cards and then
 * calls selectBet. From there chooseLine marks a line and tapStart passes on to startDeal.
 * gameState_ 2 marks the stretch in which a line may be started; bet_ and selectLine_ carry the
 * player's decisions forward, and the money is compared here but taken later.
 */
#include "data/Util.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "kabu/KabuScene.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/CaptionButton.h"
#include "shell/parts/GameExit.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color3B kBlue3(0, 0, 255);
const char* const kWaitKey = "bet_popup_wait";

}  // namespace

// The bet popup.

void KabuScene::showBetPricePopup() {
    Node* table = this->table();
    if (!table) return;
    // A tutorial slide on the table goes first: the method returns and is called again by the
    // timer, which looks every 0.5 s. isWaitBetPopup_ has to be true by the first tick, because
    // the timer otherwise gives up without opening anything.
    if (table->getChildByTag(kTagTutorial)) {
        schedule([this](float dt) { showBetPricePopupTimer(dt); }, 0.5f, kWaitKey);
        return;
    }
    Popup* popup = Popup::placeOn(table, kZPopup, kTagPopup, 1.5f, 1.2f, kTagPanel);
    if (!popup) return;
    const Size ps = popup->panelSize();

    const std::string floorName = text(KabuRules::floorNameText(floor_));
    Label* message = popup->addLine(Util::formatText(text(2), {floorName}), 16, Vec2::ZERO);
    message->setAlignment(TextHAlignment::CENTER);
    const float mh = message->getContentSize().height;
    message->setPosition(Vec2(ps.width / 2, ps.height - mh));
    Util::changeLabelColor(message, floorName, kBlue3);

    // Starts empty; tapStake finds it by kTagNote and fills it when the money is too small. Height
    // 0 in setDimensions lets the text wrap to as many lines as it needs within the message's
    // width.
    Label* note = popup->addLine("", 16, Vec2::ZERO, kRed, kTagNote);
    note->setDimensions(message->getContentSize().width, 0);
    note->setAlignment(TextHAlignment::CENTER);
    note->setPosition(Vec2(ps.width / 2, message->getPositionY() - mh / 2 - note->getContentSize().height / 2 - 10));

    std::vector<MenuItem*> stakes;
    const std::string unit = text(25);
    int tag = kTagStake1;
    for (int stake : KabuRules::stakes(floor_)) {
        MenuItemSprite* button =
            CaptionButton::create("kabu_button4.png", {KabuRules::stakeText(stake, unit), 14, Color4B::BLACK, true},
                                  [this, stake](Ref* sender) { tapStake(dynamic_cast<MenuItem*>(sender), stake); });
        button->setTag(tag++);
        stakes.push_back(button);
    }
    Menu* row = popup->addItemRow(stakes, ps.height / 2 - 10, 5);
    row->alignItemsHorizontallyWithPadding(5);

    MenuItemSprite* leave = CaptionButton::create("kounyuubar.png", {text(13), 14, kBlue}, [this, popup](Ref* sender) {
        if (popup->isClosing()) return;
        PopupParts::playTapSound();
        if (auto* item = dynamic_cast<MenuItem*>(sender)) item->setEnabled(false);
        popup->close([this] { leaveTable(); });
    });
    leave->setTag(kTagLeave);
    popup->addItemRow({leave}, leave->getContentSize().height, 0);

    popup->slideInTo(table->getContentSize().height / 2);
}

void KabuScene::showBetPricePopupTimer(float) {
    if (!isWaitBetPopup_) {
        unschedule(kWaitKey);
        return;
    }
    Node* table = this->table();
    if (table && !table->getChildByTag(kTagTutorial)) {
        // The wait is ended before the popup is opened, so a later tick can't build a second one.
        unschedule(kWaitKey);
        isWaitBetPopup_ = false;
        showBetPricePopup();
    }
}

void KabuScene::tapStake(MenuItem* item, int stake) {
    Node* table = this->table();
    auto* popup = table ? dynamic_cast<Popup*>(table->getChildByTag(kTagPopup)) : nullptr;
    // Once the popup is closing (a stake taken, or leaving) its other buttons do nothing.
    if (!popup || popup->isClosing()) return;
    PopupParts::playTapSound();
    // A stake equal to the money is accepted: with 500 in hand, 500 passes and 501 does not. A
    // refusal leaves the popup open, so a smaller stake can still be tapped; the amount itself is
    // deducted in startDeal.
    if (Util::getMoney() < stake) {
        if (auto* note = dynamic_cast<Label*>(popup->panel()->getChildByTag(kTagNote))) note->setString(text(15));
        return;
    }
    if (item) item->setEnabled(false);
    visit_.acceptStake();
    bet_ = stake;
    popup->close([this] { readyDeal(); });
}

void KabuScene::leaveTable() { GameExit::leave(this, visit_.isPlayed(), Screens::Kind::Casino); }

// The line choice.

void KabuScene::selectBet() {
    gameState_ = 2;
    Node* table = this->table();
    if (!table) return;
    // In a boss match the text number depends on the boss: bossNo_ 3 gives 301. The balloon stays
    // until startDeal clears it.
    showFukidashi(text(bossMatch() ? bossNo_ * 100 + 1 : 16), false, false);

    if (!bossMatch()) {
        // The first ordinary line choice only sets tutorial37, so the lesson about a 1 waits for a
        // later deal in which either line opens with a 1.
        if (Util::getUserDefaultInt("tutorial37") == 0) {
            Util::setUserDefaultInt("tutorial37", 1);
        } else if (Util::getUserDefaultInt("tutorial43") == 0 &&
                   ((!line1Cards_.empty() && line1Cards_[0] == 1) || (!line2Cards_.empty() && line2Cards_[0] == 1))) {
            TutorialSlide::show(table, "tutorial43", kZPopup, kTagTutorial);
            Util::setUserDefaultInt("tutorial43", 1);
            isTutorialDeal_ = true;
            const bool underLine1 = !line1Cards_.empty() && line1Cards_[0] == 1;
            if (Node* card = table->getChildByTag(underLine1 ? kTagLine1Card + 1 : kTagLine2Card + 1)) {
                Sprite* arrow = PopupParts::partSprite("arrow_up.png");
                arrow->setPosition(
                    Vec2(card->getPositionX(), card->getPositionY() - 2 * arrow->getContentSize().height));
                table->addChild(arrow, 9999, kTagArrow);
                PopupParts::blinkLater(arrow);
            }
        }
    }

    MenuItemSprite* start = PopupParts::tintedButton("kabu_start.png", [this](Ref*) { tapStart(); });
    if (start) {
        Menu* menu = Menu::create(start);
        const Size ts = table->getContentSize();
        menu->setPosition(Vec2(ts.width / 2, ts.height / 4));
        table->addChild(menu, 1, kTagStart);
    }
}

void KabuScene::chooseLine(const Vec2& at) {
    Node* table = this->table();
    if (!table) return;
    // Only the first card of each line is hit-tested; a tap elsewhere changes nothing.
    int line = 0;
    if (Node* card = table->getChildByTag(kTagLine1Card + 1); card && card->getBoundingBox().containsPoint(at))
        line = 1;
    else if (Node* card2 = table->getChildByTag(kTagLine2Card + 1); card2 && card2->getBoundingBox().containsPoint(at))
        line = 2;
    if (line == 0) return;
    Node* frame = table->getChildByTag(line == 1 ? kTagLine1Frame : kTagLine2Frame);
    if (selectLine_[line]) {
        selectLine_[line] = false;
        if (frame) frame->setVisible(false);
        return;
    }
    // Clearing both first keeps at most one line chosen, which matters because getUserSelectLine
    // returns the first it finds.
    selectClear();
    selectLine_[line] = true;
    if (frame) frame->setVisible(true);
}

void KabuScene::tapStart() {
    Node* table = this->table();
    if (!table || gameState_ != 2) return;
    const int line = getUserSelectLine();
    if (line == 0) return;
    // The lesson only lets a line start whose first card is the 1 it points at.
    if (isTutorialDeal_) {
        const std::vector<int>& cards = cardsOf(line);
        if (cards.empty() || cards[0] != 1) return;
        if (Node* arrow = table->getChildByTag(kTagArrow)) {
            arrow->stopAllActions();
            arrow->removeFromParent();
        }
    }
    PopupParts::playTapSound();
    table->removeChildByTag(kTagStart);
    startDeal();
}
