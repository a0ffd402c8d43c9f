#include "CasinoTest.h"

#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "shell/parts/HelpPages.h"

using namespace engine;

namespace {

// The letters of the label in blue, as a string of 0 (other) and 1 (blue).
std::string blueLetters(Label* label) {
    std::string marks;
    for (int i = 0; i < label->getStringLength(); ++i) {
        Sprite* letter = label->getLetter(i);
        marks += letter && letter->getColor() == Color3B::BLUE ? '1' : '0';
    }
    return marks;
}

std::string frameOf(Node* n) {
    auto* sprite = dynamic_cast<Sprite*>(n);
    return sprite ? sprite->getImageName() : "<none>";
}

}  // namespace

// A locked floor's gate names the level it opens at and its rank, red with the rank in blue;
// OK keeps the floor choice.
TEST_F(ChouhanTest, FloorGateNamesTheLevelAndItsRank) {
    struct Case {
        int level, floor;
        std::string text, rank;
    };
    for (const Case& c : {Case{5, 2, "Opens at level 6 (りっぱな商人級)", "りっぱな商人級"},
                          Case{8, 3, "Opens at level 9 (りっぱな大名級)", "りっぱな大名級"}}) {
        SCOPED_TRACE(c.level);
        Util::setLevel(c.level);
        ChouhanScene* s = openTable();
        enter(c.floor);
        ASSERT_NE(popupPanel(), nullptr);
        auto* label = findLabel(c.text, popupPanel());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getTextColor(), Color4B(255, 0, 0, 255));
        const std::string marks = blueLetters(label);
        const int before = Util::strlen_utf8("Opens at level 9 (");
        EXPECT_EQ(marks, std::string(before, '0') + std::string(7, '1') + "0");
        tap(findByClass<MenuItem>(popupPanel()));
        advance(0.6);
        EXPECT_EQ(popupPanel(), nullptr);
        EXPECT_EQ(s->floor(), 0);
        EXPECT_NE(child(bg(), ChouhanScene::kTagFloorMenu + 1), nullptr);
    }
}

// Help: page 1 without back, next to page 2 without next, back to page 1, in one popup.
TEST_F(ChouhanTest, HelpTurnsItsTwoPagesInOnePopup) {
    openTable();
    enter(1);
    ok();
    tap(child(bg(), ChouhanScene::kTagHelp)->getChildren().front());
    advance(0.6);
    auto* help = dynamic_cast<HelpPages*>(child(bg(), ChouhanScene::kTagHelpModal));
    ASSERT_NE(help, nullptr);
    Node* panel = help->panel();
    EXPECT_EQ(panel->getTag(), ChouhanScene::kTagHelpPanel);
    EXPECT_EQ(labelText(panel, HelpPages::kTagTitle), chouhanText(31));
    EXPECT_EQ(labelText(panel, HelpPages::kTagBody), chouhanText(32));
    Node* turns = child(panel, HelpPages::kTagTurns);
    EXPECT_FALSE(child(turns, HelpPages::kTagBack)->isVisible());
    tap(child(turns, HelpPages::kTagNext));
    step();
    EXPECT_EQ(labelText(panel, HelpPages::kTagBody), chouhanText(33));
    turns = child(panel, HelpPages::kTagTurns);
    EXPECT_FALSE(child(turns, HelpPages::kTagNext)->isVisible());
    tap(child(turns, HelpPages::kTagBack));
    step();
    EXPECT_EQ(labelText(panel, HelpPages::kTagBody), chouhanText(32));
    EXPECT_EQ(child(bg(), ChouhanScene::kTagHelpModal), help);
    EXPECT_EQ(help->panel(), panel);
    table()->showHelp(2);
    EXPECT_EQ(labelText(panel, HelpPages::kTagBody), chouhanText(33));
    tapItemTagged(panel, HelpPages::kTagClose);
    advance(0.6);
    EXPECT_EQ(child(bg(), ChouhanScene::kTagHelpModal), nullptr);
}

