/*
 * Turns a file name, a texture or a sheet frame into a node that knows what it shows: a texture,
 * the rectangle within it and a name. The create functions hand make() an initialiser, and the
 * initWith functions end in setTexture() or setSpriteFrame(), which swap the held references. A
 * sprite retains both its texture and its frame and releases them in the destructor.
 */
#include "engine/node/Sprite.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/SpriteFrame.h"
#include "engine/node/Texture.h"

namespace engine {

const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFunc::ONE, BlendFunc::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFunc::SRC_ALPHA, BlendFunc::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{BlendFunc::SRC_ALPHA, BlendFunc::ONE};
const BlendFunc BlendFunc::DISABLE{BlendFunc::ONE, BlendFunc::ZERO};

namespace {
// Owns the new sprite until the initialiser succeeds; a failed one is deleted at once, so callers
// get either an autoreleased sprite or null.
template <class F>
Sprite* make(Sprite* s, F init) {
    if (init(s)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}
}  // namespace

Sprite::~Sprite() {
    if (texture_) texture_->release();
    if (frame_) frame_->release();
}

Sprite* Sprite::create() {
    return make(new Sprite(), [](Sprite* s) {
        s->anchorPoint_ = Vec2(0.5f, 0.5f);
        return s->init();
    });
}

Sprite* Sprite::create(const std::string& filename) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) return nullptr;
    return createWithSpriteFrame(f);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!t) return false;
    if (!initWithTexture(t)) return false;
    imageName_ = filename;
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture || !init()) return false;
    anchorPoint_ = Vec2(0.5f, 0.5f);
    setTexture(texture);
    Size s = texture->getContentSize();
    setTextureRect(Rect(0, 0, s.width, s.height));
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    anchorPoint_ = Vec2(0.5f, 0.5f);
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(const std::string& filename) {
    if (Texture2D* t = Director::getInstance()->getTextureCache()->addImage(filename)) {
        setTexture(t);
        Size s = t->getContentSize();
        setTextureRect(Rect(0, 0, s.width, s.height));
        imageName_ = filename;
    }
}

void Sprite::setTexture(Texture2D* texture) {
    // The new texture is retained before the old one is released: when both are the same and this
    // sprite holds the last reference, the other order would destroy it.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
    setTexture(frame->getTexture());
    imageName_ = frame->getName();
    // The rectangle is the part stored in the sheet, while the node takes the original size: a
    // frame of 30 by 20 points cut from a 40 by 40 picture still lays out as 40 by 40.
    // setTextureRect() would make both equal, so it is not used here.
    rect_ = frame->getRect();
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) setSpriteFrame(f);
}

}  // namespace engine
