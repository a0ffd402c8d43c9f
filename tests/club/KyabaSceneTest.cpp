// The club menu and the hostess list: signboards and their lights, the first tutorial steps, the
// album badge, the list's hostesses, ranking and return buttons, and the closed shop.
#include "KyabaMenuTest.h"
#include "data/TextSpan.h"
#include "shell/FooterMenuLayer.h"
#include "shell/MessageLayer.h"
#include "shell/parts/LevelGate.h"

using namespace engine;

// Drives the club scene the way a player would, by taps and elapsed time, and checks the nodes,
// popups and stored keys that result. A typical test stores the player's level or a tutorial flag
// first, because the scene is opened after that by openClub() for the menu or openList() for a
// shop's hostesses. Tapped buttons answer after an animation, so tests let time pass between a tap
// and its check. The small helpers look their nodes up anew on each call, since opening a scene or
// closing a window can replace what was found before.
class KyabaSceneTest : public KyabaMenuTest {
protected:
    // The light hangs on the signboard's normal image, not on the item. Null means either no light
    // or no such signboard, so a test that expects darkness has to assert the signboard
    // separately.
    Node* lightOf(int shop) const {
        auto* item = dynamic_cast<MenuItemSprite*>(signboard(shop));
        return item ? child(item->getNormalImage(), KyabaScene::kTagLight) : nullptr;
    }
    // Taps the tutorial window through its lines until it has gone.
    void dismissTutorial() {
        // The bound keeps a window that never closes from hanging the test. The window is searched
        // for again in each round because the previous tap may have removed it.
        for (int i = 0; i < 12; ++i) {
            advance(1.0);
            MessageLayer* window = findByClass<MessageLayer>(board());
            if (!window) return;
            tap(window);
        }
        // Reached after twelve taps without the window being seen gone. One more second covers a
        // window closing on the last tap. A failing ASSERT leaves this helper but not the test
        // that called it.
        advance(1.0);
        ASSERT_EQ(findByClass<MessageLayer>(board()), nullptr);
    }
    // Also false when no club scene is showing, so a false result alone does not prove that the
    // club is there uncovered.
    bool coverUp() const { return club() && club()->getChildByTag(KyabaScene::kTagCover); }
};

TEST_F(KyabaSceneTest, SignboardsLightAboveTheirLevelsEachAfterItsDelay) {
    struct Case {
        int level;
        bool lit[3];
    };
    // Level 3 lights shop 1 and level 9 lights shop 3, so the needed level itself already counts.
    // Level 2 is one short of the first shop and leaves all three dark.
    for (const Case& c : {Case{2, {false, false, false}}, Case{3, {true, false, false}}, Case{9, {true, true, true}}}) {
        SCOPED_TRACE(c.level);
        Util::setLevel(c.level);
        openClub();
        for (int shop = 1; shop <= 3; ++shop) {
            ASSERT_NE(signboard(shop), nullptr);
            Node* l = lightOf(shop);
            EXPECT_EQ(l != nullptr, c.lit[shop - 1]) << "shop " << shop;
            // The light node exists from the start but is fully transparent, so its presence tells
            // which shops are lit before any fade has run.
            if (l) {
                EXPECT_EQ(l->getOpacity(), 0);
            }
        }
        // Each overlay starts its 0.5 s fade at its own delay.
        advance(0.25 + 0.25);
        // Half a second in, the first light is well into its fade.
        if (c.lit[0]) {
            EXPECT_GT(lightOf(1)->getOpacity(), 100);
        }
        // The third is still waiting at the same moment, which a shared delay could not produce.
        if (c.lit[2]) {
            EXPECT_EQ(lightOf(3)->getOpacity(), 0);
        }
        // At 1.1 s in total the last fade must have ended too, so each lit sign stands at full
        // opacity.
        advance(0.6);
        for (int shop = 1; shop <= 3; ++shop) {
            if (c.lit[shop - 1]) {
                EXPECT_EQ(lightOf(shop)->getOpacity(), 255) << "shop " << shop;
            }
        }
    }
}

