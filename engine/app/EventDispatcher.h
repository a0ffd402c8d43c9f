#pragma once
#include <functional>
#include <set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Node;

// One finger, in world coordinates of the design resolution.
class Touch : public Ref {
public:
    Touch(int id, const Vec2& start) : id_(id), location_(start), previous_(start), start_(start) {}
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(const Vec2& p) {
        previous_ = location_;
        location_ = p;
    }

private:
    int id_;
    Vec2 location_, previous_, start_;
};

class Event {
public:
    enum class Type { TOUCH, KEYBOARD };
    explicit Event(Type t) : type_(t) {}
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    bool stopped_ = false;
};

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, CUSTOM };  // CUSTOM: delivered by its source, never touches or keys
    Type getType() const { return type_; }
    // Asked when the listener is registered: a listener that is not usable is refused.
    virtual bool checkAvailable() { return true; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Type t) : type_(t) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    bool paused_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned long order_ = 0;  // registration order
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool checkAvailable() override { return static_cast<bool>(onTouchBegan); }
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    // Whether onTouchBegan would claim a touch beginning at this world point, for tools that look
    // where a touch would land without sending one. Unset: the listener claims every touch.
    std::function<bool(const Vec2&)> claimsAt;

protected:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    std::set<int> claimed_;
};

enum class KeyCode { KEY_NONE, KEY_BACK, KEY_MENU, KEY_ENTER };

class EventKeyboard : public Event {
public:
    using KeyCode = engine::KeyCode;
    EventKeyboard(KeyCode k, bool pressed) : Event(Type::KEYBOARD), key_(k), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool checkAvailable() override { return onKeyPressed || onKeyReleased; }
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

protected:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

// Routes touches and keys. Scene-graph listeners are offered a touch front-most first (higher z,
// then the later sibling, children before their parent); fixed-priority listeners below 0 come
// before them and the others after. A swallowing claim hides the touch from every listener
// behind the claiming node; listeners on the same node are all offered it. A listener is silent
// while its node is not running. No touch is dispatched while a scene transition runs.
class EventDispatcher {
public:
    ~EventDispatcher();
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    size_t listenerCount() const;
    // The registered listeners, in registration order (for tools that show what can be touched).
    const std::vector<EventListener*>& getListeners() const { return listeners_; }

    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

    // Input entry points (engine thread).
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    void keyEvent(KeyCode key, bool pressed);
    bool hasActiveTouch(int id) const;
    // The listeners a touch beginning at `location` would be given, in the order they would be
    // offered it, up to the swallowing claim that hides it from the rest. Sends nothing.
    std::vector<EventListenerTouchOneByOne*> listenersAt(const Vec2& location);

private:
    std::vector<EventListener*> ordered(EventListener::Type type);
    void finishTouch(int id, const Vec2& location, bool cancelled);
    bool listenerLive(EventListener* l) const;

    std::vector<EventListener*> listeners_;  // retained
    std::vector<Touch*> touches_;            // active touches, retained
    unsigned long nextOrder_ = 1;
    bool enabled_ = true;
};

}  // namespace engine
