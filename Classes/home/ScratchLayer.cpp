/*
 * Keeps a mark hidden under a grey render texture and erases that cover where the finger goes.
 * Touch handlers only move the brush and widen a box around the stroke; update does the erasing,
 * one stamp per frame. The box decides when the cell counts as fully uncovered, and the card reads
 * that through the cell's flags. setBackgroundImage has to run before anything can be erased,
 * because it creates the cover and the brush and starts the updates.
 */
#include "home/ScratchLayer.h"

#include <cmath>

#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/node/RenderTexture.h"
#include "engine/node/Sprite.h"

using namespace engine;

ScratchLayer* ScratchLayer::create() { return createNode<ScratchLayer>(); }

ScratchLayer::~ScratchLayer() {
    // Balances the retain in setBackgroundImage; the mark and the cover are children and go with
    // the node tree.
    if (brush_) brush_->release();
}

bool ScratchLayer::init() {
    if (!Layer::init()) return false;
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    scratched_ = atari_ = allScratched_ = touchDisabled_ = false;

    mark_ = Sprite::createWithSpriteFrameName("scratch_mark2.png");
    if (!mark_) {
        engine::log("scratch mark frame missing => %s", "scratch_mark2.png");
        mark_ = Sprite::create();
    }
    // The cell takes its size from this first mark and keeps it when the mark changes later. The
    // cover, the grey fill and the uncovered share are all measured against it.
    setContentSize(mark_->getContentSize());
    mark_->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    addChild(mark_, 0, kTagMark);

    listener_ = EventListenerTouchOneByOne::create();
    // The card layer must see the same moves to count scratched cells, so the touch is not
    // swallowed here.
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch->getLocation()); };
    listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch->getLocation()); };
    listener_->onTouchEnded = [](Touch*, Event*) {};
    listener_->onTouchCancelled = [](Touch*, Event*) {};
    // Applies the same test as onTouchBegan; the two need to agree on where the cell takes a
    // touch.
    listener_->claimsAt = [this](const Vec2& p) {
        return !touchDisabled_ && mark_->getBoundingBox().containsPoint(convertToNodeSpace(p));
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

void ScratchLayer::setBackgroundImage(const std::string& frameName) {
    Util::replaceSpriteImageFromCache(mark_, frameName);
    const Size size = getContentSize();

    // Only used to paint the cover.
    Sprite* grey = Sprite::create();
    grey->setTextureRect(Rect(0, 0, size.width, size.height));
    grey->setColor(Color3B(160, 160, 160));
    grey->setPosition(Vec2(size.width / 2, size.height / 2));

    if (!brush_) {
        brush_ = Sprite::create();
        brush_->setTextureRect(Rect(0, 0, kBrushSize, kBrushSize));
        brush_->setColor(Color3B(255, 0, 0));
        // The result is the old value times (1 - brush alpha). The brush is opaque, so that gives
        // 0, and its red colour adds nothing because the source factor is zero.
        brush_->setBlendFunc({BlendFunc::ZERO, BlendFunc::ONE_MINUS_SRC_ALPHA});
        // The brush has no parent to hold it, yet update draws it in later frames, so it needs a
        // reference of its own.
        brush_->retain();
    }

    // A repeated call swaps in a whole new cover, while the brush is kept.
    if (cover_) cover_->removeFromParent();
    cover_ = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!cover_) {
        engine::log("scratch cover not created => %d", getTag());
        return;
    }
    cover_->setPosition(mark_->getPosition());
    // The cover is blended by its own alpha, so pixels stamped to alpha 0 let the mark show
    // through.
    cover_->getSprite()->setBlendFunc({BlendFunc::SRC_ALPHA, BlendFunc::ONE_MINUS_SRC_ALPHA});
    addChild(cover_, kZCover);
    cover_->beginWithClear(0, 0, 0, 1);
    cover_->drawNode(grey);
    cover_->end();

    scheduleUpdate();
}

void ScratchLayer::changeBackgroundImage(const std::string& frameName) {
    Util::replaceSpriteImageFromCache(mark_, frameName);
}

// Removing the listener stops new touches, and the flag also stops update, so the cover freezes as
// it is. The pointer is cleared because the dispatcher no longer holds that listener for this
// node.
void ScratchLayer::setDisableTouch() {
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    listener_ = nullptr;
    touchDisabled_ = true;
    engine::log(" %d is disabled", getTag());
}

Vec2 ScratchLayer::getBrushPosition() const { return brush_ ? brush_->getPosition() : Vec2(); }

Rect ScratchLayer::getStrokeBox() const { return Rect(minX_, minY_, maxX_ - minX_, maxY_ - minY_); }

// Only places the brush. A tap without movement does not set scratched_, so it does not use up one
// of the card's scratches.
bool ScratchLayer::onTouchBegan(const Vec2& worldPoint) {
    if (touchDisabled_) return false;
    const Vec2 p = convertToNodeSpace(worldPoint);
    if (!mark_->getBoundingBox().containsPoint(p)) return false;
    engine::log("touched => %d", getTag());
    if (brush_) brush_->setPosition(p);
    return true;
}

void ScratchLayer::onTouchMoved(const Vec2& worldPoint) {
    const Vec2 p = convertToNodeSpace(worldPoint);
    if (brush_) brush_->setPosition(p);
    const float halfW = kBrushSize / 2, halfH = kBrushSize / 2;
    const float left = p.x - halfW, right = p.x + halfW, bottom = p.y - halfH, top = p.y + halfH;
    if (!scratched_) {
        // The first move starts the box as one brush square around the finger; later moves only
        // widen it.
        minX_ = left;
        maxX_ = right;
        minY_ = bottom;
        maxY_ = top;
    } else if (!allScratched_) {
        minX_ = std::fmin(minX_, left);
        maxX_ = std::fmax(maxX_, right);
        minY_ = std::fmin(minY_, bottom);
        maxY_ = std::fmax(maxY_, top);
        const Size size = getContentSize();
        const float rateX = size.width > 0 ? (maxX_ - minX_) / size.width : 0;
        const float rateY = size.height > 0 ? (maxY_ - minY_) / size.height : 0;
        engine::log("rate_x => %f, rate_y => %f", rateX, rateY);
        // The box may reach beyond the cell, so a share above 1 is possible. In a cell 80 wide the
        // box must be 96 wide; the brush supplies 30, so the finger has to travel 66 across, and
        // likewise in height. It measures extent, not erased area.
        if (rateX >= kFullRate && rateY >= kFullRate) allScratched_ = true;
    }
    // Set last, because the test above uses the old value to recognise the first move.
    scratched_ = true;
}

void ScratchLayer::update(float) {
    if (touchDisabled_ || !scratched_ || !cover_ || !brush_) return;
    cover_->begin();
    // Limits the stamp to the alpha channel. The mask has to be reset afterwards, or later drawing
    // would lose its colours.
    cover_->setColorMask(false, false, false, true);
    cover_->drawNode(brush_);
    cover_->resetColorMask();
    cover_->end();
}
