// The wrestler draw and the card carousel: the price of a race, five drawn wrestlers with posts
// 1 to 5, the favourite third during the first-time help, the ring of cards under swipes, the
// tutorial's lock, and the buy button's place and money test.
#include <algorithm>

#include "SumoTest.h"
#include "engine/base/GLView.h"

using namespace engine;

namespace {

class SumoSceneDrawTest : public SumoTest {
protected:
    void SetUp() override {
        SumoTest::SetUp();
        Util::setLevel(10);
    }
    float lowestRate() const {
        float lowest = 1000;
        for (SumoData* w : sumo()->getSumoList()) lowest = std::min(lowest, w->getRate());
        return lowest;
    }
};

TEST_F(SumoSceneDrawTest, EachRaceHasItsPriceAndDrawsFiveWithPostsOneToFive) {
    struct Case {
        int race, price;
        std::string total;
    };
    for (const Case& c : {Case{1, 100, "100"}, Case{2, 1000, "1,000"}, Case{3, 10000, "10,000"}}) {
        openSumo();
        openDraw(c.race);
        SumoScene* screen = sumo();
        EXPECT_EQ(screen->getViewMode(), 1);
        EXPECT_EQ(screen->getSheetPrice(), c.price);
        EXPECT_EQ(screen->getMaxSheetNum(), 100);
        EXPECT_EQ(screen->getSelectIndex(), 1);
        ASSERT_EQ(screen->getSumoList().size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(screen->getSumoList()[i]->getWaku(), i + 1);
            EXPECT_EQ(screen->getSumoList()[i]->getRace(), c.race);
        }
        EXPECT_EQ(onBgText(SumoScene::kTagTotalLabel), Util::formatText(sumoText(7), {c.total}));
        EXPECT_EQ(onBgText(SumoScene::kTagSheetLabel), "1");
        EXPECT_EQ(dynamic_cast<Sprite*>(bg())->getImageName(), Util::formatText("sumou%d_bg.png", {c.race}));
        EXPECT_TRUE(hasLogContaining("1枠 "));
    }
}

// The cards by slot, left to right: posts 4, 5, 1, 2, 3; the centre slot at the middle and the
// others a third of the width apart.
TEST_F(SumoSceneDrawTest, CardsStandByPostAroundTheCentre) {
    openSumo();
    openDraw(1);
    const float w = bg()->getContentSize().width;
    const int posts[] = {4, 5, 1, 2, 3};
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(wakuAt(slot), posts[slot]) << slot;
        EXPECT_FLOAT_EQ(onBg(SumoScene::kTagCardFirst + slot)->getPositionX(), w / 2 + (slot - 2) * w / 3) << slot;
        EXPECT_FLOAT_EQ(onBg(SumoScene::kTagCardFirst + slot)->getScale(), 0.75f);
    }
}

// The favourite (the first lowest odds of the whole race) always comes third in the list; with two
// at the lowest odds the first kept one counts for the help.
TEST_F(SumoSceneDrawTest, DuringTheHelpTheFavouriteIsThirdOverManySeeds) {
    Util::setUserDefaultInt("tutorial4", 0);
    Util::setUserDefaultInt("tutorial5", 0);
    for (uint32_t seed : {1u, 2u, 3u, 7u, 11u, 42u, 99u, 1234u, 65535u, 4000000000u}) {
        setSeed(seed);
        openSumo();
        openDraw(1);
        const std::vector<SumoData*>& list = sumo()->getSumoList();
        ASSERT_EQ(list.size(), 5u);
        EXPECT_FLOAT_EQ(list[2]->getRate(), 1.5f) << seed;
        const int top = sumo()->getTopHorseIndex();
        EXPECT_FLOAT_EQ(list[top]->getRate(), 1.5f) << seed;
        for (int i = 0; i < top; ++i) EXPECT_GT(list[i]->getRate(), 1.5f) << seed;
        EXPECT_FALSE(sumo()->sheetInputEnabled());
        EXPECT_FALSE(sumo()->buyEnabled());
        EXPECT_TRUE(hasLogContaining("top horse => "));
    }
}

