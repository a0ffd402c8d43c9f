/*
 * Shows a scene's owned items as a row or column of icons and runs the popup through which one is
 * used. A tap on an icon opens showPopup; its use button goes through useItem, which changes the
 * stored counts, then closePopup, and afterUse follows once the popup reports that it has closed.
 * The counts and the stored item in use live in Util, while a game table is told to refresh
 * through ItemUser. closing_ bars further taps from the first accepted one until the popup is
 * gone.
 */
#include "shell/ItemSelectLayer.h"

#include <algorithm>
#include <cstdio>

#include "data/HandOver.h"
#include "data/ItemData.h"
#include "data/Util.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "shell/ItemUser.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/RunningScreen.h"
#include "shell/Screens.h"
#include "shell/parts/CountTag.h"
#include "shell/parts/GameLabel.h"

using namespace engine;
using namespace PopupParts;

namespace {

const Color4B kBlue(0, 0, 255, 255);

// The running screen when it is the game table of that scene id; null otherwise.
ItemUser* runningTable(SceneId table) {
    ItemUser* user = runningScreen<ItemUser>();
    // Being an ItemUser is not enough: a screen that only takes the magnet answers None, so the
    // scene id must match as well.
    return user && user->itemTable() == table ? user : nullptr;
}

bool isChouhanItem(int item) { return item >= 201 && item <= 203; }
bool isKabuItem(int item) { return item >= 301 && item <= 303; }

// The count stops at zero: 3 becomes 2, but 0 stays 0 instead of turning into -1.
void takeOne(int item) { Util::setUserItem(item, std::max(0, Util::getUserItemNum(item) - 1)); }

void backToRoom() { Screens::fadeTo(Screens::Kind::Room, 1.0f); }

}  // namespace

ItemSelectLayer* ItemSelectLayer::create() { return createNode<ItemSelectLayer>(); }

ItemSelectLayer::~ItemSelectLayer() = default;

bool ItemSelectLayer::init() {
    if (!Layer::init()) return false;
    // With the anchor in force and set to the centre, setPosition places the middle of the picker;
    // showOnTable relies on this when it gives the picker the position of its bar.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Size::ZERO);
    itemTexts.load("itemtext");
    return true;
}

void ItemSelectLayer::update(float) {}

// A scene that is not listed gets an empty vector, and showItem then builds a bar without icons
// whose length comes out as zero.
std::vector<int> ItemSelectLayer::itemsForScene(SceneId sceneId) {
    switch (sceneId) {
        case SceneId::Room: return {2};
        case SceneId::Repayment: return {1};
        case kEpisodeEventCaller: return {3};
        case SceneId::Chouhan: return {201, 202, 203};
        case SceneId::Kabu: return {301, 302, 303};
        default: return {};
    }
}

