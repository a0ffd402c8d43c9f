/*
 * Leads the player from typing a ticket count through the confirmation to the bout. An accepted
 * entry sets sheetNum, which the confirmation shows and enterBout() multiplies by sheetPrice. In
 * the confirmation the player may pick one owned item; the choice is kept in Util, where the bout
 * reads it. OK sets betPlaced_, which shuts out further presses, and after a wait enterBout()
 * takes the stake, hands the bet over and changes the screen. Tutorial steps change what is
 * accepted and which controls work.
 */
#include "sumo/SumoScene.h"

#include <algorithm>

#include "data/HandOver.h"
#include "data/ItemData.h"
#include "data/SumoData.h"
#include "data/SumoTicket.h"
#include "data/Util.h"
#include "data/Week.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/EntryPopup.h"
#include "shell/parts/GameExit.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

constexpr int kConfirmZ = 200;  // over the header and the footer
// The box itself stops at three characters; the limit of maxSheetNum is checked apart from that.
constexpr int kEntryLength = 3;
// Also listed in kItems, so the gift appears in the row of the same confirmation.
constexpr int kGiftItem = 103;
// The sumo items in the order the confirmation offers them, with their icons.
const std::pair<int, const char*> kItems[] = {
    {4, "icon_item04.png"}, {101, "icon_item101.png"}, {102, "icon_item102.png"}, {103, "icon_item103.png"}};

}  // namespace

// Returns 0 for a valid entry, otherwise the number of the text that explains the refusal. count
// may be null when only the verdict matters, as in the popup's check.
int SumoScene::checkSheetEntry(const std::string& typed, int* count) const {
    const bool tutorial = !Util::isTutorialDone(5);
    switch (SumoTicket::check(typed, maxSheetNum, tutorial, count)) {
        case SumoTicket::Refusal::None: return 0;
        case SumoTicket::Refusal::NotANumber: return 9;
        case SumoTicket::Refusal::TooLong: return 10;
        case SumoTicket::Refusal::TooMany: return 11;
        case SumoTicket::Refusal::NotTheTutorialCount: return 12;
    }
    // The switch covers the listed refusals; this return gives a value that is none of them the
    // "not a number" answer.
    return 9;
}

// Does nothing while a popup with kTagPopup is up. showCannotBuy() uses the same tag, so the two
// never stand on top of each other.
void SumoScene::showSheetInput() {
    Node* picture = background();
    if (!picture || picture->getChildByTag(kTagPopup)) return;
    EntryPopup::Options entry;
    entry.heading = Util::formatText(text(8), {sheetPrice, maxSheetNum});
    entry.suffix = text(6);
    entry.box.size = Size(100, 30);
    entry.box.fontSize = 15;
    entry.box.maxLength = kEntryLength;
    entry.box.mode = EditBox::InputMode::NUMERIC;
    entry.box.text = Util::formatText("%d", {sheetNum});
    // Only a verdict is needed here: an empty string accepts the entry, a text refuses it.
    // acceptEntry() runs the check again to get the number.
    entry.check = [this](const std::string& typed) {
        const int refusal = checkSheetEntry(typed, nullptr);
        return refusal ? text(refusal) : std::string();
    };
    entry.onAccept = [this](const std::string& typed) { acceptEntry(typed); };
    // The first bet must be of the tutorial's count: no way back out of the entry.
    entry.onCancel = [] { return Util::isTutorialDone(5); };
    entry.delegate = this;
    Popup* popup = EntryPopup::open(picture, entry, kZPopup, kTagPopup);
    if (!popup) return;
    // It stands still, its centre half its height above the background's middle.
    const Size ps = picture->getContentSize();
    // Goes through world coordinates because the panel is placed in the popup's space, not the
    // picture's. With a picture 480 high and a panel 200 high the centre is at y 340, so the
    // panel's lower edge lies on the middle line at 240.
    const Vec2 at = picture->convertToWorldSpace(Vec2(ps.width / 2, ps.height / 2 + popup->panelSize().height / 2));
    popup->panel()->setPosition(popup->convertToNodeSpace(at));
}

// Checks once more, since this call is what yields the number; a refused entry leaves sheetNum and
// the labels alone. Five tickets at a price of 100 show a total of 500.
void SumoScene::acceptEntry(const std::string& typed) {
    int n = 0;
    if (checkSheetEntry(typed, &n) != 0) return;
    sheetNum = n;
    if (Node* picture = background()) {
        if (auto* count = dynamic_cast<Label*>(picture->getChildByTag(kTagSheetLabel)))
            count->setString(Util::trim(typed));
        if (auto* total = dynamic_cast<Label*>(picture->getChildByTag(kTagTotalLabel)))
            total->setString(Util::formatText(text(7), {Util::formatNumber(sheetPrice * n)}));
    }
    // Once the entry has faded out; again after every accepted entry until the first bout's result.
    if (!Util::isTutorialDone(6))
        runAction(Sequence::create(DelayTime::create(EntryPopup::kFadeSeconds), CallFunc::create([this] { runTutorial6(); }),
                                   nullptr));
}

