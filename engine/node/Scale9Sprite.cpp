/*
 * Builds nine-slice sprites from a picture file or a loaded sheet frame. Both routes go through
 * make(), which runs the given initialiser, then stores the cap insets and hands back an
 * autoreleased node, or deletes it and returns null.
 */
#include "engine/node/Scale9Sprite.h"

#include "engine/node/SpriteFrame.h"

namespace engine {
namespace {
template <class Init>
Scale9Sprite* make(Scale9Sprite* s, const Rect& capInsets, Init init) {
    if (!init(s)) {
        delete s;
        return nullptr;
    }
    s->setCapInsets(capInsets);
    s->autorelease();
    return s;
}
}  // namespace

Scale9Sprite* Scale9Sprite::create(const std::string& filename) { return create(filename, Rect::ZERO, Rect::ZERO); }

Scale9Sprite* Scale9Sprite::create(const std::string& filename, const Rect&, const Rect& capInsets) {
    return make(new Scale9Sprite(), capInsets, [&](Scale9Sprite* s) {
        if (!s->initWithFile(filename)) return false;
        // Taken right after init, while the content size is still the picture's own; a later
        // setPreferredSize() changes the content size but not this.
        s->originalSize_ = s->getContentSize();
        return true;
    });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrameName(name, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) return nullptr;
    return make(new Scale9Sprite(), capInsets, [&](Scale9Sprite* s) {
        if (!s->initWithSpriteFrame(f)) return false;
        s->originalSize_ = s->getContentSize();
        return true;
    });
}

}  // namespace engine
