#pragma once
#include "engine/node/Scene.h"

namespace engine {

// A scene that hands over from the running scene to a new one. The old scene keeps running
// until the hand-over ends; no touch is dispatched meanwhile.
class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    Scene* getInScene() const { return in_; }
    Scene* getOutScene() const { return out_; }
    float getDuration() const { return duration_; }
    double getElapsed() const { return elapsed_; }
    // Advanced by the director once per step.
    virtual void advance(float dt);

protected:
    bool initWithDuration(float d, Scene* scene);
    virtual void progress(float t) = 0;
    void finish();
    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
    Scene* in_ = nullptr;
    Scene* out_ = nullptr;
};

// Fades the old scene out to a colour in the first half and the new one in over the second.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    // Opacity of the colour cover, 0 to 255.
    uint8_t getCoverOpacity() const { return cover_; }
    const Color3B& getCoverColor() const { return coverColor_; }

protected:
    void progress(float t) override;
    Color3B coverColor_ = Color3B::BLACK;
    uint8_t cover_ = 0;
};

}  // namespace engine
