#pragma once
#include <string>

#include "engine/node/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

struct BlendFunc {
    enum Factor : unsigned {
        ZERO = 0, ONE = 1, SRC_ALPHA = 0x0302, ONE_MINUS_SRC_ALPHA = 0x0303,
        DST_ALPHA = 0x0304, ONE_MINUS_DST_ALPHA = 0x0305
    };
    unsigned src = ONE;
    unsigned dst = ONE_MINUS_SRC_ALPHA;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    static const BlendFunc ALPHA_PREMULTIPLIED, ALPHA_NON_PREMULTIPLIED, ADDITIVE, DISABLE;
};

// A picture, a sheet frame, or (without either) a coloured rectangle. The content size is the
// texture rectangle's size in points.
class Sprite : public Node {
public:
    static Sprite* create();  // no picture: set a texture rectangle to give it a size
    static Sprite* create(const std::string& filename);  // null when the file is missing
    static Sprite* createWithSpriteFrameName(const std::string& name);  // null when not loaded
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    ~Sprite() override;

    bool initWithFile(const std::string& filename);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithTexture(Texture2D* texture);

    void setTexture(const std::string& filename);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return frame_; }
    // The sheet frame's name, or the picture's file name: what the sprite shows.
    const std::string& getImageName() const { return imageName_; }

    void setFlippedX(bool f) { flippedX_ = f; }
    void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }

protected:
    Sprite() = default;
    Texture2D* texture_ = nullptr;
    SpriteFrame* frame_ = nullptr;
    Rect rect_;
    std::string imageName_;
    bool flippedX_ = false, flippedY_ = false;
    BlendFunc blend_;
};

}  // namespace engine
