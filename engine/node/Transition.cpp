#include "engine/node/Transition.h"

#include <cmath>

#include "engine/app/Director.h"

namespace engine {

TransitionScene::~TransitionScene() {
    if (in_) in_->release();
    if (out_) out_->release();
}

bool TransitionScene::initWithDuration(float d, Scene* scene) {
    if (!scene || !Scene::init()) return false;
    duration_ = d;
    in_ = scene;
    in_->retain();
    out_ = Director::getInstance()->getRunningScene();
    if (auto* running = dynamic_cast<TransitionScene*>(out_)) out_ = running->getInScene();
    if (out_ == in_) out_ = nullptr;
    if (out_) out_->retain();
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (out_) out_->onExitTransitionDidStart();
    in_->setVisible(false);
    in_->onEnter();
    progress(0);
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director* d = Director::getInstance();
    // The scene that goes on (the new one, or what a new hand-over takes over) stays on stage.
    if (out_ && out_->isRunning() && !d->isSceneIncoming(out_)) out_->onExit();
    if (out_) out_->setVisible(true);
    in_->setVisible(true);
    if (d->isSwitchingTo(in_)) {
        in_->onEnterTransitionDidFinish();
    } else if (d->isSceneIncoming(in_)) {
        // a new hand-over takes it over
    } else if (in_->isRunning()) {
        in_->onExit();  // the hand-over was cut short by another change
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // Both scenes go with the hand-over unless the director still holds them (a push, the
    // finished hand-over's new scene, or what a new hand-over takes over).
    Director* d = Director::getInstance();
    if (out_ && !d->isSceneInUse(out_)) out_->cleanup();
    if (in_ && !d->isSceneInUse(in_)) in_->cleanup();
}

void TransitionScene::advance(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    float t = duration_ > 0 ? static_cast<float>(elapsed_ / duration_) : 1.0f;
    if (elapsed_ + 1e-6 >= duration_) t = 1.0f;
    progress(t);
    if (t >= 1.0f) finish();
}

void TransitionScene::finish() {
    Director* d = Director::getInstance();
    // A change a screen asked for in this step wins over the hand-over's own end: a replace
    // ends the hand-over at the switch, and after a push it ends when it runs again.
    if (d->getNextScene() && d->getNextScene() != this) return;
    finished_ = true;
    d->replaceScene(in_);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* t = new TransitionFade();
    if (!t->initWithDuration(duration, scene)) {
        delete t;
        return nullptr;
    }
    t->coverColor_ = color;
    t->autorelease();
    return t;
}

void TransitionFade::progress(float t) {
    if (t < 0.5f) {
        cover_ = static_cast<uint8_t>(std::lround(255 * (t * 2)));
        if (out_) out_->setVisible(true);
        in_->setVisible(false);
    } else {
        cover_ = static_cast<uint8_t>(std::lround(255 * (2 - t * 2)));
        if (out_) out_->setVisible(false);
        in_->setVisible(true);
    }
}

}  // namespace engine
