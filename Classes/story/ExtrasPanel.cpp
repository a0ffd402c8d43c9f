/*
 * Builds the common frame of a screen and the popups and buttons that go on it. build comes first:
 * it returns the panel that addBackButton and openPopup then take as their parent. Nothing is
 * stored here, so the caller keeps the panel and later finds the parts by tag. Buttons work in one
 * of two ways: popupButton acts straight after the tap sound, while pulseThen waits for the
 * button's pulse to finish.
 */
#include "story/ExtrasPanel.h"

#include <utility>

#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Layer.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "shell/ModalLayer.h"
#include "shell/PopupParts.h"

using namespace engine;
using namespace PopupParts;

namespace ExtrasPanel {

Node* build(Layer* screen, const std::string& title, float titleSize) {
    const Size vis = Director::getInstance()->getVisibleSize();
    const Vec2 centre(vis.width / 2, vis.height / 2);
    if (Sprite* backdrop = Sprite::create("background_large.png")) {
        backdrop->setPosition(centre);
        screen->addChild(backdrop, 0, kTagBackdrop);
    }
    Sprite* panel = Sprite::create("itembg.png");
    if (!panel) {
        engine::log("picture missing => %s", "itembg.png");
        panel = Sprite::create();
        panel->setTextureRect(Rect(0, 0, vis.width, vis.height));
    }
    panel->setOpacity(0);
    panel->setPosition(centre);
    screen->addChild(panel, 1, kTagPanel);
    const Size ps = panel->getContentSize();

    if (Sprite* veil = Sprite::create("black.png")) {
        veil->setOpacity(120);
        veil->setPosition(Vec2(ps.width / 2, ps.height / 2));
        panel->addChild(veil, 0, kTagVeil);
    }
    // Looked up by sprite frame name, so the sheet that holds it must be loaded before build is
    // called. Without the bar there is no title either, as the label is its child.
    if (Sprite* bar = Sprite::createWithSpriteFrameName("titlebar.png")) {
        const Size bs = bar->getContentSize();
        bar->setPosition(Vec2(ps.width / 2, ps.height - bs.height / 2));
        panel->addChild(bar, 1, kTagTitleBar);
        if (Label* label = ttfLabel(title, titleSize, Color4B(0, 0, 0, 255))) {
            label->setPosition(Vec2(bs.width / 2, bs.height / 2));
            bar->addChild(label, 0, kTagTitle);
        }
    } else {
        engine::log("picture missing => %s", "titlebar.png");
    }

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and swallowing applies to claimed touches. Scene graph
    // priority asks nodes drawn above the screen first, so menus still get their taps.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, screen);
    return panel;
}

void addBackButton(Layer* screen, Node* panel) {
    MenuItemSprite* back = tintedButton("button4.png", [screen](Ref* item) {
        playTapSound();
        // The cover and the disabled button are in place before popScene, so a quick second tap
        // can't pop another scene.
        if (ModalLayer* cover = ModalLayer::create()) {
            cover->setBackgroundOpacity(0);
            const Size vis = Director::getInstance()->getVisibleSize();
            cover->setPosition(Vec2(vis.width / 2, vis.height / 2));
            screen->addChild(cover, 1000);
        }
        static_cast<MenuItem*>(item)->setEnabled(false);
        Director::getInstance()->popScene();
    });
    if (!back) {
        engine::log("picture missing => %s", "button4.png");
        return;
    }
    Menu* menu = Menu::create(back);
    menu->setPosition(Vec2(panel->getContentSize().width / 2, 80));
    panel->addChild(menu, 2, kTagBackMenu);
}

Popup* openPopup(Node* panel, float widthFactor, float heightFactor) {
    Popup* popup = Popup::create(widthFactor, heightFactor, "popup.png", kTagPopupPanel);
    if (!popup) return nullptr;
    const Size vis = Director::getInstance()->getVisibleSize();
    // The visible centre is a world position, but the popup is a child of the panel. For a panel
    // 800 wide centred on a 640 wide view, world x 320 becomes 400 on the panel.
    popup->setPosition(panel->convertToNodeSpace(Vec2(vis.width / 2, vis.height / 2)));
    panel->addChild(popup, kZPopup, kTagPopup);
    // Started last, once the popup has its position and its parent.
    popup->slideIn();
    return popup;
}

Popup::Button popupButton(const std::string& frame, int tag, std::function<void()> act) {
    Popup::Button button;
    button.frame = frame;
    button.tag = tag;
    button.onTap = [act = std::move(act)] {
        playTapSound();
        // Calling an empty std::function throws, and act is empty by default.
        if (act) act();
    };
    return button;
}

// act is called unchecked and must not be empty. It runs as part of the button's own action, so it
// is dropped if the button is removed with its actions before the pulse ends.
void pulseThen(MenuItem* button, std::function<void()> act) {
    playTapSound();
    button->setEnabled(false);
    button->runAction(Sequence::create(Util::buttonScaleAction(), CallFunc::create([button, act = std::move(act)] {
                                           // Enabled before act runs, so that act has the last
                                           // word and may disable the button again.
                                           button->setEnabled(true);
                                           act();
                                       })));
}

}  // namespace ExtrasPanel
