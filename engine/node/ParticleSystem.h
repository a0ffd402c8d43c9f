#pragma once
#include <string>

#include "engine/node/Node.h"

namespace engine {

// A particle emitter read from a particle-designer property list. The host draws no particles;
// it keeps what the game relies on: the emission time ("duration", -1 for ever), the particles'
// life ("particleLifespan", "particleLifespanVariance"), their number ("maxParticles"), and the
// removal of the emitter once it has stopped and its last particles have died, when auto-removal
// is on. Time is game time (the node's per-frame update).
class ParticleSystem : public Node {
public:
    static constexpr float DURATION_INFINITY = -1;

    // Null (and a log line) when the file is missing or not a particle list.
    static ParticleSystem* create(const std::string& plistFile);
    bool initWithFile(const std::string& plistFile);

    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    float getLife() const { return life_; }
    float getLifeVar() const { return lifeVar_; }
    int getTotalParticles() const { return totalParticles_; }
    const std::string& getTextureFileName() const { return textureFile_; }
    const std::string& getPlistFile() const { return plistFile_; }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    // Emitting (from creation or resetSystem until the duration has passed or stopSystem).
    bool isActive() const { return active_; }
    void stopSystem();
    void resetSystem();
    // Particles alive: the full number while emitting, until the last life has run out after.
    int getParticleCount() const;
    double getElapsed() const { return elapsed_; }

    void update(float dt) override;
    std::string getDescription() const override { return "ParticleSystem"; }

protected:
    ParticleSystem() = default;

    std::string plistFile_, textureFile_;
    float duration_ = DURATION_INFINITY;
    float life_ = 1, lifeVar_ = 0;
    int totalParticles_ = 0;
    bool autoRemove_ = false;
    bool active_ = true;
    double elapsed_ = 0;     // since the start of emission
    double sinceStop_ = 0;   // since emission stopped
};

// The quad flavour the game names; the same emitter on the host.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create(const std::string& plistFile);

private:
    ParticleSystemQuad() = default;
};

}  // namespace engine