void ItemSelectLayer::showItem(SceneId sceneIdPassed, int layout) {
    sceneId_ = sceneIdPassed;
    // A repeated call shows the counts of now: the earlier bar goes first.
    removeChildByTag(kTagBar);

    std::vector<MenuItem*> buttons;
    for (int item : itemsForScene(sceneId_)) {
        if (Util::getUserItemNum(item) < 1) continue;
        char frame[32];
        // Two digits are the minimum, not a limit: item 2 gives "icon_item02.png" and item 201
        // gives "icon_item201.png".
        std::snprintf(frame, sizeof frame, "icon_item%02d.png", item);
        MenuItemSprite* button = tintedButton(frame, [this, item](Ref*) {
            playTapSound();
            showPopup(item);
        });
        // An icon without a picture is left out before the count is taken, so the size below
        // covers just the icons really shown.
        if (!button) continue;
        button->setTag(item);
        buttons.push_back(button);
    }

    Size icon;
    // One standard icon is the measure for all of them. Three icons in a row with a standard width
    // of 60 make the picker (60 + 5) * 3 = 195 wide, one gap more than lies between them.
    if (Sprite* standard = Sprite::createWithSpriteFrameName("icon_item103.png")) icon = standard->getContentSize();
    const float count = static_cast<float>(buttons.size());
    Menu* bar = Menu::createWithArray(buttons);
    if (layout == kLayoutRow) {
        bar->alignItemsHorizontallyWithPadding(5);
        setContentSize(Size((icon.width + 5) * count, icon.height));
    } else {
        bar->alignItemsVerticallyWithPadding(5);
        setContentSize(Size(icon.width, (icon.height + 5) * count));
    }
    bar->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    addChild(bar, 0, kTagBar);

    // Item 1, the extra day of repayment week, keeps jumping to be noticed.
    for (MenuItem* button : buttons) {
        if (button->getTag() != 1) continue;
        // The jump ends where it starts, so the icon hops in place: five hops of height 10 in 2
        // seconds, then 1 second of rest. The target is an absolute position, so this must come
        // after the menu has been aligned and the icons have their places.
        auto* jump = JumpTo::create(2.0f, button->getPosition(), 10, 5);
        button->runAction(RepeatForever::create(Sequence::create(jump, DelayTime::create(1.0f))));
    }
}

void ItemSelectLayer::showPopup(int item) {
    if (getChildByTag(kTagPopup)) return;  // one popup at a time
    auto data = engine::adoptRef(Util::getItemData(item));
    if (!data) {
        log("ItemSelectLayer::showPopup => no item %d", item);
        return;
    }
    const std::string name = data->getName();
    const std::string detail = data->getDetail();
    const int owned = Util::getUserItemNum(item);
    // A new popup starts out accepting taps; closePopup leaves the flag set when it finds no popup
    // to close.
    closing_ = false;

    // The picker rises by 10 among its siblings while the popup is open and closePopup takes the
    // same 10 off: from z 5 to 15 and back to 5. Without a parent there is nothing to reorder, so
    // just the stored z changes.
    if (Node* parent = getParent()) parent->reorderChild(this, getLocalZOrder() + 10);
    else setLocalZOrder(getLocalZOrder() + 10);

    Popup* popup = Popup::openOn(this, 99, kTagPopup, 1.5f, 1.5f, kTagPanel);
    if (!popup) return;
    const Size ps = popup->panelSize();
    Node* on = popup->panel();

    // From here y is the lower edge of what has been placed so far. On a panel 300 high, a name 20
    // high is centred at 270 and ends at 260; a picture 80 high is then centred at 260 - 40 - 8 =
    // 212 and ends at 172.
    float y = ps.height;
    if (Label* nameLabel = GameLabel::create(name, 18, kBlue)) {
        const float h = nameLabel->getContentSize().height;
        y = ps.height - h - 10;
        nameLabel->setPosition(Vec2(ps.width / 2, y));
        on->addChild(nameLabel);
        y -= h / 2;
    }

    char frame[32];
    std::snprintf(frame, sizeof frame, "item%02d.png", item);
    Node* picture = Sprite::createWithSpriteFrameName(frame);
    // An empty node stands in for a missing picture, because the count tag and the text below are
    // placed relative to it.
    if (!picture) picture = Node::create();
    const Size pic = picture->getContentSize();
    picture->setPosition(Vec2(ps.width / 2, y - pic.height / 2 - 8));
    on->addChild(picture);
    y = picture->getPositionY() - pic.height / 2;

    log("itemNo:%d   %s => %d個", item, name.c_str(), owned);

    CountTag::Style style;
    style.countSize = 18;
    CountTag::Layout layout{CountTag::Flow::Trailing};
    layout.bottoms = true;
    layout.z = 0;
    CountTag::make(Util::formatNumber(owned), style).addAfter(picture, Vec2(pic.width, 0), layout);

    if (Label* detailLabel = GameLabel::create(detail, 16, Color4B::BLACK)) {
        const float h = detailLabel->getContentSize().height;
        detailLabel->setPosition(Vec2(ps.width / 2, y - h / 2 - 5));
        on->addChild(detailLabel);
        y = detailLabel->getPositionY() - h / 2;
    }

    // On the cho-han and kabu tables the popup compares with the table's own item in use.
    const bool gameItem = (sceneId_ == SceneId::Chouhan && isChouhanItem(item)) ||
                          (sceneId_ == SceneId::Kabu && isKabuItem(item));
    int current = 0;
    if (gameItem) {
        if (ItemUser* table = runningTable(sceneId_)) current = table->getCurrentUseItem();
    } else {
        current = Util::getCurrentUseItemNo();
    }
    // Only a table's own item can count as already in use. With 202 in use at the cho-han table,
    // the popup of 202 shows text 5 and a single button; that of 201 shows texts 3 and 4 with use
    // and cancel; with nothing in use (0), text 4 is left out.
    const bool alreadyInUse = gameItem && current == item;

    Label* note = GameLabel::create(itemTexts.text(alreadyInUse ? 5 : 3), 16, kBlue);
    if (note) {
        note->setPosition(Vec2(ps.width / 2, y - note->getContentSize().height - 10));
        on->addChild(note);
        if (!alreadyInUse && current != 0) {
            if (Label* inUse = GameLabel::create(itemTexts.text(4), 14, kBlue)) {
                inUse->setPosition(Vec2(ps.width / 2, note->getPositionY() - note->getContentSize().height / 2 -
                                                          inUse->getContentSize().height / 2 - 2));
                on->addChild(inUse);
            }
        }
    }

    // The buttons act through closePopup, which plays the tap and moves the picker back down.
    auto button = [](const char* frame, int tag, std::function<void()> onTap) {
        Popup::Button b;
        b.frame = frame;
        b.tag = tag;
        b.closes = false;
        b.onTap = std::move(onTap);
        return b;
    };
    std::vector<Popup::Button> buttons;
    if (alreadyInUse) {
        buttons.push_back(button("button4.png", kTagOk, [this] { closePopup(nullptr); }));
    } else {
        // The use button does not exist yet when this closure is made, so it is looked up by its
        // tag at the moment of the tap.
        buttons.push_back(button("button1.png", kTagUse, [this, item] { useItem(item, popupButton(kTagUse)); }));
        buttons.push_back(button("button2.png", kTagCancel, [this] { closePopup(nullptr); }));
    }
    popup->addButtonRow(buttons, frameHeight("button4.png"), 20, kTagButtons);
}

