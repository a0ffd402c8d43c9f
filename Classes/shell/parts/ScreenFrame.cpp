/*
 * Stacks the layers of a full screen: build puts the backdrop and the frame on the screen, then
 * hangs the veil and the title bar on the frame, so both move with it. The helpers work out
 * positions from the parent's content size at the moment of the call, so a parent needs its final
 * size first. Nothing is remembered between calls; later code finds the pieces by the returned
 * pointers or the tags.
 */
#include "shell/parts/ScreenFrame.h"

#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"

using namespace engine;

namespace ScreenFrame {

Sprite* addBackdrop(Node* screen, int tag, int z) {
    // The whole window is the measure here, while the frame is centred on the visible area, which
    // can be smaller and offset.
    const Size win = Director::getInstance()->getWinSize();
    Sprite* backdrop = PopupParts::partSprite("background_large.png");
    backdrop->setPosition(Vec2(win.width / 2, win.height / 2));
    screen->addChild(backdrop, z, tag);
    return backdrop;
}

Sprite* addFrame(Node* screen, int tag, int z) {
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    Sprite* frame = Sprite::createWithSpriteFrameName("itembg.png");
    // The loaded sheets are tried first, then a picture file of the same name.
    if (!frame) frame = Sprite::create("itembg.png");
    if (!frame) {
        engine::log("picture missing => %s", "itembg.png");
        frame = Sprite::create();
        frame->setTextureRect(Rect(0, 0, visible.width, visible.height));
    }
    // Only the frame's own picture vanishes; the content on it shows as long as opacity is not
    // passed down to children.
    frame->setOpacity(0);
    // A visible area of 320 x 480 with its origin at (0, 44) puts the centre at (160, 284).
    frame->setPosition(director->getVisibleOrigin() + Vec2(visible.width / 2, visible.height / 2));
    screen->addChild(frame, z, tag);
    return frame;
}

Sprite* addVeil(Node* frame, int tag, int z) {
    const Size fs = frame->getContentSize();
    Sprite* veil = PopupParts::partSprite("black.png");
    veil->setOpacity(120);
    veil->setPosition(Vec2(fs.width / 2, fs.height / 2));
    frame->addChild(veil, z, tag);
    return veil;
}

Sprite* makeTitleBar(const std::string& title, float size, int titleTag, bool sliced, float widthFactor) {
    Sprite* bar = nullptr;
    if (sliced) {
        if (Scale9Sprite* nine = Scale9Sprite::createWithSpriteFrameName("titlebar.png")) {
            const Size natural = nine->getContentSize();
            // Only the width grows: a bar of 300 x 40 with factor 1.5 becomes 450 x 40. The size
            // is read again below, so the title is centred on the widened bar.
            if (widthFactor != 1.0f) nine->setContentSize(Size(natural.width * widthFactor, natural.height));
            bar = nine;
        } else {
            engine::log("picture missing => %s", "titlebar.png");
            bar = Sprite::create();
        }
    } else {
        bar = PopupParts::partSprite("titlebar.png");
    }
    const Size bs = bar->getContentSize();
    if (Label* label = GameLabel::create(title, size, Color4B::BLACK)) {
        label->setAlignment(TextHAlignment::CENTER);
        label->setPosition(Vec2(bs.width / 2, bs.height / 2));
        bar->addChild(label, 1, titleTag);
    }
    return bar;
}

Sprite* addTitleBar(Node* parent, const std::string& title, float size, float x, float top, int z, int tag,
                    int titleTag, bool sliced) {
    Sprite* bar = makeTitleBar(title, size, titleTag, sliced);
    // The position is the bar's centre, so a bar 40 high with its top at 480 sits at y 460.
    bar->setPosition(Vec2(x, top - bar->getContentSize().height / 2));
    parent->addChild(bar, z, tag);
    return bar;
}

Sprite* addTitleBar(Node* frame, const std::string& title, float size, int z, int tag, int titleTag) {
    const Size fs = frame->getContentSize();
    return addTitleBar(frame, title, size, fs.width / 2, fs.height, z, tag, titleTag);
}

float headerBottom(const Node* header) {
    // A header 40 high centred at y 460 gives 440.
    if (header) return header->getPositionY() - header->getContentSize().height / 2;
    Director* director = Director::getInstance();
    return director->getVisibleOrigin().y + director->getVisibleSize().height;
}

Sprite* build(Node* screen, const std::string& title, float titleSize, const Tags& tags) {
    addBackdrop(screen, tags.backdrop);
    Sprite* frame = addFrame(screen, tags.frame);
    addVeil(frame, tags.veil);
    addTitleBar(frame, title, titleSize, 1, tags.titleBar, tags.title);
    swallowTouches(screen);
    return frame;
}

Menu* addBackMenu(Node* frame, MenuItem* back, int tag) {
    if (!back) return nullptr;
    Menu* menu = Menu::create(back);
    menu->setPosition(Vec2(frame->getContentSize().width / 2, 80));
    frame->addChild(menu, 2, tag);
    return menu;
}

void swallowTouches(Node* node, std::function<void()> onTap) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and swallowing then keeps it from listeners further down.
    // Scene graph priority serves nodes drawn above this one first, so buttons on the frame still
    // work.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    // The handler is set only for a real onTap, because calling an empty std::function throws.
    if (onTap) listener->onTouchEnded = [onTap = std::move(onTap)](Touch*, Event*) { onTap(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

}  // namespace ScreenFrame
