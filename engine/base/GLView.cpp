/*
 * Maps between frame pixels and design points. The frame size, design size and policy are the only
 * inputs; scales, visible area and origin are worked out from them on each call, so a change takes
 * effect at once. Until both design dimensions are positive, the scale is 1 and the visible area
 * is the frame.
 */
#include "engine/base/GLView.h"

#include <algorithm>

namespace engine {

GLView* GLView::create(const std::string& name) {
    auto* v = new GLView();
    v->name_ = name;
    v->autorelease();
    return v;
}

GLView* GLView::createWithRect(const std::string& name, const Rect& rect) {
    GLView* v = create(name);
    v->frameSize_ = rect.size;
    return v;
}

void GLView::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    designSize_ = Size(w, h);
    policy_ = policy;
}

float GLView::getScaleX() const {
    if (!hasDesignResolution()) return 1;
    float sx = frameSize_.width / designSize_.width, sy = frameSize_.height / designSize_.height;
    switch (policy_) {
    case ResolutionPolicy::EXACT_FIT: return sx;
    // The larger ratio makes the design cover the frame: a 600x600 frame with a 300x200 design
    // gives ratios 2 and 3, so 3 is used.
    case ResolutionPolicy::NO_BORDER: return std::max(sx, sy);
    case ResolutionPolicy::SHOW_ALL: return std::min(sx, sy);
    case ResolutionPolicy::FIXED_HEIGHT: return sy;
    case ResolutionPolicy::FIXED_WIDTH: return sx;
    }
    return sx;
}

float GLView::getScaleY() const {
    if (!hasDesignResolution()) return 1;
    float sy = frameSize_.height / designSize_.height;
    if (policy_ == ResolutionPolicy::EXACT_FIT || policy_ == ResolutionPolicy::FIXED_HEIGHT) return sy;
    // The remaining policies scale both axes alike.
    return getScaleX();
}

Size GLView::getVisibleSize() const {
    if (!hasDesignResolution()) return frameSize_;
    if (policy_ == ResolutionPolicy::NO_BORDER)
        return Size(frameSize_.width / getScaleX(), frameSize_.height / getScaleY());
    return designSize_;
}

Vec2 GLView::getVisibleOrigin() const {
    if (!hasDesignResolution() || policy_ != ResolutionPolicy::NO_BORDER) return Vec2::ZERO;
    Size vs = getVisibleSize();
    // In that 600x600 example the visible size is 200x200, so the origin is (50, 0): the cropped
    // width is split evenly between both sides.
    return Vec2((designSize_.width - vs.width) / 2, (designSize_.height - vs.height) / 2);
}

Vec2 GLView::convertFromFrame(const Vec2& pixel) const {
    // Frame pixels have their origin at the top left; design points at the bottom left.
    return Vec2(pixel.x / getScaleX(), (frameSize_.height - pixel.y) / getScaleY());
}

}  // namespace engine
