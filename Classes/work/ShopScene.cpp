/*
 * Runs the shop as an overlay on another screen. A tap on an item goes through askBuy() to a
 * confirmation and on to buy(), which either pays or puts up the gold wing prompt. Alongside, the
 * shopkeeper talks in a loop: showFukidashi() shows a line, and a timer leads through
 * fukidashiTimer() back to it. Both rely on init() having set the price and the lines first.
 * onClose() ends it all by restoring the scene id, updating the screen below where needed and
 * removing the overlay.
 */
#include "work/ShopScene.h"

#include <algorithm>
#include <cstdio>

#include "data/ItemData.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "shell/GoldWingAskLayer.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/ItemBarHost.h"
#include "shell/NativeAdHost.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/RunningScreen.h"
#include "shell/parts/CountTag.h"
#include "shell/parts/ScreenFrame.h"
#include "shell/parts/SpeechBalloon.h"

using namespace engine;
using namespace PopupParts;

namespace {

const Color4B kBlue(0, 0, 255, 255);

// Pads the number to two digits: item 3 gives "item03.png".
std::string itemPicture(int itemNo) {
    char name[32];
    std::snprintf(name, sizeof name, "item%02d.png", itemNo);
    return name;
}


}  // namespace

ShopScene* ShopScene::create() { return createNode<ShopScene>(); }

bool ShopScene::init() {
    if (!GameScreen::init()) return false;
    const Rect visible = visibleRect();
    const Vec2 center(visible.getMidX(), visible.getMidY());

    ScreenFrame::addBackdrop(this, kTagBackdrop);

    // One price for all items, set before buildRows() because the price tags are made from it.
    itemPrice_ = 3;
    enterSceneId(SceneId::Shop);
    loadTexts("shoptext");

    // The header's shop button centres the overlay on the visible area.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    ScreenFrame::swallowTouches(this);

    Sprite* bg = partSprite("shopbg.png");
    bg->setPosition(center);
    addChild(bg, 1, kTagBackground);
    const Size bs = bg->getContentSize();

    // Made after id 9 is written: no end of the week, no daily checks, the music left alone and
    // its own shop button inactive.
    if (HeaderMenuLayer* header = attachHeader(2)) header->setMenu();

    const bool second = Util::getRand(1, 4) == 1;
    Sprite* keeper = partSprite(second ? "shoptenin_2.png" : "shoptenin_1.png");
    // Each shopkeeper has four lines: texts 1 to 4 for the second, 5 to 8 for the first. The first
    // one loaded, lines_[0], is the greeting.
    for (int no = second ? 1 : 5, last = no + 3; no <= last; ++no) lines_.push_back(text(no));
    // Leaves the keeper's lower edge one keeper height plus 18 above the middle: with a background
    // 400 high and a keeper 60 high, the centre is at 200 + 90 + 18 = 308.
    keeper->setPosition(Vec2(bs.width / 2, bs.height / 2 + keeper->getContentSize().height * 1.5f + 18));
    bg->addChild(keeper, 1, kTagShopkeeper);

    // Needs the keeper already on the background and the lines loaded; without the keeper it would
    // return with no bubble shown.
    showFukidashi(lines_[0]);
    buildRows(bg);

    if (MenuItemSprite* close = tintedButton("button13.png", [this](Ref*) { onClose(); })) {
        close->setTag(kTagCloseButton);
        Menu* menu = Menu::create(close);
        menu->setPosition(Vec2(bs.width / 2, 80));
        bg->addChild(menu, 4, kTagCloseMenu);
    } else {
        engine::log("picture missing => %s", "button13.png");
    }
    return true;
}

// Makes the icon, times sign and amount without attaching them; the caller places them with
// addCentred(). The price tags use size 14, the confirmation 16.
CountTag ShopScene::priceParts(float amountSize) const {
    CountTag::Style style;
    style.icon = "shophane.png";
    style.timesSize = 14;
    style.countSize = amountSize;
    style.iconTag = kTagFeather;
    style.timesTag = kTagMultiply;
    style.countTag = kTagPrice;
    return CountTag::make(Util::formatNumber(itemPrice_), style);
}

// Stacks the picture on its price tag. A picture of 100 by 100 is drawn at 80 by 80; with a tag of
// 90 by 30 the whole is 90 by 110, the picture centred at y 70 and the tag at y 15.
Node* ShopScene::itemImage(int itemNo) {
    Node* image = Node::create();
    // The node has no picture of its own, so the pressed tint set on it shows only if it is passed
    // down; the price tag passes it on to its parts likewise.
    image->setCascadeColorEnabled(true);
    Sprite* picture = partSprite(itemPicture(itemNo));
    picture->setScale(0.8f);
    // The content size does not include the scale, so it is applied by hand for the layout.
    const Size ps = picture->getContentSize() * 0.8f;
    Sprite* priceTag = partSprite("shopnefuda.png");
    priceTag->setCascadeColorEnabled(true);
    const Size ts = priceTag->getContentSize();
    const Size size(std::max(ps.width, ts.width), ps.height + ts.height);
    image->setContentSize(size);
    picture->setPosition(Vec2(size.width / 2, ts.height + ps.height / 2));
    image->addChild(picture, 1, kTagPicture);
    priceTag->setPosition(Vec2(size.width / 2, ts.height / 2));
    image->addChild(priceTag, 2, kTagPriceTag);

    priceParts(14).addCentred(priceTag, Vec2(ts.width / 2, ts.height / 2), 2);
    return image;
}

