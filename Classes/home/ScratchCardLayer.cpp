/*
 * Runs one card of six scratch cells from the first touch to the fade into the room. The cells
 * erase their own covers; this layer hears the same touches, polls the cells' flags on every move
 * and gathers the tags of the scratched ones in counted_. That list drives the rest: its first
 * entry sets off the re-marking of losers, its third locks the cells left over, and showResult
 * pays for the winners in it. The result is looked for when a finger lifts, and the OK on its
 * popup clears the cells and leaves.
 */
#include "home/ScratchCardLayer.h"

#include <algorithm>

#include "shell/Screens.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "home/ScratchLayer.h"
#include "shell/ModalLayer.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/CountTag.h"
#include "shell/parts/TutorialSlide.h"
#include "shell/parts/GameLabel.h"

using namespace engine;

namespace {
const char* kSheet = "scratch.plist";
constexpr const char* kResultDelayKey = "showResult";
}  // namespace

ScratchCardLayer* ScratchCardLayer::create() { return createNode<ScratchCardLayer>(); }

ScratchCardLayer::~ScratchCardLayer() = default;

void ScratchCardLayer::update(float) {}

// Cells hang under the card picture, not under this layer. The result is null when the card or the
// cell is gone or the child is of another type, so callers test it before use.
ScratchLayer* ScratchCardLayer::getCell(int tag) const {
    Node* card = getChildByTag(kTagCard);
    return card ? dynamic_cast<ScratchLayer*>(card->getChildByTag(tag)) : nullptr;
}

bool ScratchCardLayer::init() {
    if (!Layer::init()) return false;
    texts_.load("scratchtext");
    // The card's frames come with their own sheet; nothing when another sheet already has them.
    if (!SpriteFrameCache::getInstance()->getSpriteFrameByName("scratch_mark1.png")) Util::loadSpriteFrame({kSheet});

    const Size win = Director::getInstance()->getWinSize();
    // With the anchor in the middle, the position means the layer's centre: a 320 x 480 window
    // puts it at (160, 240), which covers the window exactly.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(win);
    setPosition(Vec2(win.width / 2, win.height / 2));
    resultShown_ = false;

    auto* listener = EventListenerTouchOneByOne::create();
    // Touches stop at the card, so nothing below it reacts. The began handler has to return true,
    // or the moves and the end that drive the counting would not arrive.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](Touch*, Event*) {
        engine::log("card layer touch");
        return true;
    };
    listener->onTouchMoved = [this](Touch*, Event*) { countScratches(); };
    // Checking on lift rather than on move lets the player go on uncovering the third cell within
    // the same stroke before the result appears.
    listener->onTouchEnded = [this](Touch*, Event*) { checkResultTiming(); };
    listener->onTouchCancelled = [](Touch*, Event*) {};
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    const Vec2 centre(win.width / 2, win.height / 2);
    if (Sprite* black = Sprite::create("black.png")) {
        black->setPosition(centre);
        black->setOpacity(120);
        addChild(black, 0);
    }
    Sprite* card = Sprite::create("scratch_card.png");
    if (!card) {
        engine::log("scratch card picture missing => %s", "scratch_card.png");
        // An empty sprite stands in for the picture, because the cells need a parent under
        // kTagCard for getCell to find them.
        card = Sprite::create();
    }
    card->setPosition(centre);
    addChild(card, 0, kTagCard);
    const Size cs = card->getContentSize();

    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int i = row * 3 + column;
            // Tags run row by row from 1000 to 1005: row 1, column 2 gives i = 5 and so tag 1005.
            const int tag = kTagFirstCell + i;
            engine::log("create scratch layer => %d", tag);
            ScratchLayer* cell = ScratchLayer::create();
            if (!cell) continue;
            // Set before the cover is built, since the cell prints its tag when that fails.
            cell->setTag(tag);
            cell->setBackgroundImage("scratch_mark1.png");
            cell->setAtari(true);
            engine::log("atari => %d", tag);
            // The outer columns are pulled 20 units towards the middle. On a card 300 wide the
            // centres are 150 - 100 + 20 = 70, then 150, then 150 + 100 - 20 = 230.
            const float x = cs.width / 2 + (column - 1) * cs.width / 3 + 20 * (1 - column);
            // The upper row sits on the card's middle line. With a card 200 high and a cell 60
            // high, the lower row is at 100 - 50 - 15 = 35.
            const float y = row == 0 ? cs.height / 2 : cs.height / 2 - cs.height / 4 - cell->getContentSize().height / 4;
            cell->setPosition(Vec2(x, y));
            card->addChild(cell, 1, tag);
            // Only cells that were really created are listed; the counting, locking and clean-up
            // loops all walk this list.
            cellTags_.push_back(tag);
        }
    }

    if (Label* remain = GameLabel::create(texts_.format(1, {kScratches}), 16, Color4B::WHITE)) {
        remain->setAlignment(TextHAlignment::CENTER);
        remain->setPosition(Vec2(win.width / 2, card->getPositionY() + cs.height / 2 + remain->getContentSize().height));
        addChild(remain, 0, kTagRemain);
    }

    // showResult marks tutorial 28 as done if it is still open, so finishing a card ends these
    // slides.
    if (!Util::isTutorialDone(28)) {
        TutorialSlide::showAfter(1.0f, this, Util::tutorialKey(28), 2);
    }
    return true;
}

