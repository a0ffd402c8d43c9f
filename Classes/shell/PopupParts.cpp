/*
 * Builds the buttons, pictures, menus and motions that popups share, on top of the engine's nodes
 * and actions. A lookup that fails ends either in null, as in tintedButton, or in an empty sprite
 * that can still be placed. addMenu drops the nulls, so a missing picture costs one button rather
 * than the whole menu. No state is kept between calls.
 */
#include "shell/PopupParts.h"

#include <cstdio>

#include "data/AppPlatform.h"
#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "shell/parts/GameLabel.h"

using namespace engine;

namespace PopupParts {

MenuItemSprite* tintedButton(const std::string& frame, MenuItem::Callback callback) {
    Sprite* normal = Sprite::createWithSpriteFrameName(frame);
    Sprite* pressed = Sprite::createWithSpriteFrameName(frame);
    // One failed lookup gives up the whole button, so callers must test the result or pass it to
    // addMenu. The callback may be null here and set later, as SettingLayer does.
    if (!normal || !pressed) return nullptr;
    pressed->setColor(Color3B(100, 100, 100));
    return MenuItemSprite::create(normal, pressed, std::move(callback));
}

Sprite* partSprite(const std::string& name) {
    // The sheet is asked first, so a loaded frame wins over a picture file of the same name.
    if (Sprite* s = Sprite::createWithSpriteFrameName(name)) return s;
    if (Sprite* s = Sprite::create(name)) return s;
    engine::log("picture missing => %s", name.c_str());
    return Sprite::create();
}

void playTapSound() {
    if (Util::isSE()) AudioEngine::getInstance()->playEffect("infl.mp3");
}

float frameHeight(const std::string& frame) {
    Sprite* s = Sprite::createWithSpriteFrameName(frame);
    return s ? s->getContentSize().height : 0.0f;
}

void slideTo(Node* panel, float y, std::function<void()> done) {
    slideTo(panel, Vec2(panel->getPositionX(), y), std::move(done));
}

void slideTo(Node* panel, const Vec2& target, std::function<void()> done) {
    auto* move = EaseBackInOut::create(MoveTo::create(0.5f, target));
    // Calling an empty std::function throws, so without done the move runs alone.
    if (!done) {
        panel->runAction(move);
        return;
    }
    panel->runAction(Sequence::create(move, CallFunc::create(std::move(done))));
}

void addVersionLabel(Node* title, float winWidth, int tag) {
    char version[128];
    std::snprintf(version, sizeof version, "ver.%s", AppPlatform::getAppVer().c_str());
    Label* label = Label::createWithSystemFont(version, "HiraKakuProN-W6", 15);
    label->setTextColor(Color4B::BLACK);
    label->setAlignment(TextHAlignment::CENTER);
    // With winWidth 320 and a label 40 wide, the centre is at 320 - 20 - 5 = 295 and the right
    // edge at 315.
    label->setPosition(Vec2(winWidth - label->getContentSize().width / 2 - 5, 70));
    title->addChild(label, 6, tag);
}

Sprite* frameSprite(const std::string& name) {
    if (Sprite* s = Sprite::createWithSpriteFrameName(name)) return s;
    engine::log("frame missing => %s", name.c_str());
    return Sprite::create();
}

Sprite* pictureSprite(const std::string& file) {
    if (Sprite* s = Sprite::create(file)) return s;
    engine::log("picture missing => %s", file.c_str());
    return Sprite::create();
}

Menu* addMenu(Node* parent, const std::vector<MenuItem*>& items, const Vec2& at, int tag, float padding, bool vertical) {
    std::vector<MenuItem*> present;
    for (MenuItem* i : items)
        if (i) present.push_back(i);
    Menu* menu = Menu::createWithArray(present);
    if (vertical)
        menu->alignItemsVerticallyWithPadding(padding);
    else
        menu->alignItemsHorizontallyWithPadding(padding);
    menu->setPosition(at);
    parent->addChild(menu, 2, tag);
    return menu;
}

void blinkLater(Node* node, float delay, bool blinkNow) {
    auto blink = [](Node* n) {
        n->runAction(RepeatForever::create(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f), nullptr)));
    };
    node->setVisible(false);
    // Fading changes opacity and Show changes visibility, so the two can run side by side on the
    // hidden node.
    if (blinkNow) {
        blink(node);
        node->runAction(Sequence::create(DelayTime::create(delay), Show::create(), nullptr));
        return;
    }
    // RepeatForever has no end and cannot be a step of a Sequence, so the last step is a callback
    // that starts it on the node.
    node->runAction(Sequence::create(DelayTime::create(delay), Show::create(), CallFuncN::create(blink), nullptr));
}

}  // namespace PopupParts
