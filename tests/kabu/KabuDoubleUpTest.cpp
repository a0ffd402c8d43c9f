// The double-up high/low game played through taps with scripted draws: a run from a won deal to
// the cap with its titles, tilted redraws, capture after every card and the fifth game's cut-in;
// the first double-up ever that cannot be lost; the cut-ins and result delays of games 5 to 25.
#include <cstdio>

#include "KabuTest.h"
#include "engine/platform/FileUtils.h"
#include "shell/parts/SharePost.h"

using namespace engine;

namespace {

const Color3B kRed(255, 0, 0);

// The tilt's redraws of a right card for a game of the run, as the floor's rows give them.
int redrawsFor(int floor, int count) {
    if (floor == 3) return count > 11 ? 10 : count > 9 ? 7 : count > 7 ? 5 : count > 4 ? 4 : count > 2 ? 3 : 0;
    if (floor == 2) return count > 11 ? 10 : count > 9 ? 8 : count > 7 ? 5 : count > 4 ? 3 : 0;
    return count > 11 ? 6 : count > 9 ? 4 : count > 7 ? 2 : 0;
}

// A right 8 against a base of 5, offered until the tilt takes it, then the suit.
std::vector<int> rightEight(int floor, int count, int suit = 2) {
    std::vector<int> draws(static_cast<size_t>(redrawsFor(floor, count) + 1), 8);
    draws.push_back(suit);
    return draws;
}

}  // namespace

class KabuDoubleUpTest : public KabuTest {
protected:
    // Floor 2 open, no episode due unless a test asks.
    void SetUp() override {
        KabuTest::SetUp();
        Util::setLevel(6);
        setKey("episode_count", 1);
    }
    // The run's title on the table: the label holding text.
    Label* title(const std::string& text) const { return findLabel(text, table()); }
    static void expectRed(Label* label, const std::string& part) {
        ASSERT_NE(label, nullptr);
        const size_t at = label->getString().find(part);
        ASSERT_NE(at, std::string::npos) << part;
        for (size_t i = at; i < at + part.size(); ++i) {
            EXPECT_EQ(label->getLetter(static_cast<int>(i))->getColor(), kRed) << i;
        }
        if (at > 0) {
            EXPECT_NE(label->getLetter(static_cast<int>(at - 1))->getColor(), kRed);
        }
    }
    // The cut-in on the table (z 11), or null.
    Node* cutIn() const {
        for (Node* child : table()->getChildren())
            if (child->getLocalZOrder() == KabuScene::kZCutIn) return child;
        return nullptr;
    }
    static bool captured() { return FileUtils::getInstance()->isFileExist(SharePost::capturePath()); }
};