// One index picks both the cell and its picture, so the losers get three different marks; a list
// shorter than three is accepted. Only the mark is exchanged and the cover stays, so the swap
// happens underneath it.
void ScratchCardLayer::markLosers(const std::vector<ScratchLayer*>& shuffled) {
    static const char* const kLoserMarks[] = {"scratch_mark2.png", "scratch_mark3.png", "scratch_mark4.png"};
    for (size_t i = 0; i < shuffled.size() && i < 3; ++i) {
        shuffled[i]->changeBackgroundImage(kLoserMarks[i]);
        shuffled[i]->setAtari(false);
    }
}

void ScratchCardLayer::countScratches() {
    // After the third cell nothing more is counted, and the label and the locks stay as they are.
    if (counted_.size() >= static_cast<size_t>(kScratches) || !getChildByTag(kTagCard)) return;
    for (int tag : cellTags_) {
        ScratchLayer* cell = getCell(tag);
        if (!cell || !cell->getScratched()) continue;
        // A cell keeps its scratched flag, so without this test it would be added again on every
        // further move.
        if (std::find(counted_.begin(), counted_.end(), tag) != counted_.end()) continue;
        engine::log("scrached add => %d", tag);
        counted_.push_back(tag);
    }
    // The size stays at 1 for many moves, until a second cell is scratched, so this block can run
    // repeatedly. Writing the day again is meant to be repeatable, while the re-marking has its
    // own guard below.
    if (counted_.size() == 1) {
        // The day is stored with the first counted cell, not with the payout, so a card that is
        // begun but not finished has already recorded it.
        Util::setLastScratchDay(Util::getDateInteger(0));
        std::vector<ScratchLayer*> others;
        bool allWinners = true;
        for (int tag : cellTags_) {
            // The first cell is left out of the draw and stays a winner, which is why a card
            // cannot end with zero wins.
            if (tag == counted_.front()) continue;
            if (ScratchLayer* cell = getCell(tag)) {
                others.push_back(cell);
                allWinners = allWinners && cell->getAtari();
            }
        }
        // Only once: after the re-marking two of the five are winners.
        if (allWinners && others.size() == 5) {
            Util::shuffle(others);
            markLosers(others);
        }
    }
    // Locks the cells that were not chosen. The chosen three stay open, so the player can finish
    // uncovering them before the result.
    if (counted_.size() >= static_cast<size_t>(kScratches)) {
        for (int tag : cellTags_) {
            if (std::find(counted_.begin(), counted_.end(), tag) != counted_.end()) continue;
            if (ScratchLayer* cell = getCell(tag)) cell->setDisableTouch();
        }
    }
    if (auto* remain = dynamic_cast<Label*>(getChildByTag(kTagRemain)))
        remain->setString(texts_.format(1, {kScratches - static_cast<int>(counted_.size())}));
}

