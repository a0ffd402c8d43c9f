#include "sumo/SumoScene.h"

#include <algorithm>

#include "data/HandOver.h"
#include "data/ItemData.h"
#include "data/SumoData.h"
#include "data/SumoTicket.h"
#include "data/Util.h"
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
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

constexpr int kConfirmZ = 200;  // over the header and the footer
constexpr int kEntryLength = 3;
constexpr int kGiftItem = 103;
// The sumo items in the order the confirmation offers them, with their icons.
const std::pair<int, const char*> kItems[] = {
    {4, "icon_item04.png"}, {101, "icon_item101.png"}, {102, "icon_item102.png"}, {103, "icon_item103.png"}};

}  // namespace

int SumoScene::checkSheetEntry(const std::string& typed, int* count) const {
    const bool tutorial = Util::getUserDefaultInt("tutorial5") == 0;
    switch (SumoTicket::check(typed, maxSheetNum, tutorial, count)) {
        case SumoTicket::Refusal::None: return 0;
        case SumoTicket::Refusal::NotANumber: return 9;
        case SumoTicket::Refusal::TooLong: return 10;
        case SumoTicket::Refusal::TooMany: return 11;
        case SumoTicket::Refusal::NotTheTutorialCount: return 12;
    }
    return 9;
}

void SumoScene::showSheetInput() {
    Node* picture = background();
    if (!picture || picture->getChildByTag(kTagPopup)) return;
    Popup* popup = Popup::placeOn(picture, kZPopup, kTagPopup, 1.5f, 1.0f, kTagPanel);
    if (!popup) return;
    Node* panel = popup->panel();
    const Size pn = popup->panelSize();
    const Size ps = picture->getContentSize();
    // It stands still, its centre half its height above the background's middle.
    panel->setPosition(popup->convertToNodeSpace(picture->convertToWorldSpace(Vec2(ps.width / 2, ps.height / 2 + pn.height / 2))));

    Label* prompt = popup->addLine(Util::formatText(text(8), {sheetPrice, maxSheetNum}), 16, Vec2(pn.width / 2, 0));
    prompt->setPositionY(pn.height - 15 - prompt->getContentSize().height / 2);
    Label* error = Label::createWithSystemFont("", "HiraKakuProN-W6", 14);
    error->setTextColor(kRed);
    error->setPosition(Vec2(pn.width / 2, prompt->getPositionY() - prompt->getContentSize().height / 2 - 12));
    panel->addChild(error, 1, kTagEntryError);

    Scale9Sprite* boxPicture = Scale9Sprite::createWithSpriteFrameName("nyuryoku.png");
    if (!boxPicture) log("frame missing => %s", "nyuryoku.png");
    EditBox* box = EditBox::create(Size(100, 30), boxPicture);
    if (box) {
        box->setFontSize(15);
        box->setFontColor(Color3B::BLACK);
        box->setMaxLength(kEntryLength);
        box->setInputMode(EditBox::InputMode::NUMERIC);
        box->setReturnType(EditBox::KeyboardReturnType::DONE);
        box->setText(Util::formatText("%d", {sheetNum}).c_str());
        box->setDelegate(this);
        box->setPosition(Vec2(pn.width / 2, pn.height / 2));
        panel->addChild(box, 1, kTagEntryBox);
        Label* unit = popup->addLine(text(6), 16, Vec2(0, pn.height / 2), kBlue);
        unit->setPositionX(pn.width / 2 + 50 + 5 + unit->getContentSize().width / 2);
    }

    Popup::Button ok = Popup::tapButton("button3.png", kTagOk, [this, popup] { onEntryOk(popup); });
    ok.closes = false;
    ok.title = "OK";
    Popup::Button cancel = Popup::tapButton("button4.png", kTagCancel, [popup] {
        // The first bet must be of the tutorial's count: no way back out of the entry.
        if (Util::getUserDefaultInt("tutorial5") == 0) return;
        popup->close();
    });
    cancel.closes = false;
    cancel.title = "x";
    const float buttonY = PopupParts::frameHeight("button3.png") / 2 + 10;
    popup->addButtonRow({ok, cancel}, buttonY, 5, kTagConfirmMenu);
    if (box) box->openKeyboard();
}

