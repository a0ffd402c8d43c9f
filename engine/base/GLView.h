#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH };

// The display: a frame in pixels and the design resolution the game lays itself out in.
// With the exact-fit policy the design area is stretched over the whole frame, so the visible
// size is the design size and the visible origin is (0, 0).
class GLView : public Ref {
public:
    static GLView* create(const std::string& name);
    static GLView* createWithRect(const std::string& name, const Rect& rect);

    const std::string& getViewName() const { return name_; }
    void setFrameSize(float w, float h) { frameSize_ = Size(w, h); }
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    bool hasDesignResolution() const { return designSize_.width > 0 && designSize_.height > 0; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const;
    float getScaleY() const;
    // Frame pixels to design points.
    Vec2 convertFromFrame(const Vec2& pixel) const;

private:
    std::string name_;
    Size frameSize_{640, 1136};
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
};

}  // namespace engine