// Runs after a delay, so it looks the background up again. It points at the buy button and then
// locks the rest of the screen.
void SumoScene::runTutorial6() {
    Node* picture = background();
    if (!picture) return;
    // An earlier pointer has the same tag and must go before the new one is added.
    picture->removeChildByTag(kTagPointer);
    TutorialSlide::show(picture, Util::tutorialKey(6), kZWindow, kTagWindow);
    if (Node* menu = picture->getChildByTag(kTagBuyMenu)) {
        if (!menu->getChildren().empty()) {
            // Relies on the buy button being the first child of its menu. Its box is in the menu's
            // coordinates, hence the way through world space to the picture.
            Node* buy = menu->getChildren().front();
            const Rect r = buy->getBoundingBox();
            const Vec2 top = picture->convertToNodeSpace(menu->convertToWorldSpace(Vec2(r.getMidX(), r.getMaxY())));
            addDownPointer(picture, top + Vec2(0, PopupParts::frameHeight("arrow_up.png") / 2), kTagPointer);
        }
    }
    // With choosing and entry locked, buying is the one of these three steps left open.
    isSelectMoveEnabled = false;
    isSheetInputEnabled = false;
    isBuyEnabled = true;
}

void SumoScene::showBuyConfirm() {
    if (!background() || getChildByTag(kTagConfirm) || betPlaced_) return;
    // selectIndex counts from 1: with six wrestlers, 1 to 6 are valid and stand for entries 0 to
    // 5. The code below indexes the list without a further check.
    if (selectIndex < 1 || selectIndex > static_cast<int>(sumoList.size())) return;
    const bool boss = raceNo == kBossRace;

    // The first-time gift comes before the row is built, so it shows in it.
    const bool helpStep = Util::isTutorialDone(7) && !Util::isTutorialDone(22);
    if (helpStep) {
        // Step 23 records the gift apart from the help itself, so that the item is given only
        // once.
        if (!Util::isTutorialDone(23)) {
            Util::addUserItem(kGiftItem, 1);
            Util::setTutorialDone(23);
        }
        Util::setTutorialDone(22);
    }
    std::vector<std::pair<int, const char*>> owned;
    for (const auto& item : kItems)
        if (Util::getUserItemNum(item.first) >= 1) owned.push_back(item);

    Popup* popup = Popup::placeOn(this, kConfirmZ, kTagConfirm, 1.5f, 1.7f, kTagPanel);
    if (!popup) return;
    // toggleItem() and showOdds() reach the panel through this pointer. It is cleared on closing,
    // so that neither works on a popup that is gone.
    confirm_ = popup;
    popup->setOnClosed([this] { confirm_ = nullptr; });
    // Has to come before the size is read below, as the whole layout is measured from it. Without
    // an item row, a panel 340 high shrinks to about 262.
    if (owned.empty()) popup->setPanelSize(Size(popup->panelSize().width, popup->panelSize().height / 1.3f));
    Node* panel = popup->panel();
    const Size pn = popup->panelSize();

    Label* title = popup->addLine(text(13), 16, Vec2(pn.width / 2, 0));
    title->setPositionY(pn.height - 10 - title->getContentSize().height / 2);
    const float titleBottom = title->getPositionY() - title->getContentSize().height / 2;

    if (helpStep) {
        TutorialSlide::showAfter(0.75f, this, Util::tutorialKey(22), kConfirmZ + 1, kTagTutorial);
        addDownPointer(panel, Vec2(pn.width / 2, pn.height), kTagPointer);
    }

    // Holds each icon's resting place by item number, so that toggleItem() can put a hopping icon
    // back.
    itemHomes_.clear();
    float descY = titleBottom - 20;
    if (!owned.empty()) {
        std::vector<MenuItem*> icons;
        float rowHeight = 0;
        for (const auto& item : owned) {
            const int no = item.first;
            MenuItemSprite* icon = PopupParts::tintedButton(item.second, [this, no](Ref*) {
                PopupParts::playTapSound();
                toggleItem(no);
            });
            // An item without its picture is left out of the row, though it still counts as owned
            // for the layout.
            if (!icon) continue;
            icon->setTag(no);
            rowHeight = std::max(rowHeight, icon->getContentSize().height);
            icons.push_back(icon);
        }
        const float rowY = titleBottom - 20 - rowHeight / 2;
        // The menu arranges the icons, so their places can only be read after this call.
        Menu* row = PopupParts::addMenu(panel, icons, Vec2(pn.width / 2, rowY), kTagItemMenu, 5, false);
        if (row)
            for (Node* icon : row->getChildren()) itemHomes_.push_back({icon->getTag(), icon->getPosition()});
        // With the title's lower edge at 300 and icons 60 high, the row's centre is at 250 and the
        // description starts at 215; without items it starts at 280.
        descY = rowY - rowHeight / 2 - 5;
    }
    Sprite* desc = PopupParts::frameSprite("item_setumei.png");
    desc->setPosition(Vec2(pn.width / 2, descY - desc->getContentSize().height / 2));
    panel->addChild(desc, 1, kTagItemPanel);
    Label* note = GameLabel::create(text(owned.empty() ? 15 : 2), 14, kRed);
    note->setPosition(Vec2(desc->getContentSize().width / 2, desc->getContentSize().height / 2));
    desc->addChild(note, 1);

    SumoData* wrestler = sumoList[static_cast<size_t>(selectIndex - 1)];
    Label* name = GameLabel::create(Util::formatText("[%s]", {wrestler->getName()}), 16, kBlue);
    const float lineY = pn.height / 2 - 30;
    if (boss)
        name->setPosition(Vec2(pn.width / 2, lineY));
    else
        name->setPosition(Vec2(20 + name->getContentSize().width / 2, lineY));
    panel->addChild(name, 1, kTagWrestlerLine);
    // A boss bout takes no stake, so it gets neither odds nor stake line; showOdds() simply
    // returns when the odds label is missing.
    if (!boss) {
        Label* odds = GameLabel::create("", 16, kBlue);
        odds->setPosition(Vec2(pn.width * 0.75f, lineY));
        panel->addChild(odds, 1, kTagOddsLine);
        // Fills the empty label. It finds it by tag through confirm_, so the label must already be
        // on the panel.
        showOdds(false);
        Label* stake = GameLabel::create(Util::formatText(text(16), {sheetNum, Util::formatNumber(sheetNum * sheetPrice)}), 16, kBlue);
        stake->setPosition(Vec2(pn.width / 2, lineY - 3 * name->getContentSize().height));
        panel->addChild(stake, 1, kTagStakeLine);
    }
    Label* question = GameLabel::create(text(boss ? 23 : 17), 16, Color4B::BLACK);
    question->setPosition(Vec2(pn.width / 2, pn.height / 4.5f));
    panel->addChild(question, 1, kTagQuestion);

    Popup::Button ok = Popup::tapButton("button1.png", kTagOk, [this, popup] { onConfirmOk(popup); });
    // The popup stays open after OK, because onConfirmOk() shows its message on the same panel
    // during the wait.
    ok.closes = false;
    ok.title = "OK";
    // The chosen item is stored outside the popup, so cancelling must clear it or the next bout
    // would spend it.
    Popup::Button cancel = Popup::tapButton("button2.png", kTagCancel, [] { Util::setCurrentUseItemNo(0); });
    cancel.title = "x";
    popup->addButtonRow({ok, cancel}, PopupParts::frameHeight("button1.png") / 2 + 10, 20, kTagConfirmMenu);
    popup->slideIn();
}