TEST_F(KyabaSceneTest, StepElevenLeavesOnlyTheFirstShopAndWritesNoKey) {
    // Zero marks the step as not yet done. Level 9 would open all three shops, so the refusals
    // below come from the tutorial step and not from the level.
    Util::setUserDefaultInt("tutorial11", 0);
    Util::setLevel(9);
    openClub();
    EXPECT_NE(findByClass<MessageLayer>(board()), nullptr);
    EXPECT_NE(path(static_cast<MenuItemSprite*>(signboard(1))->getNormalImage(), {KyabaScene::kTagArrow}), nullptr);
    dismissTutorial();
    // Counted after the tutorial taps, so that sounds played up to here do not weigh in the
    // comparison below.
    const size_t sounds = effectsPlayed("infl.mp3");
    for (int shop : {2, 3}) {
        tap(signboard(shop));
        advance(0.5);
        EXPECT_EQ(signboard(shop)->getScale(), 1.0f);
    }
    EXPECT_EQ(effectsPlayed("infl.mp3"), sounds);
    // Shop 0 means that none is chosen and the menu is still showing.
    EXPECT_EQ(club()->shop(), 0);
    EXPECT_FALSE(coverUp());

    // The arrow goes with the menu.
    Node* arrow = path(static_cast<MenuItemSprite*>(signboard(1))->getNormalImage(), {KyabaScene::kTagArrow});
    // Our own reference keeps the arrow alive once the menu lets go of it. Without it, reading the
    // parent below could touch a freed node.
    arrow->retain();
    tap(signboard(1));
    advance(0.5);
    EXPECT_EQ(club()->shop(), 1);
    EXPECT_EQ(arrow->getParent(), nullptr);
    arrow->release();
    // Still 0 after the shop was chosen: the scene shows this step but leaves marking it to
    // others.
    EXPECT_EQ(Util::getUserDefaultInt("tutorial11"), 0);
}

TEST_F(KyabaSceneTest, StepThirtyTwoComesOnceAndIsMarkedAtOnce) {
    Util::setUserDefaultInt("tutorial32", 0);
    openClub();
    EXPECT_NE(findByClass<MessageLayer>(board()), nullptr);
    Node* arrow = child(board(), KyabaScene::kTagArrow);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getRotation(), 180);
    // The flag is set while the window is still open and untapped. The second opening below
    // therefore shows neither window nor arrow, although the first was never dismissed.
    EXPECT_EQ(Util::getUserDefaultInt("tutorial32"), 1);
    openClub();
    EXPECT_EQ(findByClass<MessageLayer>(board()), nullptr);
    EXPECT_EQ(child(board(), KyabaScene::kTagArrow), nullptr);
}

TEST_F(KyabaSceneTest, AlbumBadgeFollowsTheNewMarks) {
    // Counts the badge on the normal and the selected image, so 2 means it stays visible while the
    // button is pressed. A missing button is reported with EXPECT and a plain return, because
    // ASSERT returns void and cannot be used in a lambda that returns int.
    auto badges = [this] {
        auto* item = dynamic_cast<MenuItemSprite*>(
            path(board(), {KyabaScene::kTagAlbumMenu, KyabaScene::kTagAlbumButton}));
        EXPECT_NE(item, nullptr);
        if (!item) return 0;
        return (child(item->getNormalImage(), KyabaScene::kTagBadge) ? 1 : 0) +
               (child(item->getSelectedImage(), KyabaScene::kTagBadge) ? 1 : 0);
    };
    openClub();
    EXPECT_EQ(badges(), 0);
    Util::setNewKyabaStatus(4, 1);
    // The badge is checked on a newly opened menu, after the mark was stored.
    openClub();
    EXPECT_EQ(badges(), 2);

    // Through the album: the grid, her full view, back to the club menu.
    tap(path(board(), {KyabaScene::kTagAlbumMenu, KyabaScene::kTagAlbumButton}));
    ASSERT_NE(waitFor<KyabaAlbumScene>(5), nullptr);
    album()->showKyabajou(4);
    // Showing her full view moves the mark from 1 to 2, and status 2 no longer earns a badge.
    EXPECT_EQ(Util::getNewKyabaStatus(4), 2);
    openClub();
    EXPECT_EQ(badges(), 0);
}

TEST_F(KyabaSceneTest, AlbumButtonCoversAtThirteenAndFadesIntoTheAlbum) {
    openClub();
    tap(path(board(), {KyabaScene::kTagAlbumMenu, KyabaScene::kTagAlbumButton}));
    // No time has passed since the tap, so the cover has to be there at once, before the album
    // appears.
    Node* cover = club()->getChildByTag(KyabaScene::kTagCover);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getLocalZOrder(), KyabaScene::kZAlbumCover);
    ASSERT_NE(waitFor<KyabaAlbumScene>(5), nullptr);
}

