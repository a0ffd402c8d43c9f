#pragma once
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Node;
class ParticleSystem;
}

// A particle effect played once on a node: it removes itself when its last particle has died
// (or, for a rocket, when its move has ended). A missing or unreadable effect file shows nothing:
// the engine writes one log line naming it and the call returns null, so the screen goes on.
namespace ParticleBurst {

// The effect of plistFile at `at` on parent, removing itself when it has finished.
engine::ParticleSystem* play(engine::Node* parent, const std::string& plistFile, const engine::Vec2& at, int z,
                             int tag = -1);
// The same, moving to `to` in seconds (no easing) and removed as soon as it arrives.
engine::ParticleSystem* rocket(engine::Node* parent, const std::string& plistFile, const engine::Vec2& from,
                               const engine::Vec2& to, float seconds, int z, int tag = -1);
// Stops an effect's emission; it removes itself once its last particles have died.
void finish(engine::ParticleSystem* effect);

}  // namespace ParticleBurst
