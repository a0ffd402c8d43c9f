#include "engine/app/Director.h"

#include <algorithm>
#include <atomic>

#include "engine/action/ActionManager.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/node/Scene.h"
#include "engine/node/SpriteFrame.h"
#include "engine/node/Texture.h"
#include "engine/node/Transition.h"

namespace engine {
namespace {
// Read from Java and network threads too (they only post to the run-later queue). Creation,
// destruction and posting from other threads hold the lock, so a director never goes while a
// post reaches it. Recursive: a scene's exit step during a teardown may post or ask for the
// director on the engine thread.
std::atomic<Director*> g_director{nullptr};
std::recursive_mutex g_lifeMutex;

}  // namespace

// Lets the director's scenes leave and frees it; the caller holds the lock.
void Director::tearDown(Director* old, const std::function<void()>& beforeDelete) {
    old->purge();
    old->actionManager_->removeAllActions();  // frees nodes kept alive by their actions
    old->scheduler_->unscheduleAll();
    AutoreleasePool::getInstance()->clear();
    SpriteFrameCache::destroyInstance();
    AutoreleasePool::getInstance()->clear();
    beforeDelete();
    delete old;
    AutoreleasePool::getInstance()->clear();
}

Director* Director::getInstance() {
    Director* d = g_director.load(std::memory_order_acquire);
    if (d) return d;
    std::lock_guard<std::recursive_mutex> lock(g_lifeMutex);
    if (!g_director.load()) g_director.store(new Director(), std::memory_order_release);
    return g_director.load();
}

Director* Director::peekInstance() { return g_director.load(std::memory_order_acquire); }

void Director::destroyInstance() {
    std::lock_guard<std::recursive_mutex> lock(g_lifeMutex);
    Director* old = g_director.load();
    if (!old) return;
    tearDown(old, [] { g_director.store(nullptr, std::memory_order_release); });
}

void Director::resetForTests() {
    std::lock_guard<std::recursive_mutex> lock(g_lifeMutex);
    Director* fresh = new Director();
    if (Director* old = g_director.load()) {
        // The old director stays current while its scenes leave; the fresh one takes over before
        // the old one is freed, so what is released then finds a director.
        tearDown(old, [fresh] { g_director.store(fresh, std::memory_order_release); });
    } else {
        AutoreleasePool::getInstance()->clear();
        g_director.store(fresh, std::memory_order_release);
    }
}

void Director::post(std::function<void()> fn) {
    std::lock_guard<std::recursive_mutex> lock(g_lifeMutex);
    getInstance()->runLater(std::move(fn));
}

Director::Director()
    : scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      eventDispatcher_(new EventDispatcher()),
      textureCache_(new TextureCache()) {}

Director::~Director() {
    if (view_) view_->release();
    delete eventDispatcher_;
    delete actionManager_;
    delete scheduler_;
    delete textureCache_;
}

void Director::setOpenGLView(GLView* view) {
    if (view == view_) return;
    if (view) view->retain();
    if (view_) view_->release();
    view_ = view;
}

Size Director::getWinSize() const {
    if (!view_) return Size::ZERO;
    return view_->hasDesignResolution() ? view_->getDesignResolutionSize() : view_->getFrameSize();
}

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size::ZERO; }
Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2::ZERO; }

bool Director::isSceneInStack(Scene* s) const { return std::find(stack_.begin(), stack_.end(), s) != stack_.end(); }

namespace {
bool holds(const Scene* scene, const Scene* s) {
    if (!scene || !s) return false;
    if (scene == s) return true;
    auto* t = dynamic_cast<const TransitionScene*>(scene);
    return t && (t->getInScene() == s || t->getOutScene() == s);
}
}  // namespace

bool Director::isSceneIncoming(const Scene* s) const { return holds(switchingTo_, s); }

bool Director::isSceneInUse(Scene* s) const {
    if (isSceneInStack(s) || holds(switchingTo_, s)) return true;
    return !switchingTo_ && holds(runningScene_, s);
}