void SumoScene::onEntryOk(Popup* popup) {
    if (popup->isClosing()) return;
    Node* panel = popup->panel();
    auto* error = dynamic_cast<Label*>(panel->getChildByTag(kTagEntryError));
    auto* box = dynamic_cast<EditBox*>(panel->getChildByTag(kTagEntryBox));
    if (error) error->setString("");
    const std::string typed = box ? box->getText() : "";
    int n = 0;
    if (const int refusal = checkSheetEntry(typed, &n)) {
        if (error) error->setString(text(refusal));
        return;
    }
    sheetNum = n;
    if (Node* picture = background()) {
        if (auto* count = dynamic_cast<Label*>(picture->getChildByTag(kTagSheetLabel)))
            count->setString(Util::trim(typed));
        if (auto* total = dynamic_cast<Label*>(picture->getChildByTag(kTagTotalLabel)))
            total->setString(Util::formatText(text(7), {Util::formatNumber(sheetPrice * n)}));
    }
    if (box) box->closeKeyboard();
    popup->close([this] {
        if (Util::getUserDefaultInt("tutorial6") == 0) runTutorial6();
    });
}

void SumoScene::runTutorial6() {
    Node* picture = background();
    if (!picture) return;
    picture->removeChildByTag(kTagPointer);
    TutorialSlide::show(picture, "tutorial6", kZWindow, kTagWindow);
    if (Node* menu = picture->getChildByTag(kTagBuyMenu)) {
        if (!menu->getChildren().empty()) {
            Node* buy = menu->getChildren().front();
            const Rect r = buy->getBoundingBox();
            const Vec2 top = picture->convertToNodeSpace(menu->convertToWorldSpace(Vec2(r.getMidX(), r.getMaxY())));
            addDownPointer(picture, top + Vec2(0, PopupParts::frameHeight("arrow_up.png") / 2), kTagPointer);
        }
    }
    isSelectMoveEnabled = false;
    isSheetInputEnabled = false;
    isBuyEnabled = true;
}

void SumoScene::showBuyConfirm() {
    if (!background() || getChildByTag(kTagConfirm) || betPlaced_) return;
    if (selectIndex < 1 || selectIndex > static_cast<int>(sumoList.size())) return;
    const bool boss = raceNo == kBossRace;

    // The first-time gift comes before the row is built, so it shows in it.
    const bool helpStep = Util::getUserDefaultInt("tutorial7") == 1 && Util::getUserDefaultInt("tutorial22") == 0;
    if (helpStep) {
        if (Util::getUserDefaultInt("tutorial23") == 0) {
            Util::addUserItem(kGiftItem, 1);
            Util::setUserDefaultInt("tutorial23", 1);
        }
        Util::setUserDefaultInt("tutorial22", 1);
    }
    std::vector<std::pair<int, const char*>> owned;
    for (const auto& item : kItems)
        if (Util::getUserItemNum(item.first) >= 1) owned.push_back(item);

    Popup* popup = Popup::placeOn(this, kConfirmZ, kTagConfirm, 1.5f, 1.7f, kTagPanel);
    if (!popup) return;
    confirm_ = popup;
    popup->setOnClosed([this] { confirm_ = nullptr; });
    if (owned.empty()) popup->setPanelSize(Size(popup->panelSize().width, popup->panelSize().height / 1.3f));
    Node* panel = popup->panel();
    const Size pn = popup->panelSize();

    Label* title = popup->addLine(text(13), 16, Vec2(pn.width / 2, 0));
    title->setPositionY(pn.height - 10 - title->getContentSize().height / 2);
    const float titleBottom = title->getPositionY() - title->getContentSize().height / 2;

    if (helpStep) {
        TutorialSlide::showAfter(0.75f, this, "tutorial22", kConfirmZ + 1, kTagTutorial);
        addDownPointer(panel, Vec2(pn.width / 2, pn.height), kTagPointer);
    }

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
            if (!icon) continue;
            icon->setTag(no);
            rowHeight = std::max(rowHeight, icon->getContentSize().height);
            icons.push_back(icon);
        }
        const float rowY = titleBottom - 20 - rowHeight / 2;
        Menu* row = PopupParts::addMenu(panel, icons, Vec2(pn.width / 2, rowY), kTagItemMenu, 5, false);
        if (row)
            for (Node* icon : row->getChildren()) itemHomes_.push_back({icon->getTag(), icon->getPosition()});
        descY = rowY - rowHeight / 2 - 5;
    }
    Sprite* desc = PopupParts::frameSprite("item_setumei.png");
    desc->setPosition(Vec2(pn.width / 2, descY - desc->getContentSize().height / 2));
    panel->addChild(desc, 1, kTagItemPanel);
    Label* note = label(text(owned.empty() ? 15 : 2), 14, kRed);
    note->setPosition(Vec2(desc->getContentSize().width / 2, desc->getContentSize().height / 2));
    desc->addChild(note, 1);

    SumoData* wrestler = sumoList[static_cast<size_t>(selectIndex - 1)];
    Label* name = label(Util::formatText("[%s]", {wrestler->getName()}), 16, kBlue);
    const float lineY = pn.height / 2 - 30;
    if (boss)
        name->setPosition(Vec2(pn.width / 2, lineY));
    else
        name->setPosition(Vec2(20 + name->getContentSize().width / 2, lineY));
    panel->addChild(name, 1, kTagWrestlerLine);
    if (!boss) {
        Label* odds = label("", 16, kBlue);
        odds->setPosition(Vec2(pn.width * 0.75f, lineY));
        panel->addChild(odds, 1, kTagOddsLine);
        showOdds(false);
        Label* stake = label(Util::formatText(text(16), {sheetNum, Util::formatNumber(sheetNum * sheetPrice)}), 16, kBlue);
        stake->setPosition(Vec2(pn.width / 2, lineY - 3 * name->getContentSize().height));
        panel->addChild(stake, 1, kTagStakeLine);
    }
    Label* question = label(text(boss ? 23 : 17), 16, Color4B::BLACK);
    question->setPosition(Vec2(pn.width / 2, pn.height / 4.5f));
    panel->addChild(question, 1, kTagQuestion);

    Popup::Button ok = Popup::tapButton("button1.png", kTagOk, [this, popup] { onConfirmOk(popup); });
    ok.closes = false;
    ok.title = "OK";
    Popup::Button cancel = Popup::tapButton("button2.png", kTagCancel, [] { Util::setCurrentUseItemNo(0); });
    cancel.title = "x";
    popup->addButtonRow({ok, cancel}, PopupParts::frameHeight("button1.png") / 2 + 10, 20, kTagConfirmMenu);
    popup->slideIn();
}