// History: the ten invented entries at the first deal, newest on top as 10, in a scroll view at
// its top; after one roll eleven rows with the roll's outcome on top as 11.
TEST_F(ChouhanTest, HistoryListsEveryEntryNewestFirst) {
    std::vector<int> draws;
    const int rolls[10][2] = {{1, 1}, {1, 2}, {2, 4}, {6, 6}, {3, 4}, {5, 1}, {2, 2}, {6, 1}, {4, 4}, {3, 5}};
    for (auto& r : rolls) draws.insert(draws.end(), {r[0], 6, r[1]});
    dice(draws);
    ChouhanScene* s = toFirstCall();
    auto rows = [this]() {
        std::vector<std::pair<float, std::string>> found;
        Node* view = child(popupPanel(), ChouhanScene::kTagHistoryView);
        auto* scroll = dynamic_cast<ScrollView*>(view);
        if (!scroll) return std::vector<std::string>{};
        for (Node* n : scroll->getContainer()->getChildren())
            if (auto* l = dynamic_cast<Label*>(n)) found.push_back({-l->getPositionY() + l->getPositionX() / 1000, l->getString()});
        std::sort(found.begin(), found.end());
        std::vector<std::string> texts;
        for (auto& f : found) texts.push_back(f.second);
        return texts;
    };
    auto open = [this] {
        tap(child(bg(), ChouhanScene::kTagHistory)->getChildren().front());
        advance(0.6);
        ASSERT_NE(popupPanel(), nullptr);
    };
    open();
    std::vector<std::string> first = rows();
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first[0], "Game 10");
    EXPECT_EQ(first[1], "Cho");       // 3 + 5
    EXPECT_EQ(first[3], "Doubles");   // 4 4
    EXPECT_EQ(first[5], "Han");       // 6 1
    EXPECT_EQ(first[18], "Game 1");
    EXPECT_EQ(first[19], "Doubles");  // 1 1
    auto* scroll = dynamic_cast<ScrollView*>(child(popupPanel(), ChouhanScene::kTagHistoryView));
    EXPECT_FALSE(scroll->isBounceable());
    EXPECT_EQ(scroll->getContentOffset(), scroll->minContainerOffset());  // at the top
    tap(findTagged(child(popupPanel(), ChouhanScene::kTagButtons), ChouhanScene::kTagAccept));
    advance(0.6);
    EXPECT_EQ(popupPanel(), nullptr);
    EXPECT_EQ(s->gameState(), 2);

    dice({1, 1, 2});
    call(ChouhanScene::kHan);
    again();
    open();
    std::vector<std::string> second = rows();
    ASSERT_EQ(second.size(), 22u);
    EXPECT_EQ(second[0], "Game 11");
    EXPECT_EQ(second[1], "Han");
    EXPECT_EQ(second[2], "Game 10");
}

// The free retry of a lost deal while item 201 is active: accepted, the table slides away and
// back and deals again with no charge and the deal count unchanged, and its loss is not offered
// again; declined, the ordinary lost result.
TEST_F(ChouhanTest, FreeRetryOnANormalFloor) {
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "declined");
        Util::setMoney(50000);
        Util::setUserItem(201, 1);
        ChouhanScene* s = toFirstCall();
        useItem(201);
        dice({1, 1, 2});
        call(ChouhanScene::kCho);
        ASSERT_NE(screenPanel(), nullptr);
        EXPECT_NE(findLabel(chouhanText(51), screenPanel()), nullptr);
        EXPECT_EQ(popupPanel(), nullptr);
        EXPECT_EQ(Util::getMoney(), 49900);
        const Vec2 home = bg()->getPosition();
        if (!accept) {
            tapScreenButton(ChouhanScene::kTagDecline);
            advance(0.6);
            EXPECT_EQ(screenPopup(), nullptr);
            EXPECT_NE(child(popupPanel(), ChouhanScene::kTagChoices), nullptr);  // the lost result
            EXPECT_NE(findLabel(chouhanText(4), popupPanel()), nullptr);
            continue;
        }
        tapScreenButton(ChouhanScene::kTagAccept);
        tapScreenButton(ChouhanScene::kTagAccept);
        advance(0.6 + 0.4);
        EXPECT_GT(bg()->getPositionY(), home.y + 100);  // away above the view
        advance(0.7);
        EXPECT_EQ(s->visit().playCount(), 1);
        EXPECT_EQ(Util::getMoney(), 49900);  // not charged again
        advance(0.6);
        EXPECT_EQ(bg()->getPosition(), home);
        toCall();
        dice({1, 1, 2});
        call(ChouhanScene::kCho);
        EXPECT_EQ(screenPopup(), nullptr);
        EXPECT_NE(child(popupPanel(), ChouhanScene::kTagChoices), nullptr);
        EXPECT_EQ(s->visit().playCount(), 1);
        EXPECT_EQ(Util::getMoney(), 49900);
    }
}

