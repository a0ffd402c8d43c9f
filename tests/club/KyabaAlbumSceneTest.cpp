// The hostess album: the grid with its badges, the full view with its silhouette and not-yet
// popup, the new marks, and both returns.
#include "KyabaMenuTest.h"
#include "engine/node/ParticleSystem.h"
#include "engine/node/Transition.h"

using namespace engine;

class KyabaAlbumSceneTest : public KyabaMenuTest {
protected:
    KyabaAlbumScene* openAlbum() {
        runScene(KyabaAlbumScene::createScene());
        return album();
    }
    Node* aboard() const { return album() ? album()->backdrop() : nullptr; }
    MenuItemSprite* item(int no) const {
        return dynamic_cast<MenuItemSprite*>(path(aboard(), {KyabaAlbumScene::kTagRow + (no - 1) / 3, no}));
    }
    bool badged(int no) const {
        MenuItemSprite* i = item(no);
        return i && child(i->getNormalImage(), KyabaAlbumScene::kTagBadge) &&
               child(i->getSelectedImage(), KyabaAlbumScene::kTagBadge);
    }
    Node* picture() const { return child(aboard(), KyabaAlbumScene::kTagPicture); }
    Node* notYetPanel() const { return path(aboard(), {KyabaAlbumScene::kTagPopup, KyabaAlbumScene::kTagPanel}); }
    Node* returnButton() const {
        return path(aboard(), {KyabaAlbumScene::kTagReturnMenu, KyabaAlbumScene::kTagReturnButton});
    }
    // A tap on her grid item through the rows' 0.8 scale, then her full view.
    void openGirl(int no) {
        ASSERT_NE(item(no), nullptr);
        tap(item(no));
        advance(0.5);
    }
};

TEST_F(KyabaAlbumSceneTest, GridListsNineWithNamesAndBadgesForNewLevels) {
    Util::setNewKyabaStatus(5, 1);
    openAlbum();
    for (int no = 1; no <= 9; ++no) {
        ASSERT_NE(item(no), nullptr) << no;
        EXPECT_NE(findLabel(kGirlNames[no], item(no)->getNormalImage()), nullptr) << no;
        EXPECT_EQ(badged(no), no == 5) << no;
    }
    EXPECT_FLOAT_EQ(item(1)->getParent()->getScale(), 0.8f);
    EXPECT_EQ(labelText(child(aboard(), KyabaAlbumScene::kTagTitleBar), KyabaAlbumScene::kTagTitle),
              Util::getText("kyaba_album")[1]);
}

TEST_F(KyabaAlbumSceneTest, AMissingRecordIsANamelessItem) {
    execOn(writablePath() + "assets/data.db", "DELETE FROM kyaba_data WHERE no = 7;");
    openAlbum();
    ASSERT_NE(item(7), nullptr);
    EXPECT_EQ(findLabel(kGirlNames[7], item(7)->getNormalImage()), nullptr);
    // Her full view opens all the same, its popup naming no one.
    openGirl(7);
    EXPECT_NE(notYetPanel(), nullptr);
}

TEST_F(KyabaAlbumSceneTest, AHostessAtALevelShowsInColourAndIsSeen) {
    Util::initKyabaData(2);
    Util::setKyabaManzokuLevel(2, 1);
    Util::setNewKyabaStatus(2, 1);
    openAlbum();
    // The tap lands where the rows' 0.8 scale draws her.
    openGirl(2);
    EXPECT_EQ(aboard()->getChildByTag(KyabaAlbumScene::kTagCover), nullptr);
    ASSERT_NE(picture(), nullptr);
    EXPECT_EQ(picture()->getColor(), Color3B::WHITE);
    EXPECT_EQ(notYetPanel(), nullptr);
    EXPECT_EQ(Util::getNewKyabaStatus(2), 2);
    EXPECT_EQ(album()->getChildByTag(KyabaAlbumScene::kTagHeader), nullptr);  // gone with the grid
    // Petals behind and in front of her.
    std::vector<ParticleSystem*> petals = findAllByClass<ParticleSystem>(aboard());
    ASSERT_EQ(petals.size(), 2u);
    EXPECT_EQ(petals[0]->getLocalZOrder() + petals[1]->getLocalZOrder(),
              KyabaAlbumScene::kZPetalsBehind + KyabaAlbumScene::kZPetalsFront);

    // The fresh grid shows no badge for her.
    tap(returnButton());
    advance(0.5);
    settle();
    ASSERT_NE(album(), nullptr);
    EXPECT_NE(item(2), nullptr);
    EXPECT_FALSE(badged(2));
}

TEST_F(KyabaAlbumSceneTest, BelowTheFirstLevelASilhouetteAndTheNotYetPopup) {
    Util::initKyabaData(4);  // level 0; hostess 1 has no row (level -1)
    for (int no : {1, 4}) {
        SCOPED_TRACE(no);
        openAlbum();
        openGirl(no);
        ASSERT_NE(picture(), nullptr);
        EXPECT_EQ(picture()->getColor(), Color3B::BLACK);
        ASSERT_NE(notYetPanel(), nullptr);
        auto* message = dynamic_cast<Label*>(child(notYetPanel(), KyabaAlbumScene::kTagMessage));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getString(), Util::formatText(Util::getText("kyaba_album")[2], {kGirlNames[no]}));
        EXPECT_EQ(message->getLetter(0)->getColor(), Color3B::BLUE);  // her name comes first
        EXPECT_EQ(findAllByClass<ParticleSystem>(aboard()).size(), 2u);
        EXPECT_EQ(Util::getNewKyabaStatus(no), 2);

        // Its button takes the popup away; her silhouette and the return stay.
        tap(path(notYetPanel(), {KyabaAlbumScene::kTagOkMenu})->getChildren()[0]);
        advance(0.6);
        EXPECT_EQ(aboard()->getChildByTag(KyabaAlbumScene::kTagPopup), nullptr);
        EXPECT_NE(picture(), nullptr);
        EXPECT_NE(returnButton(), nullptr);
    }
}

TEST_F(KyabaAlbumSceneTest, SeenBeforeHerFirstLevelStaysSeenAfterIt) {
    openAlbum();
    openGirl(3);
    EXPECT_EQ(Util::getNewKyabaStatus(3), 2);
    // Her first level later asks for the new mark; 2 is final.
    Util::setKyabaManzokuLevel(3, 1);
    Util::setNewKyabaStatus(3, 1);
    EXPECT_EQ(Util::getNewKyabaStatus(3), 2);
    openAlbum();
    EXPECT_FALSE(badged(3));
    EXPECT_FALSE(Util::hasNewKyabaGirl());
}

TEST_F(KyabaAlbumSceneTest, ReturnsActOnce) {
    openAlbum();
    openGirl(1);
    tap(path(notYetPanel(), {KyabaAlbumScene::kTagOkMenu})->getChildren()[0]);
    advance(0.6);
    KyabaAlbumScene* full = album();
    tap(returnButton());
    tap(returnButton());
    advance(0.5);
    settle();
    ASSERT_NE(album(), nullptr);
    EXPECT_NE(album(), full);

    // The grid's return fades 2.5 s into the club menu, once.
    tap(returnButton());
    tap(returnButton());
    advance(0.4);
    EXPECT_TRUE(dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()));
    ASSERT_NE(waitFor<KyabaScene>(4), nullptr);
    settle();
    EXPECT_NE(club(), nullptr);
}
