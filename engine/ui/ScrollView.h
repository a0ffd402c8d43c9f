#pragma once
#include "engine/node/Layer.h"

namespace engine {

class ScrollView;
class Touch;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
};

// A vertical scroller: a view of a fixed size that shows part of a taller container. It has no
// bounce and no inertia: a drag moves the container with the finger, held between the top and the
// bottom of its content. It starts scrolled to the top. Only the view's area takes touches, and
// isNodeVisible() tells whether a point of the container is inside the clipped view.
class ScrollView : public Layer {
public:
    enum class Direction { NONE, HORIZONTAL, VERTICAL, BOTH };

    // container: the node to scroll (a plain node is made when null); its content size is the
    // scrolled area.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);

    void setContainer(Node* container);
    Node* getContainer() const { return container_; }
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }
    // The scrolled area (the container's content size); the view scrolls back to the top.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setBounceable(bool b) { bounceable_ = b; }  // kept for callers; there is never any bounce
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool c) { clipping_ = c; }
    bool isClippingToBounds() const { return clipping_; }
    void setTouchEnabled(bool e) { touchEnabled_ = e; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }

    // The container's position in the view; held between minContainerOffset and maxContainerOffset.
    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    void scrollToTop();
    bool isDragging() const { return dragging_; }
    // True when the container's point lies inside the view (what clipping lets through).
    bool isNodeVisible(const Node* node) const;

    std::string getDescription() const override { return "ScrollView"; }

private:
    ScrollView() = default;
    bool inView(const Touch* touch) const;

    Size viewSize_;
    Node* container_ = nullptr;  // child
    Direction direction_ = Direction::VERTICAL;
    bool bounceable_ = false;
    bool clipping_ = true;
    bool touchEnabled_ = true;
    bool dragging_ = false;
    int touchId_ = -1;
    ScrollViewDelegate* delegate_ = nullptr;
};

}  // namespace engine
