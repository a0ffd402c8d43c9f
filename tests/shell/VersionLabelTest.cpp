// Both boot screens put the app version on their title picture, each under its own tag.
#include <string>

#include "BootTest.h"

using namespace engine;

namespace {
std::string labelText(Node* node) {
    auto* label = dynamic_cast<Label*>(node);
    return label ? label->getString() : "<no label>";
}
}  // namespace

class VersionLabelTest : public BootTest {};

TEST_F(VersionLabelTest, LoadingScreenShowsTheVersionOnItsTitle) {
    runScene(LoadingScene::createScene());
    EXPECT_EQ(labelText(findByTagPath({LoadingScene::kTagTitle, LoadingScene::kTagVersion}, loading())), "ver.1.2.3");
}

TEST_F(VersionLabelTest, TitleScreenShowsTheVersionOnItsTitle) {
    Util::initApp();
    runScene(TitleScene::createScene());
    EXPECT_EQ(labelText(findByTagPath({TitleScene::kTagTitle, TitleScene::kTagVersion}, title())), "ver.1.2.3");
    ASSERT_TRUE(settle());
}