// Called at each touch end, but acts only once three cells are counted. If all three are fully
// uncovered the result comes at once; otherwise it comes after kResultDelay seconds. Several lifts
// may each start such a wait, and showResult ignores every call after the first.
void ScratchCardLayer::checkResultTiming() {
    if (counted_.size() < static_cast<size_t>(kScratches) || !getChildByTag(kTagCard)) return;
    bool allUncovered = true;
    for (int tag : counted_) {
        ScratchLayer* cell = getCell(tag);
        if (cell && !cell->getAllScratched()) allUncovered = false;
    }
    if (allUncovered) {
        showResult();
        return;
    }
    runAction(Sequence::create(DelayTime::create(kResultDelay), CallFunc::create([this]() { showResult(); }), nullptr));
}

void ScratchCardLayer::showResult() {
    if (resultShown_) return;
    // Set before the payout, so a delayed call arriving after a direct one pays nothing.
    resultShown_ = true;

    // The shared popup: a missing panel or button picture still shows the result and its OK.
    Popup* popup = Popup::placeOn(this, 2, kTagResult, 1.2f, 1.0f, kTagPanel);
    if (!popup) return;

    int wins = 0;
    for (int tag : counted_) {
        ScratchLayer* cell = getCell(tag);
        if (cell && cell->getAtari()) ++wins;
    }
    // The wings are credited before the panel is filled; the OK button only handles leaving and
    // does not affect the payment.
    Util::addGoldWing(wins);
    engine::log("scratch wins => %d", wins);
    if (!Util::isTutorialDone(28)) Util::setTutorialDone(28);

    Node* panel = popup->panel();
    const Size ps = popup->panelSize();

    if (Label* headline = GameLabel::create(texts_.format(2, {wins}), 14, Color4B::BLACK)) {
        headline->setAlignment(TextHAlignment::CENTER);
        headline->setPosition(Vec2(ps.width / 2, ps.height - 2 * headline->getContentSize().height));
        panel->addChild(headline);
    }
    if (Sprite* gold = Sprite::createWithSpriteFrameName("img_gold.png")) {
        const Size gs = gold->getContentSize();
        gold->setPosition(Vec2(ps.width / 2, ps.height / 2 + gs.height / 4));
        panel->addChild(gold);
        CountTag::Style style;
        style.timesSize = 15;
        CountTag::Layout layout{CountTag::Flow::Trailing};
        layout.z = 0;
        // The count begins at the right edge of the gold picture, level with its middle.
        CountTag::make(Util::formatText("%d", {wins}), style)
            .addAfter(panel, Vec2(gold->getPositionX() + gs.width / 2, gold->getPositionY()), layout);
    }
    if (Label* note = GameLabel::create(texts_.text(3), 14, Color4B::BLACK)) {
        note->setAlignment(TextHAlignment::CENTER);
        note->setPosition(Vec2(ps.width / 2, ps.height / 3));
        panel->addChild(note);
    }
    Popup::Button ok;
    ok.frame = "button4.png";
    ok.title = "OK";
    ok.closes = false;  // onOk slides the panel out and leads into the room, once
    ok.onTap = [this] { onOk(); };
    popup->addButtonRow({ok}, 30, 10);
    popup->slideInTo(Director::getInstance()->getVisibleSize().height / 2);
}

void ScratchCardLayer::onOk() {
    PopupParts::playTapSound();
    Node* modal = getChildByTag(kTagResult);
    Node* panel = modal ? modal->getChildByTag(kTagPanel) : nullptr;
    // A second tap during the slide stops here, so the fade into the room is started once.
    if (!panel || leaving_) return;
    leaving_ = true;
    // Far enough to carry the panel past the upper edge: a layer 480 high and a panel 200 high
    // give 680.
    const float y = modal->getContentSize().height + panel->getContentSize().height;
    PopupParts::slideTo(panel, y, [this]() {
        removeChildByTag(kTagResult);
        // The card is looked up again at this point instead of being captured, so a card that has
        // gone in the meantime is simply skipped.
        if (Node* card = getChildByTag(kTagCard)) {
            for (int tag : cellTags_) card->removeChildByTag(tag);
        }
        Screens::fadeTo(Screens::Kind::Room, 2.5f);
    });
}
