/*
 * Starts particle effects from a file on a parent node and sees to their removal. rocket builds on
 * play and adds a move, and finish ends an effect early. The returned pointer goes stale once the
 * effect has removed itself, so it should not be kept for long.
 */
#include "shell/parts/ParticleBurst.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/ParticleSystem.h"

using namespace engine;

namespace ParticleBurst {

ParticleSystem* play(Node* parent, const std::string& plistFile, const Vec2& at, int z, int tag) {
    if (!parent) return nullptr;
    ParticleSystem* effect = ParticleSystemQuad::create(plistFile);
    if (!effect) return nullptr;
    effect->setAutoRemoveOnFinish(true);
    effect->setPosition(at);
    parent->addChild(effect, z, tag);
    return effect;
}

ParticleSystem* rocket(Node* parent, const std::string& plistFile, const Vec2& from, const Vec2& to, float seconds,
                       int z, int tag) {
    ParticleSystem* effect = play(parent, plistFile, from, z, tag);
    // The removal comes at the end of the move, even if particles are still alive then.
    if (effect) effect->runAction(Sequence::create(MoveTo::create(seconds, to), RemoveSelf::create(), nullptr));
    return effect;
}

void finish(ParticleSystem* effect) {
    if (!effect) return;
    effect->setAutoRemoveOnFinish(true);
    effect->stopSystem();
}

}  // namespace ParticleBurst