// Walks down level by level because the tags are unique only among siblings: 1 is both the icon
// bar and the use button, 2 both the popup and the cancel button. Any missing level gives null.
MenuItem* ItemSelectLayer::popupButton(int tag) const {
    Node* popup = getChildByTag(kTagPopup);
    Node* panel = popup ? popup->getChildByTag(kTagPanel) : nullptr;
    Node* menu = panel ? panel->getChildByTag(kTagButtons) : nullptr;
    return menu ? dynamic_cast<MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

// The first half of a use: counts and the stored item change now, while the change of scene or the
// table's refresh waits in afterUse for the popup to close. The closing_ test comes first, since a
// second tap would otherwise take another item.
void ItemSelectLayer::useItem(int item, MenuItem* button) {
    if (closing_) return;
    if (button) button->setEnabled(false);
    // Cleared for every item, so using item 1, 2 or 3 leaves no earlier cho-han or kabu item
    // stored; the default case then writes the new number.
    Util::setCurrentUseItemNo(0);
    switch (item) {
        case 1:
            takeOne(item);
            break;
        case 2:
            takeOne(item);
            if (!Util::isTutorialDone(33)) Util::setTutorialDone(33);
            break;
        case 3:
            takeOne(item);
            // The magnet reaches the running screen before the popup starts to close, unlike the
            // effects of the other items.
            if (ItemUser* event = runningScreen<ItemUser>()) event->useMagnet();
            break;
        default:
            // The game takes it from the count when it starts using it.
            Util::setCurrentUseItemNo(item);
            break;
    }
    closePopup([this, item] { afterUse(item); });
}

void ItemSelectLayer::afterUse(int item) {
    if (item == 1) {
        // The count is set, not increased: whatever was used before, one action of the week is
        // left. It is written before the fade to the room is requested.
        Util::setActionCount(kActionsPerWeek - 1);
        backToRoom();
    } else if (item == 2) {
        Util::setLuckyVisitorCount(3);
        backToRoom();
    } else if (item == 3) {
        // The picker removes itself here while its own callback is still running; the retain in
        // closePopup keeps it valid until that callback ends.
        removeFromParentAndCleanup(true);
    } else if (isChouhanItem(item)) {
        // useItem has already stored the item number, so the table only needs to be told. The
        // running screen is asked for again at this point because it may have changed while the
        // popup was closing.
        if (ItemUser* table = runningTable(SceneId::Chouhan)) table->updateItemUse();
        else log("ItemSelectLayer => item %d: the running screen is not the cho-han table", item);
    } else if (isKabuItem(item)) {
        if (ItemUser* table = runningTable(SceneId::Kabu)) table->updateItemUse();
        else log("ItemSelectLayer => item %d: the running screen is not the kabu table", item);
    }
}

// Shared way out for all the popup's buttons; after may be empty, as it is for cancel and ok, and
// then nothing follows the closing.
void ItemSelectLayer::closePopup(std::function<void()> after) {
    if (closing_) return;
    closing_ = true;
    playTapSound();
    if (Node* parent = getParent()) parent->reorderChild(this, getLocalZOrder() - 10);
    else setLocalZOrder(getLocalZOrder() - 10);

    auto* popup = dynamic_cast<Popup*>(getChildByTag(kTagPopup));
    if (!popup) return;
    popup->close([this, after = std::move(after)] {
        // The follow-up may replace the scene or remove the picker; keep it alive until the end.
        std::function<void()> next = after;
        retain();
        // Reset before the follow-up, which may remove the picker or replace the scene; after that
        // only the release touches it.
        closing_ = false;
        if (next) next();
        release();
    });
}

ItemSelectLayer* ItemSelectLayer::showOnTable(Node* host, SceneId sceneId, const TableBar& tags) {
    if (!host) return nullptr;
    // Removing the earlier bar and picker first makes a repeated call a refresh instead of a
    // second pair on top.
    hideFromTable(host, tags);
    const Size hs = host->getContentSize();
    Node* bar = Scale9Sprite::createWithSpriteFrameName("menuuebg.png");
    if (bar) {
        bar->setContentSize(Size(hs.width - 20, 0.8f * bar->getContentSize().height));
    } else {
        log("picture missing => menuuebg.png");
        bar = Node::create();
        bar->setAnchorPoint(Vec2(0.5f, 0.5f));
        bar->setContentSize(Size(hs.width - 20, 80));
    }
    bar->setOpacity(150);
    // On a host of 640 by 960 with a bar 80 high, the centre lies at (320, 240 - 80 = 160), so the
    // bar spans 120 to 200.
    bar->setPosition(Vec2(hs.width / 2, hs.height / 4 - bar->getContentSize().height));
    host->addChild(bar, tags.barZ, tags.barTag);

    ItemSelectLayer* picker = ItemSelectLayer::create();
    if (!picker) return nullptr;
    picker->showItem(sceneId, kLayoutRow);
    picker->setPosition(bar->getPosition());
    host->addChild(picker, tags.pickerZ, tags.pickerTag);
    return picker;
}

void ItemSelectLayer::hideFromTable(Node* host, const TableBar& tags) {
    if (!host) return;
    host->removeChildByTag(tags.barTag);
    host->removeChildByTag(tags.pickerTag);
}