// Lays items 1 to 3 in the upper row and 4 and 5 in the lower. With a background 440 high, the
// rows lie at 220 + 7 = 227 and 220 - 80 = 140.
void ShopScene::buildRows(Node* bg) {
    const Size bs = bg->getContentSize();
    const struct {
        int first, last, tag;
        float gap, y;
    } rows[] = {{1, 3, kTagUpperRow, 10, bs.height / 2 + 7}, {4, 5, kTagLowerRow, 20, bs.height / 2 - bs.height / 5.5f}};
    for (const auto& r : rows) {
        Menu* menu = Menu::create();
        for (int no = r.first; no <= r.last; ++no) {
            // A menu item needs two separate nodes, so the picture is built twice and only this
            // one is darkened.
            Node* pressed = itemImage(no);
            pressed->setColor(Color3B(100, 100, 100));
            auto* item = MenuItemSprite::create(itemImage(no), pressed, [this, no](Ref*) {
                playTapSound();
                askBuy(no);
            });
            // The item number doubles as the tag, by which getItemButton() finds the button.
            item->setTag(no);
            menu->addChild(item);
        }
        menu->alignItemsHorizontallyWithPadding(r.gap);
        menu->setPosition(Vec2(bs.width / 2, r.y));
        bg->addChild(menu, 3, r.tag);
    }
}

// The split at 3 must match the rows in buildRows(). A number outside 1 to 5 finds no child and
// gives null.
MenuItemSprite* ShopScene::getItemButton(int itemNo) const {
    Node* bg = background();
    Node* menu = bg ? bg->getChildByTag(itemNo <= 3 ? kTagUpperRow : kTagLowerRow) : nullptr;
    return menu ? dynamic_cast<MenuItemSprite*>(menu->getChildByTag(itemNo)) : nullptr;
}

// Also null when the button's picture was missing and init() added no menu.
MenuItemSprite* ShopScene::getCloseButton() const {
    Node* bg = background();
    Node* menu = bg ? bg->getChildByTag(kTagCloseMenu) : nullptr;
    return menu ? dynamic_cast<MenuItemSprite*>(menu->getChildByTag(kTagCloseButton)) : nullptr;
}

// Null while no confirmation is open.
Node* ShopScene::getConfirmPanel() const {
    auto* confirm = dynamic_cast<Popup*>(getChildByTag(kTagConfirm));
    return confirm ? confirm->panel() : nullptr;
}

MenuItemSprite* ShopScene::getConfirmButton(int tag) const {
    Node* panel = getConfirmPanel();
    Node* menu = panel ? panel->getChildByTag(kTagButtons) : nullptr;
    return menu ? dynamic_cast<MenuItemSprite*>(menu->getChildByTag(tag)) : nullptr;
}

void ShopScene::askBuy(int itemNo) {
    // Takes over the reference handed out by the lookup, so the data is released when this
    // function ends.
    RefPtr<ItemData> data = adoptRef(Util::getItemData(itemNo));
    if (!data) {
        engine::log("ShopScene::askBuy => no item %d", itemNo);
        return;
    }
    if (getChildByTag(kTagConfirm)) return;  // one confirmation at a time
    engine::log("itemNo:%d   %s => %d個", itemNo, data->getName().c_str(), Util::getUserItemNum(itemNo));

    Popup* confirm = Popup::placeOn(this, 3, kTagConfirm, 1.5f, 1.4f, kTagPanel);
    if (!confirm) return;
    Node* box = confirm->panel();
    const Size ps = confirm->panelSize();

    // y is the upper edge of the next part. With a panel 300 high it starts at 280; a name 20 high
    // is centred at 270 and y becomes 256, then a picture 80 high is centred at 216 and y becomes
    // 172.
    float y = ps.height - 20;
    Label* name = confirm->addLine(data->getName(), 18, Vec2(ps.width / 2, y), kBlue, kTagName);
    // A label's height is known only once it is made, so it is added at the edge and then moved
    // down by half its height.
    name->setPositionY(y - name->getContentSize().height / 2);
    y -= name->getContentSize().height + 4;
    Sprite* picture = partSprite(itemPicture(itemNo));
    picture->setPosition(Vec2(ps.width / 2, y - picture->getContentSize().height / 2));
    box->addChild(picture, 1, kTagPicture);
    y -= picture->getContentSize().height + 4;
    Label* detail = confirm->addLine(data->getDetail(), 16, Vec2(ps.width / 2, y), Color4B::BLACK, kTagDetail);
    detail->setAlignment(TextHAlignment::CENTER);
    detail->setPositionY(y - detail->getContentSize().height / 2);
    y -= detail->getContentSize().height + 4;

    CountTag price = priceParts(16);
    price.addCentred(box, Vec2(ps.width / 2, y - price.icon->getContentSize().height / 2), 4);

    Popup::Button buyButton;
    buyButton.frame = "button5.png";
    buyButton.tag = kTagBuyButton;
    buyButton.closes = false;  // short of gold wings, the confirmation stays under the prompt
    buyButton.onTap = [this, confirm, itemNo] { buy(confirm, itemNo); };
    Popup::Button cancel;
    cancel.frame = "button11.png";
    cancel.tag = kTagCancelButton;
    cancel.onTap = [] { playTapSound(); };
    // Placed one button height up, which leaves half a button free below: a button 40 high is
    // centred at 40 and its lower edge is at 20.
    confirm->addButtonRow({buyButton, cancel}, frameHeight("button5.png"), 20, kTagButtons);
    // Added once it has its buttons: a popup that enters without any closes on a tap of its cover.
    confirm->slideIn();
}

