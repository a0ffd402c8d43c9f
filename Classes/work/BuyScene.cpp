/*
 * Turns a small product table into a column of price rows and passes each tap on as a store
 * purchase request. The tap itself changes nothing here: the result comes back through onSuccess,
 * which credits the wings and closes the screen if the product was the one-time offer. The return
 * button and the offer share the leaving_ flag, claimed through beginLeaving, so the scene is
 * popped once even when both happen together.
 */
#include "work/BuyScene.h"

#include <cstdio>

#include "data/AppPlatform.h"
#include "data/Util.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/PopupParts.h"
#include "shell/parts/HouseTap.h"
#include "shell/parts/ScreenFrame.h"
#include "work/GoldWingPurchase.h"
#include "shell/parts/CountTag.h"
#include "shell/parts/GameLabel.h"

using namespace engine;
using namespace PopupParts;

namespace {

// What a row shows and asks for. The wings credited come from GoldWingPurchase's own table, looked
// up by id, so a changed count or id must be changed in both places or the row promises something
// else than it pays.
struct Product {
    int wings;
    int price;  // yen
    const char* id;
};

// Rows from the top; row 2 is the one-time offer until it is bought, then 5 gold wings.
const Product kRows[BuyScene::kRows] = {
    {1, 120, "zolvat3.wing1"},   {10, 480, GoldWingPurchase::kOfferProductId}, {10, 720, "zolvat3.wing10"},
    {30, 1600, "zolvat3.wing30"}, {80, 2800, "zolvat3.wing80"},
};
const Product kOfferBought = {5, 480, "zolvat3.wing5"};

// Rows count from 1 and are not checked here: row 0 would read before the table, so callers pass 1
// to 5. The offer's state is looked up on each call, which lets row 2 change product without any
// stored flag.
const Product& productOf(int row) {
    if (row == 2 && GoldWingPurchase::isOfferBought()) return kOfferBought;
    return kRows[row - 1];
}

std::string yen(int price) { return "￥" + Util::formatNumber(price); }

}  // namespace

Scene* BuyScene::createScene() { return createSceneWith<BuyScene>(); }
BuyScene* BuyScene::create() { return createNode<BuyScene>(); }

BuyScene::~BuyScene() = default;

bool BuyScene::init() {
    if (!GameScreen::init()) return false;
    fillPurchaseSlot(this);
    loadTexts("buytext");

    const Rect visible = visibleRect();

    ScreenFrame::addBackdrop(this, kTagBackdrop);
    Node* frame = ScreenFrame::addFrame(this, kTagFrame);
    ScreenFrame::addVeil(frame, kTagDim);

    enterSceneId(SceneId::Options);

    // Made after id 15 is written, and without its menu: no shop or status button.
    const float headerBottom = ScreenFrame::headerBottom(attachHeader());

    Sprite* titleBar =
        ScreenFrame::addTitleBar(this, text(2), 18, visible.getMidX(), headerBottom - 10, 5, kTagTitleBar, kTagTitle);
    const Size ts = titleBar->getContentSize();

    ScreenFrame::swallowTouches(this);

    buildRows(frame);

    // Created without a callback because the callback needs the button's own pointer, which exists
    // only afterwards.
    MenuItemSprite* back = tintedButton("button_return.png", nullptr);
    if (back) {
        back->setCallback([this, back](Ref*) { onReturn(back); });
        const float bw = back->getContentSize().width;
        Menu* menu = Menu::create(back);
        back->setTag(kTagReturnButton);
        // Puts the button's left edge 10 points inside the title bar's. With a bar 300 wide
        // centred at 160 and a button 60 wide, x is 160 - 150 + 30 + 10 = 50.
        menu->setPosition(Vec2(titleBar->getPositionX() - ts.width / 2 + bw / 2 + 10, titleBar->getPositionY()));
        addChild(menu, 6, kTagReturnMenu);
    } else {
        engine::log("picture missing => %s", "button_return.png");
    }
    return true;
}