TEST_F(KyabaSceneTest, ListOfThreeShowsTheFirstAloneAndTheOthersBelow) {
    openList(1);
    EXPECT_FALSE(coverUp());  // taken away before the list was built
    Node* first = child(board(), KyabaScene::kTagFirstGirlMenu);
    Node* others = child(board(), KyabaScene::kTagGirlsMenu);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(others, nullptr);
    ASSERT_EQ(first->getChildrenCount(), 1u);
    // Menu children are tagged with the hostess number, which is how 1 is told from 2 and 3 here.
    EXPECT_NE(first->getChildByTag(1), nullptr);
    ASSERT_EQ(others->getChildrenCount(), 2u);
    EXPECT_LT(others->getChildByTag(2)->getPositionX(), others->getChildByTag(3)->getPositionX());
    EXPECT_GT(first->getPositionY(), others->getPositionY());
    // The lattice lies above the hostesses and the title names the shop.
    Node* lattice = child(board(), KyabaScene::kTagLattice);
    ASSERT_NE(lattice, nullptr);
    EXPECT_GT(lattice->getLocalZOrder(), others->getLocalZOrder());
    EXPECT_EQ(labelText(child(board(), KyabaScene::kTagTitleBar), KyabaScene::kTagTitle), clubText(15));
    EXPECT_EQ(child(board(), KyabaScene::kTagShopMenu3), nullptr);

    // A hostess tap reaches her through the lattice; the cover goes once the card opens.
    tap(girl(2));
    // The cover is up from the tap until the card has opened.
    EXPECT_TRUE(coverUp());
    advance(1.0);
    EXPECT_FALSE(coverUp());
    ASSERT_NE(popupPanel(), nullptr);
    EXPECT_NE(cardButton(KyabaScene::kTagEnter), nullptr);
}

TEST_F(KyabaSceneTest, AShopOfTwoShowsWhatItHas) {
    // Shop 2 holds hostesses 4, 5 and 6. With row 6 deleted before the list opens, 4 stands alone
    // on top and the lower menu has one entry instead of two.
    execOn(writablePath() + "assets/data.db", "DELETE FROM kyaba_data WHERE no = 6;");
    Util::setLevel(6);
    openList(2);
    EXPECT_NE(girl(4), nullptr);
    Node* others = child(board(), KyabaScene::kTagGirlsMenu);
    ASSERT_NE(others, nullptr);
    EXPECT_EQ(others->getChildrenCount(), 1u);
    EXPECT_NE(girl(5), nullptr);
}

TEST_F(KyabaSceneTest, StaleResultsAreAskedForAgainWhenAListOpens) {
    execOn(writablePath() + "app.db", "DELETE FROM yesterday_kyaba_ranking;");
    openClub();
    // Opening the club may send requests of its own. They must finish before the record is
    // cleared, or they would be counted among those the list sends.
    ASSERT_TRUE(pumpUntil([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; }));
    server.clearRequests();
    openList(1);
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.requestsTo("/api/kyaba_getYesterdayNo1.php").size(), 1u);
    EXPECT_EQ(server.requestsTo("/api/kyaba_getYesterdayInfo.php").size(), 1u);
}

TEST_F(KyabaSceneTest, AClosedShopShowsItsPopupOverTheListAndAgainForEachHostess) {
    // One level below the 3 that shop 1 needs, so the popup comes without any hostess being
    // tapped.
    Util::setLevel(2);
    openList(1);
    ASSERT_NE(popupPanel(), nullptr);
    // The list is built behind it all the same.
    EXPECT_NE(girl(1), nullptr);
    EXPECT_NE(rankingButton(), nullptr);
    auto* message = dynamic_cast<Label*>(child(popupPanel(), LevelGate::kTagMessage));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), Util::formatText(clubText(14), {3, "びんぼう町人級"}));
    tap(path(popupPanel(), {LevelGate::kTagMenu})->getChildren()[0]);
    advance(1.0);
    EXPECT_EQ(popup(), nullptr);

    tapGirl(2);
    ASSERT_NE(popupPanel(), nullptr);
    // The same tap in an open shop gives a card with an enter button; here the level message takes
    // its place.
    EXPECT_EQ(cardButton(KyabaScene::kTagEnter), nullptr);
    EXPECT_NE(child(popupPanel(), LevelGate::kTagMessage), nullptr);
    EXPECT_EQ(Util::getKyabaManzokuLevel(2), -1);  // no row made
    tap(path(popupPanel(), {LevelGate::kTagMenu})->getChildren()[0]);
    advance(1.0);

    // Ranking and return work from the closed shop's list.
    tap(rankingButton());
    advance(0.5);
    ASSERT_NE(ranking(), nullptr);
    EXPECT_EQ(ranking()->shopNo(), 1);
    // The ranking was pushed on top of the club, so a pop leads back to the closed shop's list.
    Director::getInstance()->popScene();
    settle();
    ASSERT_NE(club(), nullptr);
    tap(returnButton());
    advance(0.5);
    settle();
    ASSERT_NE(club(), nullptr);
    EXPECT_EQ(club()->shop(), 0);
}