// Changes only what is shown: a rate of 1.5 appears as 3 in red when doubled. The bout sets its
// own flag from the item.
void SumoScene::showOdds(bool doubled) {
    Node* panel = confirm_ ? confirm_->panel() : nullptr;
    auto* odds = panel ? dynamic_cast<Label*>(panel->getChildByTag(kTagOddsLine)) : nullptr;
    if (!odds || selectIndex < 1 || selectIndex > static_cast<int>(sumoList.size())) return;
    const double rate = sumoList[static_cast<size_t>(selectIndex - 1)]->getRate();
    odds->setString(Util::formatText(text(14), {doubled ? rate * 2 : rate}));
    odds->setTextColor(doubled ? kRed : kBlue);
}

// Picks an item, or drops it when it is tapped a second time. At most one is chosen, since a new
// pick overwrites the stored number.
void SumoScene::toggleItem(int itemNo) {
    Node* panel = confirm_ ? confirm_->panel() : nullptr;
    if (!panel || betPlaced_) return;
    Node* row = panel->getChildByTag(kTagItemMenu);
    for (const auto& home : itemHomes_) {
        if (Node* icon = row ? row->getChildByTag(home.first) : nullptr) {
            // An icon stopped in mid-hop would stay in the air, so each one is put back in its
            // place first.
            icon->stopAllActions();
            icon->setPosition(home.second);
        }
    }
    Node* desc = panel->getChildByTag(kTagItemPanel);
    if (!desc) return;
    desc->removeAllChildren();
    const Size ds = desc->getContentSize();

    if (Util::getCurrentUseItemNo() == itemNo) {
        Util::setCurrentUseItemNo(0);
        Label* note = GameLabel::create(text(2), 14, kRed);
        note->setPosition(Vec2(ds.width / 2, ds.height / 2));
        desc->addChild(note, 1);
        showOdds(false);
        return;
    }
    Util::setCurrentUseItemNo(itemNo);
    for (const auto& home : itemHomes_) {
        Node* icon = row ? row->getChildByTag(home.first) : nullptr;
        if (!icon || home.first != itemNo) continue;
        // Jumps to its own resting place, so it hops on the spot: five hops in two seconds, then a
        // second's rest.
        icon->runAction(RepeatForever::create(
            Sequence::create(JumpTo::create(2.0f, home.second, 10, 5), DelayTime::create(1.0f), nullptr)));
    }
    std::string itemName, detail;
    if (ItemData* item = Util::getItemData(itemNo)) {
        itemName = item->getName();
        detail = item->getDetail();
        // The caller owns the item it got. Name and detail are copied into strings first, so they
        // outlive the release.
        item->release();
    } else {
        log("item missing!! => %d", itemNo);
    }
    Label* nameLine = GameLabel::create(itemName, 16, kRed);
    nameLine->setPosition(Vec2(ds.width / 2, ds.height - 5 - nameLine->getContentSize().height / 2));
    desc->addChild(nameLine, 1);
    Label* detailLine = GameLabel::create(detail, 15, Color4B::BLACK);
    detailLine->setPosition(Vec2(ds.width / 2, ds.height / 2 - 5));
    desc->addChild(detailLine, 1);
    // Item 4 is the one for which SumoBattleScene::init() doubles the odds, so the number has to
    // match there.
    showOdds(itemNo == 4);
}

