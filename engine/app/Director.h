#pragma once
#include <functional>
#include <mutex>
#include <vector>

#include "engine/base/GLView.h"
#include "engine/base/Types.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;
class TextureCache;

// Owns the frame loop on the engine thread. One step runs, in this order:
//   1. a scene change requested before the step (of several requests the last wins),
//   2. the run-later queue (closures posted from any thread),
//   3. scheduled updates and timers, in the order they were scheduled,
//   4. actions, in the order they were run,
//   5. the scene transition,
//   6. the autorelease pool.
// Timers and actions created during a step start counting at the next one.
class Director {
public:
    static Director* getInstance();
    // The director if one exists, without creating one (teardown paths).
    static Director* peekInstance();
    // Ends the engine: every scene leaves and is cleaned up, the caches and the queue go, and no
    // director exists until the next getInstance() or post().
    static void destroyInstance();
    // Tears down every scene, cache and queue and starts a fresh engine (tests). No other thread
    // ever sees a moment without a director, nor a second one.
    static void resetForTests();
    // For every thread but the engine's (network, Java callbacks, ad kit, load workers): queues
    // the closure on the current director's run-later queue (making one when there is none, as
    // getInstance does), safe also while that director is being destroyed or replaced.
    static void post(std::function<void()> fn);

    GLView* getOpenGLView() const { return view_; }
    void setOpenGLView(GLView* view);
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    void setContentScaleFactor(float s) { contentScale_ = s; }
    float getContentScaleFactor() const { return contentScale_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // Scene switching. Each takes effect at the start of the next step.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    // Ends the engine at the next step: every scene leaves and is cleaned up.
    void end();
    bool isEnded() const { return ended_; }
    // The scene being shown (a transition while one runs).
    Scene* getRunningScene() const { return runningScene_; }
    Scene* getNextScene() const { return nextScene_; }
    size_t getSceneStackSize() const { return stack_.size(); }
    bool isSceneInStack(Scene* s) const;
    // True when the scene is the one being switched to, or is held by that hand-over.
    bool isSceneIncoming(const Scene* s) const;
    // True while the switch to exactly this scene runs.
    bool isSwitchingTo(const Scene* s) const { return switchingTo_ && switchingTo_ == s; }
    // True when the scene must not be cleaned up: in the stack, incoming, or (outside a switch)
    // the running scene or held by the running hand-over.
    bool isSceneInUse(Scene* s) const;

    // Frame loop control (background and foreground). The first step after a restart takes no time.
    void stopAnimation() { animating_ = false; }
    void startAnimation();
    bool isAnimating() const { return animating_; }

    // Runs one frame of dt seconds of game time.
    void step(float dt);
    bool isInStep() const { return inStep_; }
    unsigned long long getStepCount() const { return stepCount_; }
    // Game time: the sum of every step's dt.
    double getTotalTime() const { return totalTime_; }
    float getDeltaTime() const { return deltaTime_; }

    // Thread-safe: the closure runs on the engine thread at the start of the next step.
    void runLater(std::function<void()> fn);
    size_t pendingRunLater() const;

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }
    TextureCache* getTextureCache() const { return textureCache_; }

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

private:
    Director();
    ~Director();
    void setNextScene();
    // Cleans up a scene that was requested but never came on stage.
    void dropPending(Scene* s);
    void purge();
    // Lets the director's scenes leave, runs beforeDelete and frees it; the caller holds the lock.
    static void tearDown(Director* old, const std::function<void()>& beforeDelete);

    GLView* view_ = nullptr;
    float contentScale_ = 1;
    double animationInterval_ = 1.0 / 60;
    bool displayStats_ = false;

    std::vector<Scene*> stack_;  // retained
    Scene* runningScene_ = nullptr;  // retained
    Scene* nextScene_ = nullptr;     // not retained (it is in the stack)
    Scene* switchingTo_ = nullptr;   // set while setNextScene runs
    bool ended_ = false;
    bool purged_ = false;

    bool animating_ = true;
    bool nextDeltaZero_ = false;
    bool inStep_ = false;
    unsigned long long stepCount_ = 0;
    double totalTime_ = 0;
    float deltaTime_ = 0;

    mutable std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;

    Scheduler* scheduler_;
    ActionManager* actionManager_;
    EventDispatcher* eventDispatcher_;
    TextureCache* textureCache_;
};

}  // namespace engine