TEST_F(KabuDoubleUpTest, ARunFromTheThirdFloorEndsAtTheCapWithoutAnOffer) {
    Util::setLevel(9);
    Util::setMoney(1000000);
    openKabu();
    enterFloor(3);
    scriptRand({5, 1, 7, 2});
    tapStake(KabuScene::kTagStake2);
    openingDeal();
    chooseLine(1);
    scriptRand({4, 1});
    tapStart();
    advance(0.6);
    scriptRand({1, 2, 5, 2, 3, 3});
    tapAction(KabuScene::kTagStand);
    advance(5.0);
    ASSERT_TRUE(panelSays("Double up for 40man?"));

    int amount = 400000;
    for (int count = 1; count <= 9; ++count, amount *= 2) {
        SCOPED_TRACE(::testing::Message() << "game " << count);
        const std::string money = Util::formatNumber(amount / 10000) + "man";
        // The first game's base comes from floor 3's high branch.
        takeDoubleUp(count == 1 ? std::vector<int>{2, 1, 1, 6} : std::vector<int>{5, 1, 2});
        ASSERT_EQ(kabu()->gameState(), 5);
        EXPECT_EQ(kabu()->doubleUpCount(), count);
        EXPECT_EQ(kabu()->doubleUpBet(), amount);
        EXPECT_EQ(kabu()->doubleUpBaseCard(), count == 1 ? 6 : 5);
        EXPECT_EQ(table()->getChildByTag(KabuScene::kTagActions), nullptr);  // the deal's table is gone
        if (count == 1) expectRed(title("Double up for " + money), money);
        if (count == 2) {
            Label* label = title("Won 1 in a row: now for " + money);
            expectRed(label, "1");
            expectRed(label, money);
        }

        std::remove(SharePost::capturePath().c_str());
        guess(true, rightEight(3, count));
        EXPECT_FALSE(table()->getChildByTag(KabuScene::kTagLow)->isVisible());
        advance(0.3);
        EXPECT_FALSE(captured());
        advance(0.25);
        EXPECT_TRUE(captured());  // rewritten after the card has turned, before the result
        EXPECT_EQ(scriptedRandLeft(), 0u);
        EXPECT_EQ(frameOf(cutIn()), count == 5 ? "hl_cutin1.png" : "");
        EXPECT_EQ(popup(), nullptr);
        advance(0.25);
        if (count == 5) {
            EXPECT_EQ(popup(), nullptr);
            advance(0.5);
        }
        ASSERT_NE(popup(), nullptr);
        advance(0.6);
        EXPECT_TRUE(panelSays("You won " + money + "!"));
        if (count < 9) {
            EXPECT_TRUE(panelSays("Double up for " + Util::formatNumber(2 * amount / 10000) + "man?"));
            EXPECT_EQ(Util::getMoney(), 900000);
        }
    }
    // 102,400,000 right: paid at once as a stopped run, with its share.
    EXPECT_EQ(findTagged(panel(), KabuScene::kTagDoubleUp), nullptr);
    EXPECT_NE(findTagged(panel(), KabuScene::kTagShare), nullptr);
    EXPECT_TRUE(panelSays("You won 10,240man!"));
    EXPECT_EQ(Util::getMoney(), 900000 + 102400000);
}

TEST_F(KabuDoubleUpTest, TheFirstDoubleUpEverCannotBeLost) {
    Util::setUserDefaultInt("tutorial39", 0);
    winDeal(2);
    scriptRand({9, 1});
    tapItemTagged(panel(), KabuScene::kTagDoubleUp);
    advance(0.6);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial39"), 1);
    EXPECT_TRUE(kabu()->isNoLose());
    EXPECT_EQ(table()->getChildByTag(KabuScene::kTagTutorial), nullptr);
    advance(0.8);
    EXPECT_NE(table()->getChildByTag(KabuScene::kTagTutorial), nullptr);
    advance(1.0);
    ASSERT_EQ(kabu()->gameState(), 5);
    table()->removeChildByTag(KabuScene::kTagTutorial);
    // High on a 9: the wrong cards and the base are drawn again until the 10.
    guess(true, {3, 9, 4, 9, 10, 2});
    advance(0.9);
    EXPECT_EQ(scriptedRandLeft(), 0u);
    EXPECT_EQ(frameOf(table()->getChildByTag(KabuScene::kTagDoubleUpCard)), "kabu_card10_2.png");
    advance(0.6);
    EXPECT_TRUE(panelSays("You won 3man!"));
    // The next game of the run is an ordinary one.
    takeDoubleUp({5, 1});
    EXPECT_FALSE(kabu()->isNoLose());
    guess(false, {8, 3});
    advance(0.9);
    EXPECT_TRUE(panelSays("You lost"));
}

// Games 5, 10, 15, 20 and 25 of a run celebrate a right guess and show the result after 1.25 s
// instead of 0.75 s; the other games have no cut-in.
TEST_F(KabuDoubleUpTest, EveryFifthRightGuessHasItsCutIn) {
    openKabu();
    enterFloor(1);
    for (int count = 1; count <= 25; ++count) {
        SCOPED_TRACE(::testing::Message() << "game " << count);
        scriptRand({5, 1});
        kabu()->showDoubleUpChance(1000);
        advance(1.8);
        ASSERT_EQ(kabu()->gameState(), 5);
        guess(true, rightEight(1, count));
        advance(0.6);
        const std::string picture = count % 5 ? "" : count == 5 ? "hl_cutin1.png" : count == 10 ? "hl_cutin2.png"
                                                 : count == 15 ? "hl_cutin3.png" : "hl_cutin4.png";
        EXPECT_EQ(frameOf(cutIn()), picture);
        advance(0.2);
        EXPECT_EQ(popup() != nullptr, picture.empty());
        advance(0.5);
        ASSERT_NE(popup(), nullptr);
    }
}
