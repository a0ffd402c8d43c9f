/*
 * One-shot actions that change a node's visibility, position, flip or parent, or call back into
 * user code. Each holds just the parameters given to create() and applies them to its target in
 * update().
 */
#pragma once
#include <functional>

#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;
};

// Removes the node from its parent (with cleanup by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

private:
    bool cleanup_ = true;
};

// Sets an absolute position, so running it again has no further effect by itself.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& p);
    void update(float t) override;

private:
    Vec2 position_;
};

// Works on Sprite targets only and sets the flip state rather than toggling it.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped);
    void update(float t) override;

private:
    bool flipped_ = false;
};

// An empty function is accepted and makes the action do nothing.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;

private:
    std::function<void()> fn_;
};

// Calls with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    void update(float t) override;

private:
    std::function<void(Node*)> fn_;
};

}  // namespace engine