TEST_F(KyabaSceneTest, TheClosedShopTextNamesEachShopsLevelAndRankInBlueBrackets) {
    struct Case {
        int life, shop, needed;
        const char* rank;
    };
    // Each level is exactly one short of the shop's need: 2 for 3, 5 for 6 and 8 for 9.
    for (const Case& c : {Case{2, 1, 3, "びんぼう町人級"}, Case{5, 2, 6, "りっぱな商人級"}, Case{8, 3, 9, "りっぱな大名級"}}) {
        SCOPED_TRACE(c.shop);
        Util::setLevel(c.life);
        openClub();
        openList(c.shop);
        auto* message = dynamic_cast<Label*>(child(popupPanel(), LevelGate::kTagMessage));
        ASSERT_NE(message, nullptr);
        const std::string text = Util::formatText(clubText(14), {c.needed, c.rank});
        EXPECT_EQ(message->getString(), text);
        // The span counts characters, not bytes, to match the label's letter indexes; the Japanese
        // text takes several bytes per character.
        const std::vector<std::string> letters = Util::getOneChara(text);
        const TextSpan span = TextSpan::lastBracketed(letters);
        ASSERT_FALSE(span.empty());
        EXPECT_EQ(message->getTextColor(), Color4B(255, 0, 0, 255));
        EXPECT_NE(message->getLetter(span.first - 1)->getColor(), Color3B::BLUE);  // "[" stays red
        EXPECT_EQ(message->getLetter(span.first)->getColor(), Color3B::BLUE);
        EXPECT_EQ(message->getLetter(span.last)->getColor(), Color3B::BLUE);
        // Both ends of the span lie inside the brackets, so the next letter is the closing bracket
        // and must not be blue.
        EXPECT_NE(message->getLetter(span.last + 1)->getColor(), Color3B::BLUE);
    }
}

TEST_F(KyabaSceneTest, HeaderAndFooterStayAbovePopups) {
    Util::setLevel(2);
    openList(1);
    ASSERT_NE(popup(), nullptr);
    EXPECT_LT(board()->getLocalZOrder(), club()->getChildByTag(KyabaScene::kTagHeader)->getLocalZOrder());
    EXPECT_LT(board()->getLocalZOrder(), club()->getChildByTag(KyabaScene::kTagFooter)->getLocalZOrder());
    // The footer's casino button still answers.
    tapItemTagged(club()->getChildByTag(KyabaScene::kTagFooter), FooterMenuLayer::kTagCasinoButton);
    advance(1.0);
    settle();
    EXPECT_EQ(club(), nullptr);
}

TEST_F(KyabaSceneTest, RankingButtonHandsOverThePushesOnceAndAgainAfterThePop) {
    openList(1);
    Node* list = girl(1);
    tap(rankingButton());
    tap(rankingButton());  // during the pulse
    advance(0.5);
    ASSERT_NE(ranking(), nullptr);
    EXPECT_EQ(ranking()->shopNo(), 1);
    EXPECT_EQ(ranking()->rankingType(), 2);
    // The ranking has taken shop 1 and type 2, and the keys are back to 0. The default of -1 tells
    // a reset key from a missing one.
    EXPECT_EQ(intKey("kyaba_ranking_shop_no", -1), 0);
    EXPECT_EQ(intKey("kyaba_ranking_type", -1), 0);
    // One push only: a pop brings the list back as it was.
    Director::getInstance()->popScene();
    settle();
    ASSERT_NE(club(), nullptr);
    // The same node as before the push, so the list was kept and not rebuilt.
    EXPECT_EQ(girl(1), list);
    EXPECT_EQ(club()->shop(), 1);

    // The block on repeated taps must end with the pop, or the button would stay dead on the kept
    // list.
    tap(rankingButton());
    advance(0.5);
    ASSERT_NE(ranking(), nullptr);
}

TEST_F(KyabaSceneTest, ReturnBuildsAFreshClubMenuAtOnce) {
    openList(1);
    // Kept for comparing addresses only; the old scene may be gone by then, so it must not be used
    // otherwise.
    KyabaScene* before = club();
    tap(returnButton());
    advance(0.5);
    step();
    ASSERT_NE(club(), nullptr);
    EXPECT_NE(club(), before);
    EXPECT_NE(signboard(1), nullptr);
}
