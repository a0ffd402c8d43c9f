// The screen opener's table: filled at start, looked up by scene id or kind, and an empty entry
// answered with null and a log line rather than a crash.
#include "EngineTest.h"
#include "engine/node/Scene.h"
#include "shell/Screens.h"

using namespace engine;

namespace {

Scene* g_made = nullptr;
int g_calls = 0;

Scene* countingFactory() {
    ++g_calls;
    g_made = Scene::create();
    return g_made;
}

}  // namespace

class ScreensTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_made = nullptr;
        g_calls = 0;
    }
};

TEST_F(ScreensTest, ScenesWithAnIdOfTheirOwnOpenThroughTheirKind) {
    const struct {
        SceneId id;
        Screens::Kind kind;
    } cases[] = {
        {SceneId::Room, Screens::Kind::Room},     {SceneId::Club, Screens::Kind::Club},
        {SceneId::Casino, Screens::Kind::Casino}, {SceneId::Sumo, Screens::Kind::Sumo},
        {SceneId::Chouhan, Screens::Kind::Chouhan}, {SceneId::Kabu, Screens::Kind::Kabu},
        {SceneId::Work, Screens::Kind::Work},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toInt(c.id));
        Screens::setFactory(c.kind, &countingFactory);
        g_calls = 0;
        EXPECT_EQ(Screens::create(c.id), g_made);
        EXPECT_EQ(g_calls, 1);
    }
    // The shop is an overlay and repayment day is the room: no scene of their own.
    for (SceneId id : {SceneId::None, SceneId::Shop, SceneId::Repayment, SceneId::StatusMenu, SceneId::Options})
        EXPECT_EQ(Screens::create(id), nullptr) << toInt(id);
}

TEST_F(ScreensTest, TheAppFillsEveryEntryAtStart) {
    for (int k = 0; k <= static_cast<int>(Screens::Kind::Other); ++k) {
        Scene* scene = Screens::create(static_cast<Screens::Kind>(k));
        EXPECT_NE(scene, nullptr) << "kind " << k;
    }
    EXPECT_NE(Screens::createShop(), nullptr);
    EXPECT_NE(Screens::createStatusMenu(), nullptr);
    EXPECT_NE(Screens::createScratchCard(), nullptr);
    EXPECT_FALSE(hasLogContaining("Screens: no factory"));
}

TEST_F(ScreensTest, AnEmptyEntryGivesNullAndALogLine) {
    Screens::setFactory(Screens::Kind::Album, nullptr);
    Screens::setFactory(Screens::Overlay::Shop, nullptr);
    EXPECT_EQ(Screens::create(Screens::Kind::Album), nullptr);
    EXPECT_EQ(Screens::createShop(), nullptr);
    EXPECT_TRUE(hasLogContaining("Screens: no factory for screen kind"));
    EXPECT_TRUE(hasLogContaining("Screens: no factory for overlay"));
}