// On the boss floor the retry comes once a match: declined, the boss scores; accepted, the start
// button again; and the faces change after each deal, "_2" the winner and "_3" the loser.
TEST_F(ChouhanTest, FreeRetryOnceABossMatchAndTheFacesAfterEachDeal) {
    Util::setUserItem(201, 1);
    setBoss(1, 4, 2);
    ChouhanScene* s = openTable();
    EXPECT_EQ(frameOf(child(bg(), ChouhanScene::kTagPlayerFace)), "wipe_oyaji3_1.png");
    EXPECT_EQ(frameOf(child(bg(), ChouhanScene::kTagBossFace)), "wipe_boss1_1.png");
    tap(child(bg(), ChouhanScene::kTagStartMenu)->getChildren().front());
    toCall();
    useItem(201);
    dice({1, 1, 2});
    call(ChouhanScene::kCho);  // lost: the offer
    EXPECT_EQ(frameOf(child(bg(), ChouhanScene::kTagPlayerFace)), "wipe_oyaji3_3.png");
    EXPECT_EQ(frameOf(child(bg(), ChouhanScene::kTagBossFace)), "wipe_boss1_2.png");
    ASSERT_NE(screenPanel(), nullptr);
    tapScreenButton(ChouhanScene::kTagAccept);
    advance(0.6 + 1.0 + 0.6);
    EXPECT_NE(child(bg(), ChouhanScene::kTagStartMenu), nullptr);
    EXPECT_EQ(s->visit().playCount(), 0);
    tap(child(bg(), ChouhanScene::kTagStartMenu)->getChildren().front());
    toCall();
    dice({1, 1, 2});
    call(ChouhanScene::kCho);  // lost again: no second offer, the boss's point
    EXPECT_EQ(screenPopup(), nullptr);
    BossBattleInfo* record = Util::getBossBattleInfo();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getBossWin(), 1);
    EXPECT_EQ(record->getPlayerWin(), 0);
    record->release();

    advance(2.0);  // the next boss deal's build
    tap(child(bg(), ChouhanScene::kTagStartMenu)->getChildren().front());
    toCall();
    dice({1, 1, 2});
    call(ChouhanScene::kHan);  // won: the faces the other way about
    EXPECT_EQ(frameOf(child(bg(), ChouhanScene::kTagPlayerFace)), "wipe_oyaji3_2.png");
    EXPECT_EQ(frameOf(child(bg(), ChouhanScene::kTagBossFace)), "wipe_boss1_3.png");
}

// Declined on the boss floor: the boss's point at once.
TEST_F(ChouhanTest, FreeRetryDeclinedOnTheBossFloorScoresTheBoss) {
    Util::setUserItem(201, 1);
    setBoss(1, 4, 2);
    openTable();
    tap(child(bg(), ChouhanScene::kTagStartMenu)->getChildren().front());
    toCall();
    useItem(201);
    dice({1, 1, 2});
    call(ChouhanScene::kCho);
    ASSERT_NE(screenPanel(), nullptr);
    tapScreenButton(ChouhanScene::kTagDecline);
    advance(0.6);
    BossBattleInfo* record = Util::getBossBattleInfo();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getBossWin(), 1);
    record->release();
}
