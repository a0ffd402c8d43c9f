// The particle burst: an effect that removes itself once its last particle has died, a rocket
// removed as it arrives, an endless effect that goes once it is told to finish, and a missing file
// that shows nothing.
#include "GamePartsTest.h"
#include "engine/node/ParticleSystem.h"
#include "shell/parts/ParticleBurst.h"

using namespace engine;

namespace {

using ParticleBurstTest = GamePartsTest;

TEST_F(ParticleBurstTest, ABurstGoesWhenItsLastParticleHasDied) {
    Node* table = openTable();
    // "fireworks2.plist" emits for 0.3 s, its particles live 0.5 s.
    ParticleSystem* burst = ParticleBurst::play(table, "fireworks2.plist", Vec2(100, 200), 24, 34);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(table->getChildByTag(34), burst);
    EXPECT_EQ(burst->getLocalZOrder(), 24);
    EXPECT_EQ(burst->getPosition(), Vec2(100, 200));
    advance(0.75);
    EXPECT_EQ(table->getChildByTag(34), burst);
    advance(0.1);
    EXPECT_EQ(table->getChildByTag(34), nullptr);
}

TEST_F(ParticleBurstTest, ARocketRisesAndGoesAsItArrives) {
    Node* table = openTable();
    ParticleSystem* rocket = ParticleBurst::rocket(table, "fireworks1.plist", Vec2(100, 284), Vec2(100, 484), 0.4f, 24, 7);
    ASSERT_NE(rocket, nullptr);
    advance(0.2);
    EXPECT_FLOAT_EQ(rocket->getPositionY(), 384);
    advance(0.2);
    step();
    EXPECT_EQ(table->getChildByTag(7), nullptr);
}

TEST_F(ParticleBurstTest, AnEndlessEffectGoesOnceFinishedAndAMissingOneShowsNothing) {
    Node* table = openTable();
    // "svc_forever.plist" emits until it is stopped.
    ParticleSystem* fire = ParticleBurst::play(table, "svc_forever.plist", Vec2::ZERO, 2, 35);
    ASSERT_NE(fire, nullptr);
    advance(5.0);
    EXPECT_EQ(table->getChildByTag(35), fire);
    ParticleBurst::finish(fire);
    EXPECT_FALSE(fire->isActive());
    advance(fire->getLife() + fire->getLifeVar() + 0.05);
    EXPECT_EQ(table->getChildByTag(35), nullptr);

    const size_t children = table->getChildren().size();
    EXPECT_EQ(ParticleBurst::play(table, "no_such_effect.plist", Vec2::ZERO, 1), nullptr);
    EXPECT_EQ(ParticleBurst::rocket(table, "no_such_effect.plist", Vec2::ZERO, Vec2(1, 1), 0.2f, 1), nullptr);
    EXPECT_EQ(table->getChildren().size(), children);
    EXPECT_EQ(countLog("particle file unreadable => no_such_effect.plist"), 2u);
    EXPECT_EQ(ParticleBurst::play(nullptr, "fireworks2.plist", Vec2::ZERO, 1), nullptr);
    ParticleBurst::finish(nullptr);
}

}  // namespace
