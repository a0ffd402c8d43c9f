#include "engine/node/Scale9Sprite.h"

#include "engine/node/SpriteFrame.h"

namespace engine {

Scale9Sprite* Scale9Sprite::create(const std::string& filename) { return create(filename, Rect::ZERO, Rect::ZERO); }

Scale9Sprite* Scale9Sprite::create(const std::string& filename, const Rect&, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    if (!s->initWithFile(filename)) {
        delete s;
        return nullptr;
    }
    s->originalSize_ = s->getContentSize();
    s->capInsets_ = capInsets;
    s->autorelease();
    return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrameName(name, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) return nullptr;
    auto* s = new Scale9Sprite();
    if (!s->initWithSpriteFrame(f)) {
        delete s;
        return nullptr;
    }
    s->originalSize_ = s->getContentSize();
    s->capInsets_ = capInsets;
    s->autorelease();
    return s;
}

}  // namespace engine