void BuyScene::buildRows(Node* frame) {
    Menu* menu = Menu::create();
    // Inside the class this kRows is the row count 5; it hides the product table of the same name
    // above.
    for (int row = 1; row <= kRows; ++row) {
        const Product& p = productOf(row);
        // Compares addresses, not text. It holds because the table's second row stores this very
        // constant; a row that spelled the id out as its own literal could fail the test.
        const bool offer = p.id == GoldWingPurchase::kOfferProductId;
        std::string price = yen(p.price);
        if (offer) price = text(3) + " " + price;
        const Color3B color = offer ? Color3B::RED : Color3B::BLACK;
        Node* normal = createMenuItem(p.wings, price, color);
        Node* pressed = createMenuItem(p.wings, price, color);
        // The row picture cascades its colour, so this one call darkens the icon and the texts
        // along with the bar.
        pressed->setColor(Color3B(100, 100, 100));
        if (offer) {
            // The offer's mark, on the normal image only, just left of the row.
            Sprite* mark = partSprite("mark_toku.png");
            mark->setPosition(Vec2(-5, normal->getContentSize().height / 2));
            normal->addChild(mark, 5, kTagMark);
        }
        auto* item = MenuItemSprite::create(normal, pressed, [this, row](Ref*) { onRow(row); });
        item->setTag(row);
        menu->addChild(item);
    }
    menu->alignItemsVerticallyWithPadding(10);
    const Size fs = frame->getContentSize();
    menu->setPosition(Vec2(fs.width / 2, fs.height / 2 - 30));
    frame->addChild(menu, 2, kTagMenu);
}

// The colour is only tested for red. Any other value gives a black count and a blue price, which
// is how the ordinary rows, passed black, get their blue prices.
Node* BuyScene::createMenuItem(int goldWings, const std::string& priceText, const Color3B& color) {
    Sprite* bar = partSprite("baitobar.png");
    bar->setCascadeColorEnabled(true);
    const Size bs = bar->getContentSize();
    const bool red = color == Color3B::RED;
    const Color4B ink = red ? Color4B(255, 0, 0, 255) : Color4B::BLACK;

    CountTag::Style style;
    style.icon = "icon_gold.png";
    style.timesColor = style.countColor = ink;
    style.iconTag = kTagIcon;
    style.timesTag = kTagMultiply;
    style.countTag = kTagWings;
    CountTag wings = CountTag::make(Util::formatNumber(goldWings), style);
    wings.addAt(bar, Vec2(3 * wings.icon->getContentSize().width, bs.height / 2), {});
    if (Label* price = GameLabel::create(priceText, 16, red ? ink : Color4B(0, 0, 255, 255))) {
        price->setAlignment(TextHAlignment::RIGHT);
        // Anchored at its right edge, so prices of different lengths all end 10 points inside the
        // bar.
        price->setAnchorPoint(Vec2(1, 0.5f));
        price->setPosition(Vec2(bs.width - 10, bs.height / 2));
        bar->addChild(price, 1, kTagPrice);
    }
    return bar;
}

std::string BuyScene::productIdOfRow(int row) {
    // Guards productOf, which indexes without a check; a row out of range gives an empty id.
    if (row < 1 || row > kRows) return "";
    return productOf(row).id;
}

MenuItemSprite* BuyScene::getRow(int row) const {
    Node* frame = getChildByTag(kTagFrame);
    Node* menu = frame ? frame->getChildByTag(kTagMenu) : nullptr;
    return menu ? dynamic_cast<MenuItemSprite*>(menu->getChildByTag(row)) : nullptr;
}

void BuyScene::onRow(int row) {
    playTapSound();
    AppPlatform::buyItem(productIdOfRow(row).c_str(), text(1));
}

// The exit is claimed before the button's effect starts, so an offer success arriving meanwhile is
// still credited but pops nothing. Once leaving has begun, a tap only makes its sound.
void BuyScene::onReturn(MenuItemSprite* button) {
    if (!beginLeaving()) {
        playTapSound();
        return;
    }
    HouseTap::mainTap(button, this, [this] { leave(); }, 100, kTagBlocker);
}

void BuyScene::onSuccess(const char* productId) {
    // Crediting comes first and doesn't depend on leaving_, so a result that arrives during the
    // exit still counts. A null id becomes an empty one, which is worth 0 wings and is not the
    // offer.
    const GoldWingPurchase::Credit credit = GoldWingPurchase::credit(productId ? productId : "");
    // The spent offer's row must never show again.
    if (credit.offer && beginLeaving()) leave();
}

bool BuyScene::beginLeaving() {
    if (leaving_) return false;
    leaving_ = true;
    return true;
}

void BuyScene::leave() {
    // The saved id is written back before the pop, so the screen underneath resumes under its own
    // id.
    restoreSceneId();
    Director::getInstance()->popScene();
}
