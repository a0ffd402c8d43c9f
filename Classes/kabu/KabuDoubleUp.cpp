/*
 * Plays one game of a double-up run, from dealing two cards to judging the guess. Control passes
 * from showDoubleUpChance through showDoubleUpChoice, tapGuess and checkDoubleUpChance to
 * showDoubleUpResult, linked by card actions, a button tap and a timer. The amount handed along is
 * what a right guess is worth, which offerDoubleUp has already doubled. The run's count, the base
 * card and the cards shown so far are kept in fields, so they have to be set before the later
 * steps read them.
 */
#include "data/AppPlatform.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "kabu/KabuScene.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/ScreenFrame.h"
#include "shell/parts/SharePost.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

constexpr float kFlight = 0.25f;
constexpr float kTurn = 0.25f;
// Equals the open card's whole entrance, one kFlight and two kTurn, 0.25 + 0.25 + 0.25, so the
// second card sets off just as the first lies flat. A change to either time has to be matched
// here.
constexpr float kBeforeFaceDown = 0.75f;
constexpr float kBeforeChoice = 0.75f;
// Runs from the moment the guess is checked. The card's turn and the screen capture take 2 * kTurn
// = 0.5 seconds of it, so a shorter wait would put the result popup into the shared picture.
constexpr float kBeforeResult = 0.75f;
constexpr float kBeforeResultAfterCutIn = 1.25f;
const Color3B kRed3(255, 0, 0);

// A card that has turned away shows its new face turning back in.
void turnBackIn(Sprite* card) {
    // The card left at +90, edge-on, so jumping to -90 while its picture is swapped is not
    // noticeable. RotateBy is relative: from -90 a turn of 90 ends flat at 0, and without this
    // line it would not.
    card->setRotationY(-90);
    card->runAction(RotateBy::createAroundY(kTurn, 90));
}

}  // namespace

// A game of the run: the table cleared, the title, the open base card and the face-down card,
// then the choice.
void KabuScene::showDoubleUpChance(int amount) {
    gameState_ = 4;
    isNoLose_ = false;
    // The set of shown cards belongs to one game, while doubleUpCount_ runs on across games. The
    // count is raised before the title, the odds and the cut-in read it, so it is 1 during a run's
    // first game.
    doubleUpDealtCards_.clear();
    ++doubleUpCount_;
    doubleUpBet_ = amount;
    engine::log("KabuScene::showDoubleUpChance => %d", amount);

    Node* table = this->table();
    if (!table) return;
    // A new build number marks the old table content as gone. A callback that kept the earlier
    // number, such as the one in wonAtOnce, then sees the difference and does nothing.
    ++build_;
    // Popups, buttons and cards of the previous step go together, so the title and both cards have
    // to be added after this.
    table->removeAllChildren();
    const Size ts = table->getContentSize();

    // The first double-up ever cannot be lost; its lesson slides in.
    if (Util::getUserDefaultInt("tutorial39") == 0) {
        TutorialSlide::showAfter(0.75f, table, "tutorial39", kZPopup, kTagTutorial);
        Util::setUserDefaultInt("tutorial39", 1);
        // Must be set before the base card is drawn below, because the draw then keeps to numbers
        // that leave room for a right guess on both sides.
        isNoLose_ = true;
    }
    showDoubleupTitle(amount);

    const KabuRules::Card base = KabuRules::drawDoubleUpBase(floor_, isNoLose_, &Util::getRand);
    doubleUpBaseCard_ = base.number;
    // Marked so that the second card cannot be given the same suit and number.
    doubleUpDealtCards_.mark(base.suit, base.number);

    Sprite* open = PopupParts::partSprite("kabu_card0.png");
    const float w = open->getContentSize().width;
    // Half a card beyond the right edge, so both cards start out of view. On a table 320 wide with
    // cards 60 wide they start at x 350 and stop at 100 and 220, one card's width apart.
    const Vec2 from(ts.width + w / 2, ts.height / 2);
    open->setPosition(from);
    table->addChild(open);
    playSound("card_kubaru.mp3");
    open->runAction(Sequence::create(MoveTo::create(kFlight, Vec2(ts.width / 2 - w, ts.height / 2)),
                                     RotateBy::createAroundY(kTurn, 90), CallFunc::create([this, open, base] {
                                         playSound("card_mekuru.mp3");
                                         createCard(open, base.suit, base.number);
                                         turnBackIn(open);
                                     }),
                                     nullptr));

    Sprite* faceDown = PopupParts::partSprite("kabu_card0.png");
    faceDown->setPosition(from);
    // The tag is how checkDoubleUpChance finds this card again after the guess. It has no number
    // yet.
    table->addChild(faceDown, kZDoubleUpCard, kTagDoubleUpCard);
    faceDown->runAction(Sequence::create(DelayTime::create(kBeforeFaceDown),
                                         MoveTo::create(kFlight, Vec2(ts.width / 2 + w, ts.height / 2)),
                                         CallFunc::create([] { playSound("card_kubaru.mp3"); }),
                                         DelayTime::create(kBeforeChoice),
                                         CallFunc::create([this, amount] { showDoubleUpChoice(amount); }), nullptr));
}

