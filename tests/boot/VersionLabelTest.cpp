// Both boot screens put the app version on their title picture, each under its own tag.
#include "BootTest.h"

using namespace engine;

class VersionLabelTest : public BootTest {};

TEST_F(VersionLabelTest, LoadingScreenShowsTheVersionOnItsTitle) {
    runScene(LoadingScene::createScene());
    EXPECT_EQ(labelText(findByTagPath({LoadingScene::kTagTitle}, loading()), LoadingScene::kTagVersion), "ver.1.2.3");
}

TEST_F(VersionLabelTest, TitleScreenShowsTheVersionOnItsTitle) {
    Util::initApp();
    runScene(TitleScene::createScene());
    EXPECT_EQ(labelText(findByTagPath({TitleScene::kTagTitle}, title()), TitleScene::kTagVersion), "ver.1.2.3");
    ASSERT_TRUE(awaitReplies());
}