void Director::dropPending(Scene* s) {
    // Only a scene that never entered: the running one leaves at the switch.
    // (a request from a hook during the switch leaves the incoming scene to come on stage).
    if (s == runningScene_ || s->isRunning() || isSceneIncoming(s)) return;
    s->cleanup();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    stack_.push_back(scene);
    nextScene_ = scene;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    Scene* dropped = stack_.back();
    stack_.back() = scene;
    nextScene_ = scene;
    if (dropped != scene) dropPending(dropped);
    dropped->release();
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    stack_.push_back(scene);
    nextScene_ = scene;
}

void Director::popScene() {
    if (stack_.empty()) return;
    Scene* top = stack_.back();
    stack_.pop_back();
    if (stack_.empty()) {
        dropPending(top);
        top->release();
        nextScene_ = nullptr;
        end();
        return;
    }
    nextScene_ = stack_.back();
    // A covered scene left the stage when it was covered, a pushed one may never have entered.
    dropPending(top);
    top->release();
}

void Director::popToRootScene() {
    while (stack_.size() > 1) {
        Scene* top = stack_.back();
        stack_.pop_back();
        // Covered scenes already left the stage when they were covered; clean them up now.
        // The running one leaves at the switch.
        if (top != runningScene_) top->cleanup();
        top->release();
    }
    if (!stack_.empty()) nextScene_ = stack_.back();
}

void Director::end() { ended_ = true; }

void Director::startAnimation() {
    if (!animating_) nextDeltaZero_ = true;
    animating_ = true;
}

void Director::runLater(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

size_t Director::pendingRunLater() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

void Director::setNextScene() {
    Scene* next = nextScene_;
    nextScene_ = nullptr;
    if (next == runningScene_) return;  // popping back onto the running scene changes nothing
    const bool nextIsTransition = dynamic_cast<TransitionScene*>(next) != nullptr;
    next->retain();
    switchingTo_ = next;
    if (Scene* old = runningScene_) {
        auto* oldTransition = dynamic_cast<TransitionScene*>(old);
        // A transition takes the old scene over and lets it leave when it is done. A change
        // during a hand-over ends that one now: the scenes it holds leave, except what the new
        // scene takes over.
        const bool interrupted = oldTransition && next != oldTransition->getInScene();
        if (!nextIsTransition || interrupted) {
            if (old->isRunning()) {
                old->onExitTransitionDidStart();
                old->onExit();
            }
            if (!isSceneInStack(old)) old->cleanup();
        }
        runningScene_ = nullptr;
        old->release();
    }
    switchingTo_ = nullptr;
    runningScene_ = next;
    if (!next->isRunning()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void Director::purge() {
    if (purged_) return;
    purged_ = true;
    Scene* running = runningScene_;
    runningScene_ = nullptr;  // nothing is in use any more: a hand-over's scenes go with it
    if (running) {
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
    }
    for (Scene* s : stack_) {
        if (s != running) s->cleanup();
        s->release();
    }
    if (running) running->release();
    stack_.clear();
    nextScene_ = nullptr;
    animating_ = false;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.clear();
    }
}

void Director::step(float dt) {
    if (purged_) return;
    if (ended_) {
        purge();
        AutoreleasePool::getInstance()->clear();
        return;
    }
    if (!animating_) return;
    if (nextDeltaZero_) {
        dt = 0;
        nextDeltaZero_ = false;
    }
    if (dt < 0) dt = 0;
    deltaTime_ = dt;
    totalTime_ += dt;
    ++stepCount_;
    inStep_ = true;
    scheduler_->setCurrentStep(stepCount_, true);
    actionManager_->setCurrentStep(stepCount_, true);

    if (nextScene_) setNextScene();

    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        tasks.swap(queue_);
    }
    for (auto& task : tasks) task();

    scheduler_->update(dt);
    actionManager_->update(dt);
    if (auto* t = dynamic_cast<TransitionScene*>(runningScene_)) t->advance(dt);

    inStep_ = false;
    scheduler_->setCurrentStep(stepCount_, false);
    actionManager_->setCurrentStep(stepCount_, false);
    AutoreleasePool::getInstance()->clear();
}

}  // namespace engine