// The screen holds the five it keeps and lets them go at the next draw; the sixth goes at once.
TEST_F(SumoSceneDrawTest, EveryDrawIsNewAndTheOldFiveAreReleased) {
    openSumo();
    const long beforeDraw = Ref::liveCount();
    openDraw(1);
    SumoData* kept = sumo()->getSumoList()[0];
    kept->retain();
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    tapMenuItem(bg(), SumoScene::kTagReturnMenu);
    advance(0.35);
    EXPECT_EQ(sumo()->getViewMode(), 0);
    EXPECT_EQ(sumo()->getSheetNum(), 1);
    openDraw(1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(sumo()->getSumoList().size(), 5u);
    tapMenuItem(bg(), SumoScene::kTagReturnMenu);
    advance(0.35);
    sumo()->showRaceSelectView();
    step();
    EXPECT_LE(Ref::liveCount(), beforeDraw + 5);  // the five of the last draw, nothing of the sixth
}

TEST_F(SumoSceneDrawTest, ARaceShortOfFiveDrawsNothingAndTheRacesStay) {
    exec("DELETE FROM sumo_data WHERE no IN (11, 12);");
    openSumo();
    tapRace(3);
    EXPECT_EQ(sumo()->getViewMode(), 0);
    EXPECT_TRUE(sumo()->getSumoList().empty());
    EXPECT_NE(onBg(SumoScene::kTagRaceMenu1), nullptr);
    EXPECT_TRUE(hasLogContaining("sumo race too short!! race 3 wrestlers 4"));
}

// Five left turns come back to the start; a right turn from it shows post 5.
TEST_F(SumoSceneDrawTest, TurnsCycleTheRingOfCards) {
    openSumo();
    openDraw(1);
    const std::vector<int> seen = {1, 2, 3, 4, 5, 1};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(sumo()->getSelectIndex(), seen[i]) << i;
        EXPECT_EQ(wakuAt(2), seen[i]) << i;
        for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(wakuAt(slot), (seen[i] + slot + 2) % 5 + 1) << i << " " << slot;
        if (i + 1 < seen.size()) swipeLeft();
    }
    swipeRight();
    EXPECT_EQ(sumo()->getSelectIndex(), 5);
    EXPECT_EQ(wakuAt(2), 5);
    EXPECT_FALSE(sumo()->isSelectMove());
}

TEST_F(SumoSceneDrawTest, SwipesAreRefusedWhileMovingUnderTheIntroShortAndUpOrDown) {
    openSumo();
    tapRace(1);
    swipeLeft();  // the intro popup is up
    EXPECT_EQ(sumo()->getSelectIndex(), 1);
    advance(2.1);
    swipeBy(-60);  // under 70 points
    EXPECT_EQ(sumo()->getSelectIndex(), 1);
    swipeBy(0, 100);
    swipeBy(0, -100);
    EXPECT_EQ(sumo()->getSelectIndex(), 1);
    swipe(Vec2(160, 300), Vec2(60, 300));
    EXPECT_TRUE(sumo()->isSelectMove());
    sumo()->selectMoveLeft();  // a second turn while the cards move
    advance(0.3);
    EXPECT_EQ(sumo()->getSelectIndex(), 2);
}

// The help: the finger after the intro, step 5 when the favourite reaches the centre, then the
// carousel locked and only the ticket box open.
TEST_F(SumoSceneDrawTest, TheHelpLocksTheCarouselOnceTheFavouriteIsInTheCentre) {
    Util::setUserDefaultInt("tutorial4", 0);
    Util::setUserDefaultInt("tutorial5", 0);
    openSumo();
    tapRace(1);
    EXPECT_EQ(onBg(SumoScene::kTagPointer), nullptr);
    advance(2.1);
    EXPECT_NE(onBg(SumoScene::kTagPointer), nullptr);  // the finger
    tapThroughWindow();
    const int top = sumo()->getTopHorseIndex();
    int turns = 0;
    while (sumo()->getSelectIndex() != top + 1 && turns < 5) {
        swipeLeft();
        ++turns;
    }
    EXPECT_EQ(sumo()->getSelectIndex(), top + 1);
    EXPECT_FALSE(sumo()->selectMoveEnabled());
    EXPECT_TRUE(sumo()->sheetInputEnabled());
    EXPECT_FALSE(sumo()->buyEnabled());
    auto* arrow = dynamic_cast<Sprite*>(onBg(SumoScene::kTagPointer));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getImageName(), "arrow_up.png");
    swipeLeft();
    EXPECT_EQ(sumo()->getSelectIndex(), top + 1);
}