void ShopScene::buy(Popup* confirm, int itemNo) {
    playTapSound();
    const int wings = Util::getGoldWing();
    // Having exactly the price is enough: with a price of 3, 3 wings buy and 2 bring the prompt.
    if (wings < itemPrice_) {
        showBuyWing();
        return;
    }
    // The confirmation is still there while it closes, so the button is switched off to keep a
    // second tap from buying again.
    if (MenuItemSprite* button = getConfirmButton(kTagBuyButton)) button->setEnabled(false);
    // A refused count (past 32 bits) or a failed write costs nothing.
    if (!Util::buyUserItem(itemNo, itemPrice_)) engine::log("ShopScene::buy => item %d refused", itemNo);
    // Once the confirmation has gone, the shopkeeper greets again.
    confirm->close([this] { showFukidashi(lines_[0]); });
}

void ShopScene::showBuyWing() {
    GoldWingAskLayer* prompt = GoldWingAskLayer::create();
    if (!prompt) return;
    const Size visible = Director::getInstance()->getVisibleSize();
    prompt->setPosition(Director::getInstance()->getVisibleOrigin() + Vec2(visible.width / 2, visible.height / 2));
    // Order 4 puts the prompt above the confirmation, which is at 3.
    addChild(prompt, 4, kTagPrompt);
}

// Replaces the bubble on show and restarts the talk from this line, so it can be called at any
// point of the loop.
void ShopScene::showFukidashi(const std::string& line) {
    Node* bg = background();
    Node* keeper = bg ? bg->getChildByTag(kTagShopkeeper) : nullptr;
    if (!keeper) return;
    // The bubble shown goes with its pending end, and so does a pending next line.
    SpeechBalloon::stopTalk(this, kBubbleTimerKey);

    SpeechBalloon::Look look;
    look.picture = "shopfukidashi.png";
    look.wrapInset = 0;
    // The bubble's size depends on its text, so its place is worked out from the size passed in.
    // On a background 320 wide, a bubble 100 wide ends at 315 and is centred at 265.
    const float right = bg->getContentSize().width - 5;
    Sprite* bubble = SpeechBalloon::show(
        bg, line, look, [right, keeper](const Size& us) { return Vec2(right - us.width / 2, keeper->getPositionY()); },
        2, kTagBubble, kTagBubbleText);
    // The bubble stays for 5 seconds and 5 more pass before the next line, so a new one comes
    // about every 10 seconds.
    SpeechBalloon::endAfter(bubble, 5.0f, [this] {
        SpeechBalloon::talkAfter(this, kBubbleTimerKey, 5.0f, [this] { fukidashiTimer(0); });
    });
}

// Picks any line but the greeting: with four lines, an index from 1 to 3. With fewer than two
// there is nothing to pick, and the talk ends.
void ShopScene::fukidashiTimer(float) {
    const int n = static_cast<int>(lines_.size());
    if (n < 2) return;
    showFukidashi(lines_[Util::getRand(1, n - 1)]);
}

void ShopScene::onClose() {
    // A second tap must not restore the id or update the screen below again.
    if (closed_) return;
    closed_ = true;
    playTapSound();
    restoreSceneId();
    // The saved id tells which screen the shop was opened from, and it can still be read after the
    // restore. From the sumo screen neither branch does anything.
    if (savedSceneId() == SceneId::Room) {
        // The room's item bar shows what was bought.
        if (ItemBarHost* room = dynamic_cast<ItemBarHost*>(getParent())) room->updateItem();
    } else if (savedSceneId() != SceneId::Sumo) {
        if (NativeAdHost* host = runningScreen<NativeAdHost>()) host->showNativeAd_ext();
    }
    // Comes last, because removal can destroy this object and no member may be touched afterwards.
    removeFromParent();
}