// The title under the header: a run's first game names its amount, later games also the games
// won so far; both numbers in red.
void KabuScene::showDoubleupTitle(int amount) {
    Node* table = this->table();
    if (!table) return;
    const Size ts = table->getContentSize();
    Node* frame = nullptr;
    if (Scale9Sprite* sliced = Scale9Sprite::createWithSpriteFrameName("menuframe_s.png")) {
        sliced->setContentSize(Size(ts.width - 20, sliced->getContentSize().height));
        frame = sliced;
    } else {
        engine::log("picture missing => %s", "menuframe_s.png");
        // Without the picture an empty node of zero height takes its place, so the label still has
        // a parent and the game goes on.
        frame = Node::create();
        frame->setContentSize(Size(ts.width - 20, 0));
    }
    const Size fs = frame->getContentSize();
    // The header belongs to the scene and the frame to the table, so the header's lower edge is
    // converted to the table's coordinates before the frame is hung 5 points below it.
    const float top = table->convertToNodeSpace(Vec2(0, ScreenFrame::headerBottom(getChildByTag(kTagHeaderBar)))).y;
    frame->setPosition(Vec2(ts.width / 2, top - fs.height / 2 - 5));
    table->addChild(frame);

    // The current game is already counted, so one is taken off: in the third game the title says
    // 2.
    const std::string count = Util::formatText("%d", {doubleUpCount_ - 1});
    const std::string money = amountText(amount);
    const std::string title =
        doubleUpCount_ < 2 ? Util::formatText(text(18), {money}) : Util::formatText(text(17), {count, money});
    Label* label = GameLabel::create(title, 16, Color4B::BLACK, TextHAlignment::CENTER);
    label->setPosition(Vec2(fs.width / 2, fs.height / 2));
    frame->addChild(label);
    Util::changeLabelColor(label, count, kRed3);
    Util::changeLabelColor(label, money, kRed3);
}

// Opens the choice: tapGuess accepts a tap only in state 5, which is set here once both cards have
// been dealt.
void KabuScene::showDoubleUpChoice(int amount) {
    gameState_ = 5;
    Node* table = this->table();
    if (!table) return;
    const Size ts = table->getContentSize();
    Label* prompt = GameLabel::create(text(41), 18, Color4B::WHITE, TextHAlignment::CENTER);
    prompt->setPosition(Vec2(ts.width / 2, ts.height / 2 + prompt->getContentSize().height));
    table->addChild(prompt);

    const std::pair<bool, int> buttons[] = {{true, kTagHigh}, {false, kTagLow}};
    for (const auto& [high, tag] : buttons) {
        // A structured binding cannot be captured by a lambda before C++20, so the value is copied
        // into a plain variable first.
        const bool guess = high;
        MenuItemSprite* item = PopupParts::tintedButton(high ? "high.png" : "low.png", [this, guess, amount](Ref* sender) {
            tapGuess(dynamic_cast<MenuItem*>(sender), guess, amount);
        });
        if (!item) continue;
        const float h = item->getContentSize().height;
        Menu* menu = Menu::create(item);
        // Measured down from the table's middle in button heights: with h = 40 the high button
        // sits 80 below it and the low one 140. The menus are separate and tagged so that tapGuess
        // can remove the one not chosen.
        menu->setPosition(Vec2(ts.width / 2, ts.height / 2 - (high ? 2.0f : 3.5f) * h));
        table->addChild(menu, 0, tag);
    }
}

