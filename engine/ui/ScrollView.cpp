/*
 * Scrolls by moving one container node inside a fixed window. Drags, scrollToTop() and outside
 * callers all go through setContentOffset(), which clamps the position and tells the delegate. The
 * offset is the container's lower-left corner in the view's space, so with y pointing up the top
 * of tall content is reached at a negative y. Changing the container or either size sends the view
 * back to the top.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"

namespace engine {

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* v = new ScrollView();
    if (!v->initWithViewSize(viewSize, container)) {
        delete v;
        return nullptr;
    }
    // From here the autorelease pool holds the new view's reference, so a caller that keeps it
    // must retain it or add it to a parent.
    v->autorelease();
    return v;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    // Must be set before setContainer() below, whose scrollToTop() computes the offset from it.
    viewSize_ = viewSize;
    Node::setContentSize(viewSize);
    if (!container) container = Node::create();
    setContainer(container);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) {
        // One finger at a time: while touchId_ holds an id, a second touch is refused.
        if (!touchEnabled_ || !isVisibleInTree() || touchId_ >= 0 || !inView(t)) return false;
        touchId_ = t->getId();
        dragging_ = false;
        return true;
    };
    // The same conditions as onTouchBegan, asked of a bare world point and without taking the
    // touch, so the two must be changed together.
    listener->claimsAt = [this](const Vec2& world) {
        const Vec2 p = convertToNodeSpace(world);
        return touchEnabled_ && isVisibleInTree() && touchId_ < 0 && p.x >= 0 && p.y >= 0 && p.x < viewSize_.width &&
               p.y < viewSize_.height;
    };
    listener->onTouchMoved = [this](Touch* t, Event*) {
        if (t->getId() != touchId_) return;
        // The finger's movement in this view's own space.
        Vec2 now = convertToNodeSpace(t->getLocation());
        Vec2 before = convertToNodeSpace(t->getPreviousLocation());
        Vec2 delta = now - before;
        // The locked axis is dropped: a move of (5, 12) scrolls a VERTICAL view by (0, 12).
        if (direction_ == Direction::VERTICAL) delta.x = 0;
        if (direction_ == Direction::HORIZONTAL) delta.y = 0;
        if (direction_ == Direction::NONE) return;
        dragging_ = true;
        // Movement past an edge is discarded, not stored: pushed 30 beyond the limit and then 10
        // back, the container moves those 10 at once.
        setContentOffset(getContentOffset() + delta);
    };
    // Shared by end and cancel; without the reset of touchId_ after either, no later touch would
    // be accepted.
    auto finish = [this](Touch* t, Event*) {
        if (t->getId() != touchId_) return;
        touchId_ = -1;
        dragging_ = false;
    };
    listener->onTouchEnded = finish;
    listener->onTouchCancelled = finish;
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_) return;
    if (container_) removeChild(container_, true);
    container_ = container;
    // These two lines make the container's position mean its lower-left corner, which the offset
    // limits rely on.
    container_->setIgnoreAnchorPointForPosition(false);
    container_->setAnchorPoint(Vec2(0, 0));
    addChild(container_);
    scrollToTop();
}

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
    // Named through Node because this class's own setContentSize() would resize the container
    // instead.
    Node::setContentSize(size);
    scrollToTop();
}

void ScrollView::setContentSize(const Size& size) {
    if (!container_) {
        Node::setContentSize(size);
        return;
    }
    container_->setContentSize(size);
    scrollToTop();
}

const Size& ScrollView::getContentSize() const { return container_ ? container_->getContentSize() : contentSize_; }

// Offset at which the top edges meet. A 300x400 view over 300x1000 content gives (0, -600), with a
// maximum of (0, 0); content 250 high gives 150 for both y limits, so it cannot move vertically.
Vec2 ScrollView::minContainerOffset() const {
    const Size& c = getContentSize();
    return Vec2(std::min(0.0f, viewSize_.width - c.width), viewSize_.height - c.height);
}

// A container shorter than the view stays pinned to the view's top.
Vec2 ScrollView::maxContainerOffset() const {
    return Vec2(0, std::max(0.0f, viewSize_.height - getContentSize().height));
}

// The second argument is ignored: the move is immediate.
void ScrollView::setContentOffset(const Vec2& offset, bool) {
    if (!container_) return;
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    Vec2 o(std::max(lo.x, std::min(hi.x, offset.x)), std::max(lo.y, std::min(hi.y, offset.y)));
    Vec2 old = container_->getPosition();
    container_->setPosition(o);
    // Told after the move, so the delegate reads the new offset, and not at all when clamping left
    // the position unchanged.
    if (delegate_ && (old.x != o.x || old.y != o.y)) delegate_->scrollViewDidScroll(this);
}

Vec2 ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Vec2(); }

void ScrollView::scrollToTop() {
    if (!container_) return;
    // The container's top edge meets the view's top edge.
    setContentOffset(Vec2(0, viewSize_.height - getContentSize().height));
}

bool ScrollView::inView(const Touch* touch) const {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    return p.x >= 0 && p.y >= 0 && p.x < viewSize_.width && p.y < viewSize_.height;
}

// Any overlap counts, while boxes that merely touch at an edge do not. The node has to sit below
// this view; otherwise the walk runs on to the root and the box ends up in another space.
bool ScrollView::isNodeVisible(const Node* node) const {
    if (!node) return false;
    Rect box = node->getBoundingBox();
    // The node's box in this view's space (walk up to the container).
    AffineTransform t = AffineTransform::IDENTITY;
    // Starts at the parent because the bounding box is already in the parent's space.
    for (const Node* p = node->getParent(); p && p != this; p = p->getParent()) t = p->getNodeToParentTransform().concat(t);
    Rect r = t.applyRect(box);
    return r.origin.x < viewSize_.width && r.origin.x + r.size.width > 0 && r.origin.y < viewSize_.height &&
           r.origin.y + r.size.height > 0;
}

}  // namespace engine
