/*
 * Stateless helpers that put the base of a screen on a node the caller passes; pictures are added
 * under the caller's tag, by which they can be found later.
 */
#include "work/ShopParts.h"

#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/node/Sprite.h"
#include "shell/PopupParts.h"

using namespace engine;

namespace ShopParts {

void addBackdrop(Node* screen, int tag) {
    const Size win = Director::getInstance()->getWinSize();
    Sprite* backdrop = PopupParts::partSprite("background_large.png");
    // Uses the whole window, while addFrame() uses the visible area, so the two centres can
    // differ.
    backdrop->setPosition(Vec2(win.width / 2, win.height / 2));
    screen->addChild(backdrop, 0, tag);
}

void swallowTouches(Node* node) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    // Bound to the node's place in the scene graph, so nodes drawn above it still get their
    // touches first.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

Node* addFrame(Node* screen, int tag) {
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    Sprite* frame = PopupParts::partSprite("itembg.png");
    // Hides only the frame's own picture; its size still places the content.
    frame->setOpacity(0);
    frame->setPosition(director->getVisibleOrigin() + Vec2(visible.width / 2, visible.height / 2));
    screen->addChild(frame, 1, tag);
    return frame;
}

void addDim(Node* frame, int tag) {
    const Size fs = frame->getContentSize();
    Sprite* dim = PopupParts::partSprite("black.png");
    dim->setOpacity(120);
    dim->setPosition(Vec2(fs.width / 2, fs.height / 2));
    frame->addChild(dim, 0, tag);
}

}  // namespace ShopParts