void SumoScene::showOdds(bool doubled) {
    Node* panel = confirm_ ? confirm_->panel() : nullptr;
    auto* odds = panel ? dynamic_cast<Label*>(panel->getChildByTag(kTagOddsLine)) : nullptr;
    if (!odds || selectIndex < 1 || selectIndex > static_cast<int>(sumoList.size())) return;
    const double rate = sumoList[static_cast<size_t>(selectIndex - 1)]->getRate();
    odds->setString(Util::formatText(text(14), {doubled ? rate * 2 : rate}));
    odds->setTextColor(doubled ? kRed : kBlue);
}

void SumoScene::toggleItem(int itemNo) {
    Node* panel = confirm_ ? confirm_->panel() : nullptr;
    if (!panel || betPlaced_) return;
    Node* row = panel->getChildByTag(kTagItemMenu);
    for (const auto& home : itemHomes_) {
        if (Node* icon = row ? row->getChildByTag(home.first) : nullptr) {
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
        Label* note = label(text(2), 14, kRed);
        note->setPosition(Vec2(ds.width / 2, ds.height / 2));
        desc->addChild(note, 1);
        showOdds(false);
        return;
    }
    Util::setCurrentUseItemNo(itemNo);
    for (const auto& home : itemHomes_) {
        Node* icon = row ? row->getChildByTag(home.first) : nullptr;
        if (!icon || home.first != itemNo) continue;
        icon->runAction(RepeatForever::create(
            Sequence::create(JumpTo::create(2.0f, home.second, 10, 5), DelayTime::create(1.0f), nullptr)));
    }
    std::string itemName, detail;
    if (ItemData* item = Util::getItemData(itemNo)) {
        itemName = item->getName();
        detail = item->getDetail();
        item->release();
    } else {
        log("item missing!! => %d", itemNo);
    }
    Label* nameLine = label(itemName, 16, kRed);
    nameLine->setPosition(Vec2(ds.width / 2, ds.height - 5 - nameLine->getContentSize().height / 2));
    desc->addChild(nameLine, 1);
    Label* detailLine = label(detail, 15, Color4B::BLACK);
    detailLine->setPosition(Vec2(ds.width / 2, ds.height / 2 - 5));
    desc->addChild(detailLine, 1);
    showOdds(itemNo == 4);
}

void SumoScene::onConfirmOk(Popup* popup) {
    if (betPlaced_) return;
    betPlaced_ = true;
    Node* panel = popup->panel();
    panel->removeAllChildren();
    const Size pn = popup->panelSize();
    Label* placed = label(text(18), 14, kBlue);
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
    const int no = wrestler->getNo();
    if (raceNo != kBossRace) {
        Util::doAction();
        Util::setMoney(Util::getMoney() - sheetNum * sheetPrice);
    }
    HandOver::setSumoBet(no, raceNo, sheetNum);
    releaseList();
    Screens::fadeTo(Screens::Kind::SumoBattle, kIntoBout);
}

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
    if (Util::getUserDefaultInt("tutorial7") == 0) {
        close.keepsCover = true;
        close.afterClose = [] {
            Util::setOnlyButton(0);
            Screens::fadeTo(Screens::Kind::Casino, 2.5f);
        };
    }
    popup->addButtonRow({close}, PopupParts::frameHeight("button4.png") / 2 + 10, 20, kTagConfirmMenu);
}
