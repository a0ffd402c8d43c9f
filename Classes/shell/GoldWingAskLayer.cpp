/*
 * Shows a prompt whose panel slides in from above the window and leaves the same way. init builds
 * the panel and starts the slide, and both buttons end in slideOut, which sets leaving_ and
 * removes the layer once the panel is out. While leaving_ is set, further taps on either button
 * are ignored.
 */
#include "shell/GoldWingAskLayer.h"

#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/ScreenFrame.h"
#include "shell/parts/GameLabel.h"

using namespace engine;

using namespace PopupParts;

GoldWingAskLayer* GoldWingAskLayer::create() { return createNode<GoldWingAskLayer>(); }

GoldWingAskLayer::~GoldWingAskLayer() = default;

bool GoldWingAskLayer::init() {
    if (!Layer::init()) return false;
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    askTexts.load("goldwingasktext");
    windowSize = Director::getInstance()->getWinSize();

    ScreenFrame::swallowTouches(this);

    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrameName("popup.png");
    if (!panel) return false;
    const Size natural = panel->getContentSize();
    panel->setContentSize(Size(natural.width * 1.1f, natural.height));
    const Size ps = panel->getContentSize();
    // The start is out of sight: with a window 568 high and a panel 200 high, the centre is at 768
    // and the lower edge at 668.
    panel->setPosition(Vec2(windowSize.width / 2, windowSize.height + ps.height));
    addChild(panel, 1, kTagPanel);
    slideTo(panel, windowSize.height / 2, nullptr);

    float textY = ps.height / 2;
    if (Sprite* wing = Sprite::createWithSpriteFrameName("shophane.png")) {
        const Size ws = wing->getContentSize();
        textY = ps.height - 3 * ws.height;
        wing->setPosition(Vec2(ps.width / 2 - 6 * ws.width, textY));
        panel->addChild(wing);
    }
    Label* text2 = GameLabel::create(askTexts.text(2), 18, Color4B::BLACK);
    Label* text3 = GameLabel::create(askTexts.text(3), 18, Color4B::BLACK);
    // The second line is placed from the first one's height, so both are needed. If each is 20
    // high, their centres are 30 apart, leaving a gap of 10.
    if (text2 && text3) {
        text2->setPosition(Vec2(ps.width / 2 + 10, textY));
        panel->addChild(text2);
        text3->setPosition(Vec2(ps.width / 2, textY - text2->getContentSize().height / 2 - text3->getContentSize().height));
        panel->addChild(text3);
    }

    MenuItemSprite* buy = tintedButton("button1.png", [this](Ref*) { onBuy(); });
    MenuItemSprite* close = tintedButton("button11.png", [this](Ref*) { onClose(); });
    // The prompt swallows touches and is dismissed by these buttons, so init fails if either is
    // missing.
    if (!buy || !close) return false;
    buy->setTag(kTagBuyButton);
    close->setTag(kTagCloseButton);
    Menu* menu = Menu::create(buy, close);
    menu->alignItemsHorizontallyWithPadding(20);
    menu->setPosition(Vec2(ps.width / 2, frameHeight("button4.png")));
    panel->addChild(menu, 1, kTagMenu);
    return true;
}

void GoldWingAskLayer::update(float) {}

void GoldWingAskLayer::onBuy() {
    if (leaving_) return;
    playTapSound();
    // Pushing keeps this screen underneath, so the prompt must still be slid out here.
    if (Scene* buyScene = Screens::create(Screens::Kind::Buy)) Director::getInstance()->pushScene(buyScene);
    slideOut();
}

void GoldWingAskLayer::onClose() {
    if (leaving_) return;
    playTapSound();
    slideOut();
}

// Either button's tap is the prompt's last: a second tap during the slide-out does nothing.
void GoldWingAskLayer::slideOut() {
    leaving_ = true;
    Node* panel = getChildByTag(kTagPanel);
    // Without a panel there is no slide whose end could remove the layer, so it goes at once.
    if (!panel) {
        removeFromParentAndCleanup(true);
        return;
    }
    slideTo(panel, windowSize.height + panel->getContentSize().height,
            [this] { removeFromParentAndCleanup(true); });
}
