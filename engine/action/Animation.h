#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Ref.h"

namespace engine {

class SpriteFrame;

// Frames shown one after another, each for delayPerUnit seconds, loops times.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0.0f,
                                             unsigned loops = 1);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    // A whole picture as one frame; false when the picture is not found.
    bool addSpriteFrameWithFile(const std::string& filename);
    // A loaded sheet frame; false when no loaded sheet has it.
    bool addSpriteFrameWithName(const std::string& frameName);
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }

    void setDelayPerUnit(float d) { delay_ = d; }
    float getDelayPerUnit() const { return delay_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    // Show the sprite's own frame again when the animation ends or is stopped.
    void setRestoreOriginalFrame(bool r) { restore_ = r; }
    bool getRestoreOriginalFrame() const { return restore_; }
    // One pass over the frames, in seconds.
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }

private:
    Animation() = default;
    std::vector<SpriteFrame*> frames_;  // retained
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

// Runs an animation on a sprite; lasts the animation's duration times its loops.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* reverse() const override;
    Animation* getAnimation() const { return animation_; }
    // Index of the frame shown last (-1 before the first update).
    int getCurrentFrameIndex() const { return current_; }

private:
    Animate() = default;
    Animation* animation_ = nullptr;  // retained
    SpriteFrame* original_ = nullptr;  // retained while running
    int current_ = -1;
};

// Named animations for the life of the process (or until removed).
class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();
    ~AnimationCache();
    void addAnimation(Animation* animation, const std::string& name);
    Animation* getAnimation(const std::string& name) const;  // null when unknown
    void removeAnimation(const std::string& name);

private:
    std::map<std::string, Animation*> animations_;  // retained
};

}  // namespace engine
