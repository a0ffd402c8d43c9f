/*
 * Builds a black, partly transparent sprite over the whole window and a touch listener that claims
 * each touch and swallows it. The end of a touch reads touchRemove_ and the stored callback at
 * that moment, so both can be changed while the layer is shown. Removal comes first and the
 * callback second.
 */
#include "ModalLayer.h"

#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"

using namespace engine;

ModalLayer* ModalLayer::create() { return createNode<ModalLayer>(); }

bool ModalLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setLocalZOrder(999);
    setContentSize(win);
    setPosition(Vec2(win.width / 2, win.height / 2));

    background_ = Sprite::create();
    background_->setTextureRect(Rect(0, 0, win.width, win.height));
    background_->setColor(Color3B::BLACK);
    background_->setOpacity(100);
    background_->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(background_);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch*, Event*) {
        if (!touchRemove_) return;
        // Keep what the callback needs: removal may free this layer.
        auto callback = removeCallback_;
        Ref* target = removeTarget_;
        // The extra reference keeps this object alive until the callback has returned.
        retain();
        removeFromParentAndCleanup(true);
        if (callback) callback(target);
        release();
    };
    listener->onTouchCancelled = [](Touch*, Event*) {};
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    touchRemove_ = false;
    return true;
}

// Nothing is clamped: 255 stays 255, but 256 wraps to 0 and 300 to 44, so pass 0 to 255.
void ModalLayer::setBackgroundOpacity(int opacity) {
    background_->setOpacity(static_cast<uint8_t>(opacity & 0xff));
}