void SumoScene::onConfirmOk(Popup* popup) {
    if (betPlaced_) return;
    // Set before anything else, so that a second press during the wait cannot start another bout
    // or take the stake twice. toggleItem() and showBuyConfirm() respect it too.
    betPlaced_ = true;
    Node* panel = popup->panel();
    // Takes the buttons and the item row away along with the text, leaving just the message.
    panel->removeAllChildren();
    const Size pn = popup->panelSize();
    Label* placed = GameLabel::create(text(18), 14, kBlue);
    placed->setPosition(Vec2(pn.width / 2, pn.height / 2));
    panel->addChild(placed, 1, kTagPlaced);
    // The boss's pick is marked at once, so the boss story can lead straight back to this bout.
    if (raceNo == kBossRace) Util::setBossSumoStatus(sumoList[static_cast<size_t>(selectIndex - 1)]->getNo(), 0);
    runAction(Sequence::create(DelayTime::create(kBetWait), CallFunc::create([this] { enterBout(); }), nullptr));
}

// Stake, action and hand-over are written together in the step that makes the bout: an app ended
// during the wait loses nothing.
void SumoScene::enterBout() {
    SumoData* wrestler = sumoList.at(static_cast<size_t>(selectIndex - 1));
    // Read now, because the wrestler belongs to the list that releaseList() gives up below.
    const int no = wrestler->getNo();
    const bool paid = raceNo != kBossRace;
    // Five tickets at 100 take 500. A boss bout takes nothing, but its ticket count is still
    // handed over, as the bout refuses a count of 0.
    if (paid) Util::setMoney(Util::getMoney() - sheetNum * sheetPrice);
    HandOver::setSumoBet(no, raceNo, sheetNum);
    releaseList();
    // Captures nothing, so it does not depend on this screen or its released list when it runs
    // later.
    auto intoBout = [] { Screens::fadeTo(Screens::Kind::SumoBattle, kIntoBout); };
    // A boss bout is no action of the week.
    if (paid)
        Week::spendActionAfter(intoBout);
    else
        intoBout();
}

// Tells the player that the purchase cannot be made. For one who has finished tutorial step 7 the
// button only closes the notice.
void SumoScene::showCannotBuy() {
    Node* picture = background();
    if (!picture || picture->getChildByTag(kTagPopup)) return;
    Popup* popup = Popup::openOn(picture, kZPopup, kTagPopup, 1.2f, 1.0f, kTagPanel);
    if (!popup) return;
    const Size pn = popup->panelSize();
    popup->addLine(text(19), 14, Vec2(pn.width / 2, pn.height / 2));
    Popup::Button close = Popup::tapButton("button4.png", kTagOk);
    close.title = "OK";
    // A first-time player short of the tutorial's stake cannot go on here: back to the casino,
    // the lock freed, and the help starts again on the next visit.
    if (!Util::isTutorialDone(7)) {
        // These settings have to be made before addButtonRow(), which receives a copy of the
        // button.
        close.keepsCover = true;
        close.afterClose = [this] {
            Util::setOnlyButton(0);
            GameExit::leave(this, false, Screens::Kind::Casino);
        };
    }
    popup->addButtonRow({close}, PopupParts::frameHeight("button4.png") / 2 + 10, 20, kTagConfirmMenu);
}