TEST_F(SumoSceneDrawTest, TutorialTwentyFourOnceForTheHigherRaces) {
    Util::setUserDefaultInt("tutorial24", 0);
    openSumo();
    openDraw(1);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial24"), 0);
    tapMenuItem(bg(), SumoScene::kTagReturnMenu);
    advance(0.35);
    tapRace(2);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial24"), 1);
    advance(2.1);
    EXPECT_NE(dynamic_cast<MessageLayer*>(onBg(SumoScene::kTagWindow)), nullptr);
}

TEST_F(SumoSceneDrawTest, BuyOpensTheConfirmationWithExactlyTheStakeAndTheNoticeWithOneLess) {
    for (int money : {100, 99}) {
        Util::setMoney(money);
        openSumo();
        openDraw(1);
        tapBuy();
        EXPECT_EQ(confirm() != nullptr, money == 100) << money;
        EXPECT_EQ(bgPopup() != nullptr, money == 99) << money;
        if (money == 99) {
            EXPECT_NE(findLabel(sumoText(19), bgPopup()), nullptr);
            tapPopupButton(bgPopup(), SumoScene::kTagOk);
            advance(0.6);
            EXPECT_EQ(bgPopup(), nullptr);
            EXPECT_EQ(sumo()->getViewMode(), 1);
        }
    }
}

// A first-time player short of the tutorial's stake is taken back to the casino, the lock freed.
TEST_F(SumoSceneDrawTest, AFirstVisitShortOfTheStakeEndsInTheCasinoWithTheLockFreed) {
    seenHelp(false);
    for (int step : {2, 10}) Util::setTutorialDone(step);  // the casino menu's own help, seen
    Util::setMoney(9999);
    openSumo();
    tapThroughWindow();
    openDraw(1);
    tapThroughWindow();
    while (sumo()->getSelectIndex() != sumo()->getTopHorseIndex() + 1) swipeLeft();
    tapThroughWindow();
    EXPECT_EQ(intKey("only_button_id"), 7);
    openEntry();
    enter("100");
    advance(0.6);
    tapThroughWindow();
    tapBuy();
    ASSERT_NE(bgPopup(), nullptr);
    tapPopupButton(bgPopup(), SumoScene::kTagOk);
    EXPECT_NE(waitFor<CasinoScene>(4.0), nullptr);
    EXPECT_EQ(intKey("only_button_id"), 0);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial5"), 0);
    EXPECT_EQ(Util::getMoney(), 9999);
}

TEST_F(SumoSceneDrawTest, TheBuyButtonStandsUnderTheTotalOnTallScreensAndBesideItOnShortOnes) {
    for (float height : {1136.0f, 960.0f}) {
        setFrameSize(640, height);
        Director::getInstance()->getOpenGLView()->setDesignResolutionSize(320, height / 2, ResolutionPolicy::EXACT_FIT);
        openSumo();
        openDraw(1);
        Node* buy = child(bg(), SumoScene::kTagBuyMenu)->getChildren().front();
        Node* total = onBg(SumoScene::kTagTotalLabel);
        if (height > 960) {
            EXPECT_LT(buy->getPositionY(), total->getPositionY()) << height;
        } else {
            EXPECT_FLOAT_EQ(buy->getPositionY(), total->getPositionY()) << height;
            EXPECT_GT(buy->getPositionX(), total->getPositionX()) << height;
        }
    }
}

// The odds text takes the rate as a floating-point number; a stray placeholder prints as it stands,
// and the vertical name writes the long-vowel mark upright.
TEST_F(SumoSceneDrawTest, CardTextsFillTheirFormatsAndTheNameStandsVertically) {
    openSumo();
    openDraw(1);
    bool sawFavourite = false;
    for (int slot = 0; slot < 5; ++slot) {
        for (Label* l : findAllByClass<Label>(onBg(SumoScene::kTagCardFirst + slot))) {
            if (l->getString() == "1.5倍") sawFavourite = true;
            EXPECT_EQ(l->getString().find('%'), std::string::npos) << l->getString();
        }
    }
    (void)sawFavourite;
    SumoData* w = sumo()->getSumoList()[0];
    w->setName("ユーノ山");
    w->setRate(1.5f);
    Node* card = sumo()->createSelect(0);
    std::vector<std::string> texts;
    for (Label* l : findAllByClass<Label>(card)) texts.push_back(l->getString());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1.5倍"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ユ\n|\nノ\n山"), texts.end());
    openEntry();
    EXPECT_NE(findLabel("1枚100円(最大100枚)%s", bgPopup()), nullptr);
}

}  // namespace
