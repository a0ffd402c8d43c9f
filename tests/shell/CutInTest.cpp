// The cut-in: a picture that pops up from 0.01 to 1.3 and settles at 1.0 on its timeline, or
// slides across, with its sound at the moment asked, then the next step (after removing the
// picture when asked); a missing picture still runs the timeline.
#include "GamePartsTest.h"
#include "shell/parts/CutIn.h"

using namespace engine;

namespace {

constexpr int kTagCutIn = 28;

using CutInTest = GamePartsTest;

TEST_F(CutInTest, ThePicturePopsUpWithItsSoundThenHandsOn) {
    struct Case {
        const char* name;
        CutIn::SoundAt soundAt;
        float hold;
        bool removes;
        float soundAfter;  // seconds from the placing
    };
    const Case cases[] = {
        {"sound as it is placed, kept", CutIn::SoundAt::Start, 1.5f, false, 0.0f},
        {"sound once settled, removed", CutIn::SoundAt::Settled, 1.0f, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* table = openTable();
        AudioEngine::getInstance()->clearCalls();
        int next = 0;
        CutIn::Spec spec;
        spec.picture = "cutin_test.png";
        spec.at = Vec2(160, 284);
        spec.z = 16;
        spec.tag = kTagCutIn;
        spec.sound = "bj_cut_in.mp3";
        spec.soundAt = c.soundAt;
        spec.hold = c.hold;
        spec.removes = c.removes;
        spec.then = [&next, table] {
            ++next;
            EXPECT_TRUE(table->getChildByTag(kTagCutIn) == nullptr || next == 1);
        };
        EXPECT_FLOAT_EQ(CutIn::length(spec), 0.5f + c.hold);
        Sprite* picture = CutIn::play(table, spec);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(table->getChildByTag(kTagCutIn), picture);
        EXPECT_EQ(frameOf(picture), "cutin_test.png");
        EXPECT_EQ(picture->getPosition(), Vec2(160, 284));
        EXPECT_EQ(picture->getLocalZOrder(), 16);
        EXPECT_FLOAT_EQ(picture->getScale(), 0.01f);
        EXPECT_TRUE(picture->isVisible());
        EXPECT_EQ(effectsPlayed("bj_cut_in.mp3"), c.soundAfter == 0 ? 1u : 0u);

        advance(0.25);
        EXPECT_NEAR(picture->getScale(), 0.01f, 0.02f);
        advance(0.2);
        EXPECT_NEAR(picture->getScale(), 1.3f, 0.01f);
        advance(0.05);
        step();
        EXPECT_FLOAT_EQ(picture->getScale(), 1.0f);
        EXPECT_EQ(effectsPlayed("bj_cut_in.mp3"), 1u);
        EXPECT_EQ(next, 0);
        advance(c.hold);
        EXPECT_EQ(next, 1);
        EXPECT_EQ(table->getChildByTag(kTagCutIn) == nullptr, c.removes);
        advance(1.0);
        EXPECT_EQ(next, 1);
    }
}

// The story's VS logo: hidden at 0.1 until its zoom, its sound and effect as it shows, three
// steps of 0.1 s, then 2 s to the next step.
TEST_F(CutInTest, AHiddenCutInShowsAsItsZoomStarts) {
    Node* table = openTable();
    int shown = 0, next = 0;
    CutIn::Spec spec;
    spec.picture = "cutin_test.png";
    spec.startScale = 0.1f;
    spec.delay = 0.75f;
    spec.steps = {{1.25f, 0.1f}, {0.75f, 0.1f}, {1.0f, 0.1f}};
    spec.hiddenUntilZoom = true;
    spec.sound = "bj_cut_in.mp3";
    spec.soundAt = CutIn::SoundAt::Zoom;
    spec.hold = 2.0f;
    spec.onZoom = [&shown](Sprite* logo) {
        ++shown;
        EXPECT_TRUE(logo->isVisible());
        EXPECT_FLOAT_EQ(logo->getScale(), 0.1f);
    };
    spec.then = [&next] { ++next; };
    Sprite* logo = CutIn::play(table, spec);
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->isVisible());
    advance(0.7);
    EXPECT_FALSE(logo->isVisible());
    EXPECT_EQ(effectsPlayed("bj_cut_in.mp3"), 0u);
    advance(0.1);
    EXPECT_TRUE(logo->isVisible());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(effectsPlayed("bj_cut_in.mp3"), 1u);
    advance(0.3);
    EXPECT_FLOAT_EQ(logo->getScale(), 1.0f);
    advance(1.9);
    EXPECT_EQ(next, 0);
    advance(0.1);
    EXPECT_EQ(next, 1);
}

// The card table's cut-ins slide: in from the right after the delay, the sound once in place,
// the hold, out to the left, then removed before the next step; one that stays keeps its place.
TEST_F(CutInTest, ASlidingCutInCrossesAndLeavesOrStays) {
    for (bool leaves : {true, false}) {
        SCOPED_TRACE(leaves ? "leaves" : "stays");
        Node* table = openTable();
        AudioEngine::getInstance()->clearCalls();
        int next = 0;
        CutIn::Spec spec;
        spec.picture = "cutin_test.png";
        spec.at = Vec2(600, 284);
        spec.tag = kTagCutIn;
        spec.slides = true;
        spec.slide.to = Vec2(100, 284);
        spec.slide.leaves = leaves;
        spec.slide.leaveTo = Vec2(-200, 284);
        spec.delay = 0.5f;
        spec.sound = "bj_cut_in.mp3";
        spec.soundAt = CutIn::SoundAt::Settled;
        spec.hold = leaves ? 1.0f : 0.0f;
        spec.removes = leaves;
        spec.then = [&next] { ++next; };
        EXPECT_FLOAT_EQ(CutIn::length(spec), leaves ? 2.0f : 0.75f);
        Sprite* picture = CutIn::play(table, spec);
        ASSERT_NE(picture, nullptr);
        EXPECT_FLOAT_EQ(picture->getScale(), 1.0f);
        advance(0.5);
        EXPECT_EQ(picture->getPosition(), Vec2(600, 284));
        EXPECT_EQ(effectsPlayed("bj_cut_in.mp3"), 0u);
        advance(0.25);
        step();
        EXPECT_EQ(picture->getPosition(), Vec2(100, 284));
        EXPECT_FLOAT_EQ(picture->getScale(), 1.0f);
        EXPECT_EQ(effectsPlayed("bj_cut_in.mp3"), 1u);
        EXPECT_EQ(next, leaves ? 0 : 1);
        advance(1.25);
        EXPECT_EQ(next, 1);
        EXPECT_EQ(table->getChildByTag(kTagCutIn) == nullptr, leaves);
        if (!leaves) {
            EXPECT_EQ(picture->getPosition(), Vec2(100, 284));
        }
    }
}

TEST_F(CutInTest, AMissingPictureStillRunsTheTimelineAndNoSoundWhenEffectsAreOff) {
    Node* table = openTable();
    Util::setSE(false);
    int next = 0;
    CutIn::Spec spec;
    spec.picture = "no_such_cutin.png";
    spec.sound = "bj_cut_in.mp3";
    spec.removes = true;
    spec.then = [&next] { ++next; };
    Sprite* picture = CutIn::play(table, spec);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(hasLog("picture missing => no_such_cutin.png"));
    advance(0.55);
    EXPECT_EQ(next, 1);
    EXPECT_FALSE(inTree(picture));
    EXPECT_EQ(effectsPlayed("bj_cut_in.mp3"), 0u);

    // The picture gone early takes its timeline with it.
    Sprite* early = CutIn::play(table, spec);
    early->removeFromParent();
    advance(1.0);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(CutIn::play(nullptr, spec), nullptr);
}

}  // namespace
