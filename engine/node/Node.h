#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class Scene;
class Touch;

// A node of the scene graph. The parent owns its children (one reference each). Drawing and
// touch order: local z order, then order of insertion; children with a negative z lie behind
// their parent, the others in front.
class Node : public Ref {
public:
    static Node* create();
    virtual bool init();
    ~Node() override;

    // Children. Adding without a z keeps the child's own local z order.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // First child with the tag in insertion order (tags may repeat among siblings).
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByTag(int tag) const { return dynamic_cast<T>(getChildByTag(tag)); }
    // Children in insertion order.
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // Children in drawing order (z, then insertion).
    std::vector<Node*> getSortedChildren() const;
    Node* getParent() const { return parent_; }
    Scene* getScene() const;
    void reorderChild(Node* child, int localZOrder);

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    unsigned long getOrderOfArrival() const { return orderOfArrival_; }

    // Geometry (points of the design resolution).
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setNormalizedPosition(const Vec2& p);
    virtual void setAnchorPoint(const Vec2& p) { anchorPoint_ = p; }
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const {
        return Vec2(contentSize_.width * anchorPoint_.x, contentSize_.height * anchorPoint_.y);
    }
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(const Size& s) { contentSize_ = s; }
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise in the plane.
    virtual void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }
    // Degrees about the vertical axis (card flips): narrows the node by cos(angle).
    void setRotationY(float degrees) { rotationY_ = degrees; }
    float getRotationY() const { return rotationY_; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // Bounding box in the parent's space.
    Rect getBoundingBox() const;

    // Appearance.
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // True when this node and every ancestor are visible.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    // The node's opacity multiplied by its ancestors' while they cascade opacity.
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool e) { cascadeOpacity_ = e; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool e) { cascadeColor_ = e; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // Life in the running scene. Subclasses override and chain to the base.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, timers and touch listeners of this node and its children.
    virtual void cleanup();

    // Actions (they start when the node is running).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Timers. The first call comes one interval after scheduling (or after the delay); repeat
    // counts the calls after the first. Scheduling a key again renews its interval, repeat and delay.
    static constexpr unsigned REPEAT_FOREVER = 0xfffffffeu;
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> callback, const std::string& key);  // every frame
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Per-frame update(): the node's own virtual update.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // Pauses or resumes this node's timers, actions and listeners.
    virtual void pause();
    virtual void resume();

    // A readable type name for tree dumps (the class name without namespace).
    virtual std::string getDescription() const;

protected:
    Node();
    friend class Director;
    void setParent(Node* p) { parent_ = p; }
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    int tag_ = -1;
    std::string name_;
    int localZOrder_ = 0;
    unsigned long orderOfArrival_ = 0;

    Vec2 position_;
    Vec2 anchorPoint_;
    bool ignoreAnchor_ = false;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    float rotationY_ = 0;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    bool cascadeColor_ = false;

    bool running_ = false;
};

}  // namespace engine
