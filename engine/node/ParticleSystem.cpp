/*
 * Tracks the timing of a particle emitter read from a property list, without simulating single
 * particles. Loading schedules the per-frame update, which counts elapsed_ while emitting and
 * sinceStop_ afterwards. Once the longest particle life has passed after the stop, the emitter can
 * remove itself from its parent.
 */
#include "engine/node/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {
template <class T>
T* make(T* p, const std::string& file) {
    if (!p->initWithFile(file)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}
}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) { return make(new ParticleSystem(), plistFile); }

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return make(new ParticleSystemQuad(), plistFile);
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    if (!Node::init()) return false;
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(plistFile);
    if (dict.empty() || !dict.count("maxParticles")) {
        log("particle file unreadable => %s", plistFile.c_str());
        return false;
    }
    plistFile_ = plistFile;
    totalParticles_ = dict["maxParticles"].asInt();
    duration_ = dict.count("duration") ? dict["duration"].asFloat() : DURATION_INFINITY;
    life_ = dict.count("particleLifespan") ? dict["particleLifespan"].asFloat() : 1.0f;
    lifeVar_ = dict.count("particleLifespanVariance") ? dict["particleLifespanVariance"].asFloat() : 0.0f;
    if (life_ < 0) life_ = 0;
    // The variance is a spread around the life, so its sign carries no meaning; getParticleCount
    // needs it positive to get the longest life.
    if (lifeVar_ < 0) lifeVar_ = -lifeVar_;
    if (dict.count("textureFileName")) textureFile_ = dict["textureFileName"].asString();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    scheduleUpdate();
    return true;
}

void ParticleSystem::stopSystem() {
    if (!active_) return;
    active_ = false;
    sinceStop_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    sinceStop_ = 0;
}

// With a life of 1 and a variance of 0.5, the full number is reported until 1.5 seconds after the
// stop, then 0.
int ParticleSystem::getParticleCount() const {
    if (active_) return totalParticles_;
    return sinceStop_ < life_ + lifeVar_ ? totalParticles_ : 0;
}

void ParticleSystem::update(float dt) {
    if (active_) {
        elapsed_ += dt;
        // A negative duration never ends by itself.
        if (duration_ >= 0 && elapsed_ >= duration_) stopSystem();
        return;
    }
    sinceStop_ += dt;
    // Must stay the last step, since removal may destroy this object.
    if (autoRemove_ && getParticleCount() == 0 && getParent()) removeFromParent();
}

}  // namespace engine
