#pragma once
#include "engine/node/Sprite.h"

namespace engine {

// A nine-slice picture: its content size can be set freely; the corners keep their size.
class Scale9Sprite : public Sprite {
public:
    static Scale9Sprite* create(const std::string& filename);
    static Scale9Sprite* create(const std::string& filename, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    void setPreferredSize(const Size& s) { setContentSize(s); }
    Size getPreferredSize() const { return getContentSize(); }
    const Size& getOriginalSize() const { return originalSize_; }
    void setCapInsets(const Rect& r) { capInsets_ = r; }
    const Rect& getCapInsets() const { return capInsets_; }

protected:
    Scale9Sprite() = default;
    Size originalSize_;
    Rect capInsets_;
};

}  // namespace engine