// One guess a game: the tapped button is disabled and the other one goes.
void KabuScene::tapGuess(MenuItem* item, bool high, int amount) {
    Node* table = this->table();
    if (!table || gameState_ != 5) return;
    PopupParts::playTapSound();
    if (item) item->setEnabled(false);
    if (auto* other = dynamic_cast<Menu*>(table->getChildByTag(high ? kTagLow : kTagHigh))) {
        other->setVisible(false);
        other->setEnabled(false);
    }
    checkDoubleUpChance(high, amount);
}

// The face-down card is drawn only now, against the guess; it turns over, the screen is
// captured for the share, and the result follows (later after a cut-in).
void KabuScene::checkDoubleUpChance(bool high, int amount) {
    Node* table = this->table();
    auto* card = table ? dynamic_cast<Sprite*>(table->getChildByTag(kTagDoubleUpCard)) : nullptr;
    if (!card) return;
    // The draw needs the guess, the floor and the length of the run, since all of them affect
    // which numbers are thrown back. It does not return the base number, so there is no tie to
    // handle.
    const int number = KabuRules::drawDoubleUpNumber(doubleUpBaseCard_, high, isNoLose_, floor_, doubleUpCount_,
                                                     &Util::getRand);
    const bool right = KabuRules::isRightGuess(doubleUpBaseCard_, high, number);
    card->runAction(Sequence::create(RotateBy::createAroundY(kTurn, 90), CallFunc::create([this, card, number] {
        playSound("card_mekuru.mp3");
        int suit = Util::getRand(1, 4);
        // The number is already settled and judged, so a clash is solved by changing the suit
        // alone.
        while (doubleUpDealtCards_.has(suit, number)) {
            engine::log("this card was already shown.");
            suit = Util::getRand(1, 4);
        }
        doubleUpDealtCards_.mark(suit, number);
        createCard(card, suit, number);
        turnBackIn(card);
    }),
                                     DelayTime::create(kTurn),
                                     CallFunc::create([this] { SharePost::captureScreen(this); }), nullptr));

    float delay = kBeforeResult;
    const std::string cutIn = right ? KabuRules::doubleUpCutIn(doubleUpCount_) : "";
    if (!cutIn.empty()) {
        playCrossingCutIn(cutIn, 0.5f, {});
        delay = kBeforeResultAfterCutIn;
    }
    // Started alongside the card's turn, not after it. The outcome is passed on as a value, so the
    // result does not depend on reading the card again.
    later(delay, [this, right, amount] { showDoubleUpResult(right, amount); });
}

// A right guess offers the next game (or ends the run at the cap); a wrong one ends the run,
// unless a reward video can replay it.
void KabuScene::showDoubleUpResult(bool right, int amount) {
    if (right) {
        // Amounts double each time: a win of 1000 leads to a game for 2000, and a right guess
        // there offers 4000. Once the amount reaches the cap it is paid as kind 4 without another
        // offer.
        if (amount < kDoubleUpCap)
            offerDoubleUp(amount, 4, 16);
        else
            showResult(4, amount);
        return;
    }
    // The video is offered from the second game of a run on. In the other cases kind 5 closes the
    // run with no pay-out, and the amount goes along just for the share text.
    if (canVideoRetry_ && doubleUpCount_ > 1 && AppPlatform::isAdMovie())
        showVideoRewardConfirm(false, amount);
    else
        showResult(5, amount);
}
