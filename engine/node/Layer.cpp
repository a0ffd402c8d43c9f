/*
 * Builds window-sized nodes and a coloured variant whose size can be chosen. Both LayerColor::init
 * and the factories taking a colour end in initWithColor, which runs Layer::init first and then
 * sets colour, opacity and size.
 */
#include "engine/node/Layer.h"

#include "engine/app/Director.h"

namespace engine {

Layer* Layer::create() {
    auto* l = new Layer();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool Layer::init() {
    ignoreAnchor_ = true;
    anchorPoint_ = Vec2(0.5f, 0.5f);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create() {
    auto* l = new LayerColor();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    if (l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

// Without a colour the layer is black with alpha 0, so it starts fully transparent.
bool LayerColor::init() {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    color_ = Color3B(color.r, color.g, color.b);
    opacity_ = color.a;
    // Must follow Layer::init, which sets the window size and would otherwise overwrite the
    // requested one.
    setContentSize(Size(width, height));
    return true;
}

}  // namespace engine
