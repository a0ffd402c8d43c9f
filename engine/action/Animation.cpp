/*
 * Builds frame lists, plays them on sprites and keeps animations by name. An Animation owns
 * retained frames plus their timing; an Animate maps the progress it is given, 0 at the start and
 * 1 at the end, to a frame index and touches the sprite only when that index changes. Starting
 * remembers the sprite's own frame, which the end of the run or a stop puts back if the animation
 * asks for it. The cache holds its own reference to each animation.
 */
#include "engine/action/Animation.h"

#include <cmath>
#include <memory>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "engine/node/Texture.h"

namespace engine {

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->delay_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

Animation::~Animation() {
    for (SpriteFrame* f : frames_) f->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // One reference per entry: a frame added twice is retained twice and released twice by the
    // destructor.
    frame->retain();
    frames_.push_back(frame);
}

bool Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* tex = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!tex) {
        log("animation frame not found => %s", filename.c_str());
        return false;
    }
    Size s = tex->getContentSize();
    addSpriteFrame(SpriteFrame::create(tex, Rect(0, 0, s.width, s.height)));
    return true;
}

bool Animation::addSpriteFrameWithName(const std::string& frameName) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!f) return false;
    addSpriteFrame(f);
    return true;
}

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* a = new Animate();
    // The length is fixed here: 4 frames of 0.25 s with 2 loops give 2 s. Changing the animation
    // later leaves it as it is, though update() reads frames and loops afresh.
    a->initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
    a->animation_ = animation;
    animation->retain();
    a->autorelease();
    return a;
}

Animate::~Animate() {
    if (original_) original_->release();
    if (animation_) animation_->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A second start drops the frame kept from the run before.
    if (original_) original_->release();
    original_ = nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(target)) {
        original_ = sprite->getSpriteFrame();
        if (original_) original_->retain();
    }
    // No index equals -1, so update(0) sets frame 0 even if the last run ended on it.
    current_ = -1;
    update(0);  // the first frame shows as soon as the animation starts
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const size_t n = frames.size();
    // Zero loops play as one pass; multiplying by 0 would hold the first frame until t reaches 1.
    const unsigned loops = animation_->getLoops() ? animation_->getLoops() : 1;
    size_t index;
    if (t >= 1.0f) {
        // The formula below would wrap here: u is loops * n, whose remainder is 0, the first
        // frame.
        index = n - 1;
    } else {
        // The frame whose slot holds t; a hair of slack keeps exact slot boundaries on the later frame.
        double u = static_cast<double>(t) * loops * n + 1e-6;
        // With 4 frames and 2 loops, t = 0.5 gives u just above 4, so index 0 opens the second
        // pass; t = 0.45 gives 3.6, so index 3.
        index = static_cast<size_t>(std::floor(u)) % n;
    }
    if (static_cast<int>(index) != current_) {
        current_ = static_cast<int>(index);
        sprite->setSpriteFrame(frames[index]);
    }
    // Kept outside the index check, because the last frame is often already showing when t reaches
    // 1.
    if (t >= 1.0f && animation_->getRestoreOriginalFrame() && original_) sprite->setSpriteFrame(original_);
}

void Animate::stop() {
    if (animation_->getRestoreOriginalFrame() && original_)
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(original_);
    ActionInterval::stop();
}

// The copy takes the frames in reverse order with the same delay, loops and restore setting; the
// original stays unchanged.
FiniteTimeAction* Animate::reverse() const {
    std::vector<SpriteFrame*> frames(animation_->getFrames().rbegin(), animation_->getFrames().rend());
    Animation* back = Animation::createWithSpriteFrames(frames, animation_->getDelayPerUnit(), animation_->getLoops());
    back->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return Animate::create(back);
}

namespace {
std::unique_ptr<AnimationCache>& cacheSlot() {
    static std::unique_ptr<AnimationCache> slot;
    return slot;
}
}  // namespace

// Built on first use, and built anew, empty, if asked for after destroyInstance().
AnimationCache* AnimationCache::getInstance() {
    auto& slot = cacheSlot();
    if (!slot) slot.reset(new AnimationCache());
    return slot.get();
}

void AnimationCache::destroyInstance() { cacheSlot().reset(); }

AnimationCache::~AnimationCache() {
    for (auto& kv : animations_) kv.second->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retained before the old entry goes: adding the same animation under its own name again could
    // otherwise free it.
    animation->retain();
    removeAnimation(name);
    animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = animations_.find(name);
    if (it == animations_.end()) return;
    it->second->release();
    animations_.erase(it);
}

}  // namespace engine
