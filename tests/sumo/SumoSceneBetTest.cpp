// The ticket entry, the bet confirmation with its items, and the bet into the bout: the entry's
// checks in their order, the first-time rule of 100 tickets, the item row and the free item, and
// a bet that is written only in the step that makes the bout.
#include "SumoTest.h"
#include "engine/ui/EditBox.h"

using namespace engine;

namespace {

class SumoSceneBetTest : public SumoTest {
protected:
    void SetUp() override {
        SumoTest::SetUp();
        Util::setLevel(10);
        exec("UPDATE sumo_data SET level = 5 WHERE race = 1;");  // every race-1 wrestler at odds 1.5
    }
    // Race 1's selection with the entry open.
    void openEntryOn(int race = 1) {
        openSumo();
        openDraw(race);
        openEntry();
        ASSERT_NE(bgPopup(), nullptr);
    }
    SumoData* chosen() const { return sumo()->getSumoList()[sumo()->getSelectIndex() - 1]; }
    std::string onConfirm(int tag) const { return labelText(panelOf(confirm()), tag); }
    void tapItem(int itemNo) {
        Node* row = child(panelOf(confirm()), SumoScene::kTagItemMenu);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->getChildByTag(itemNo), nullptr) << itemNo;
        tap(row->getChildByTag(itemNo));
        step();
    }
    std::string itemPanelText() const {
        std::string out;
        for (Label* l : findAllByClass<Label>(child(panelOf(confirm()), SumoScene::kTagItemPanel))) out += l->getString() + "|";
        return out;
    }
};

TEST_F(SumoSceneBetTest, TheEntryOpensWithTheCountItsPromptAndTheKeyboard) {
    openEntryOn(2);
    EditBox* box = entryBox();
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->getText(), "1");
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(box->getMaxLength(), 3);
    EXPECT_EQ(box->getInputMode(), EditBox::InputMode::NUMERIC);
    EXPECT_EQ(box->getReturnType(), EditBox::KeyboardReturnType::DONE);
    EXPECT_EQ(box->getDelegate(), sumo());
    EXPECT_NE(findLabel(Util::formatText(sumoText(8), {1000, 100}), bgPopup()), nullptr);
    box->typeText("5");  // the notifications do nothing: only OK reads the box
    EXPECT_EQ(sumo()->getSheetNum(), 1);
}

// The checks in their order; an accepted entry shows the trimmed text as typed.
TEST_F(SumoSceneBetTest, EntryChecksAsOneTable) {
    struct Case {
        std::string typed;
        int error;  // 0: accepted
        int count;
        std::string shown;
        bool tutorial = false;
    };
    const Case cases[] = {
        {"", 9, 0, ""},
        {" 7 ", 0, 7, "7"},
        {"007", 0, 7, "007"},
        {"0", 9, 0, ""},
        {"1 2", 0, 1, "1 2"},
        {"101", 11, 0, ""},
        {"   ", 9, 0, ""},
        {"123456", 10, 0, ""},
        {"12a", 9, 0, ""},
        {"50", 12, 0, "", true},
        {"100", 0, 100, "100", true},
    };
    for (const Case& c : cases) {
        Util::setUserDefaultInt("tutorial5", c.tutorial ? 0 : 1);
        Util::setUserDefaultInt("tutorial6", 1);
        openEntryOn();
        enter(c.typed);
        if (c.error) {
            EXPECT_EQ(entryError(), sumoText(c.error)) << "[" << c.typed << "]";
            EXPECT_NE(bgPopup(), nullptr) << "[" << c.typed << "]";
            EXPECT_EQ(sumo()->getSheetNum(), 1);
            continue;
        }
        EXPECT_EQ(sumo()->getSheetNum(), c.count) << "[" << c.typed << "]";
        EXPECT_EQ(onBgText(SumoScene::kTagSheetLabel), c.shown);
        EXPECT_EQ(onBgText(SumoScene::kTagTotalLabel),
                  Util::formatText(sumoText(7), {Util::formatNumber(c.count * 100)}));
        advance(0.6);
        EXPECT_EQ(bgPopup(), nullptr) << "[" << c.typed << "]";
    }
}

TEST_F(SumoSceneBetTest, AnErrorIsClearedAtTheNextPressAndCancelKeepsTheCount) {
    openEntryOn();
    enter("0");
    EXPECT_EQ(entryError(), sumoText(9));
    enter("101");
    EXPECT_EQ(entryError(), sumoText(11));
    tapEntryButton(EntryPopup::kTagCancel);
    advance(0.6);
    EXPECT_EQ(bgPopup(), nullptr);
    EXPECT_EQ(sumo()->getSheetNum(), 1);
    EXPECT_EQ(onBgText(SumoScene::kTagSheetLabel), "1");
}

// Under the first-time help: cancel is dead, and an accepted 100 leaves only the buy button.
TEST_F(SumoSceneBetTest, UnderTheHelpCancelIsDeadAndAnAcceptedEntryLeavesOnlyBuy) {
    Util::setUserDefaultInt("tutorial5", 0);
    Util::setUserDefaultInt("tutorial6", 0);
    openEntryOn();
    tapEntryButton(EntryPopup::kTagCancel);
    advance(0.6);
    EXPECT_NE(bgPopup(), nullptr);
    enter("100");
    advance(0.6);
    EXPECT_EQ(bgPopup(), nullptr);
    EXPECT_FALSE(sumo()->selectMoveEnabled());
    EXPECT_FALSE(sumo()->sheetInputEnabled());
    EXPECT_TRUE(sumo()->buyEnabled());
    auto* arrow = dynamic_cast<Sprite*>(onBg(SumoScene::kTagPointer));
    ASSERT_NE(arrow, nullptr);
    EXPECT_FLOAT_EQ(arrow->getRotation(), 180);
    EXPECT_GT(arrow->getPositionY(), child(bg(), SumoScene::kTagBuyMenu)->getChildren().front()->getPositionY());
    EXPECT_NE(dynamic_cast<MessageLayer*>(onBg(SumoScene::kTagWindow)), nullptr);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial6"), 0);
    tapThroughWindow();
    openEntry();
    EXPECT_EQ(bgPopup(), nullptr);  // the ticket box is shut
}

TEST_F(SumoSceneBetTest, TheConfirmationShowsTheBetOverTheBars) {
    openEntryOn();
    enter("3");
    advance(0.6);
    tapBuy();
    Popup* popup = confirm();
    ASSERT_NE(popup, nullptr);
    EXPECT_GT(popup->getLocalZOrder(), sumo()->getChildByTag(SumoScene::kTagHeaderBar)->getLocalZOrder());
    EXPECT_EQ(onConfirm(SumoScene::kTagWrestlerLine), "[" + chosen()->getName() + "]");
    EXPECT_EQ(onConfirm(SumoScene::kTagOddsLine), "1.5倍");
    EXPECT_EQ(onConfirm(SumoScene::kTagStakeLine), Util::formatText(sumoText(16), {3, "300"}));
    EXPECT_EQ(onConfirm(SumoScene::kTagQuestion), sumoText(17));
    EXPECT_EQ(child(panelOf(popup), SumoScene::kTagItemMenu), nullptr);
    EXPECT_EQ(itemPanelText(), sumoText(15) + "|");
}

// The free item after the first bout: once, and before the row is built.
TEST_F(SumoSceneBetTest, TheGiftComesOnceAfterTheFirstBoutAndNotOnTheFirstBet) {
    Util::setUserDefaultInt("tutorial22", 0);
    Util::setUserDefaultInt("tutorial7", 0);
    openSumo();
    sumo()->showRaceSelectView();
    openDraw(1);
    tapBuy();
    EXPECT_EQ(Util::getUserItemNum(103), 0);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial22"), 0);

    Util::setUserDefaultInt("tutorial7", 1);
    for (int visit = 0; visit < 2; ++visit) {
        openSumo();
        openDraw(1);
        tapBuy();
        ASSERT_NE(confirm(), nullptr);
        Node* row = child(panelOf(confirm()), SumoScene::kTagItemMenu);
        ASSERT_NE(row, nullptr) << visit;
        EXPECT_NE(row->getChildByTag(103), nullptr);
        EXPECT_EQ(Util::getUserItemNum(103), 1) << visit;
        EXPECT_EQ(Util::getUserDefaultInt("tutorial22"), 1);
        EXPECT_EQ(Util::getUserDefaultInt("tutorial23"), 1);
        EXPECT_EQ(sumo()->getChildByTag(SumoScene::kTagTutorial) != nullptr, false);
        advance(0.8);
        EXPECT_EQ(sumo()->getChildByTag(SumoScene::kTagTutorial) != nullptr, visit == 0) << visit;
    }
}

// One item at most; item 4 doubles the odds in red; cancel leaves none in use.
TEST_F(SumoSceneBetTest, ItemTogglesKeepOneAtMostAndCancelClearsIt) {
    for (int item : {4, 101, 102, 103}) Util::setUserItem(item, 1);
    openSumo();
    openDraw(1);
    tapBuy();
    Node* row = child(panelOf(confirm()), SumoScene::kTagItemMenu);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getChildrenCount(), 4u);
    EXPECT_EQ(itemPanelText(), sumoText(2) + "|");

    tapItem(4);
    EXPECT_EQ(Util::getCurrentUseItemNo(), 4);
    EXPECT_EQ(onConfirm(SumoScene::kTagOddsLine), "3.0倍");
    auto* odds = dynamic_cast<Label*>(child(panelOf(confirm()), SumoScene::kTagOddsLine));
    EXPECT_EQ(odds->getTextColor(), Color4B(255, 0, 0, 255));
    EXPECT_EQ(itemPanelText(), "ばんづけ|オッズ2倍|");
    EXPECT_GT(row->getChildByTag(4)->getNumberOfRunningActions(), 0u);

    tapItem(101);
    EXPECT_EQ(Util::getCurrentUseItemNo(), 101);
    EXPECT_EQ(onConfirm(SumoScene::kTagOddsLine), "1.5倍");
    EXPECT_EQ(odds->getTextColor(), Color4B(0, 0, 255, 255));
    EXPECT_EQ(row->getChildByTag(4)->getNumberOfRunningActions(), 0u);

    tapItem(101);
    EXPECT_EQ(Util::getCurrentUseItemNo(), 0);
    EXPECT_EQ(itemPanelText(), sumoText(2) + "|");

    tapItem(102);
    tapPopupButton(confirm(), SumoScene::kTagCancel);
    advance(0.6);
    EXPECT_EQ(confirm(), nullptr);
    EXPECT_EQ(Util::getCurrentUseItemNo(), 0);
}

// OK: the wait shows text 18; only at its end the action, the stake and the hand-over, then the
// bout; a second tap changes nothing.
TEST_F(SumoSceneBetTest, OkBetsOnceAndTheBoutComesAtThreeSecondsWithItsKeys) {
    Util::setUserItem(4, 1);
    openEntryOn(2);
    enter("5");
    advance(0.6);
    tapBuy();
    tapItem(4);
    const int no = chosen()->getNo();
    const Vec2 okAt = centerOf(child(child(panelOf(confirm()), SumoScene::kTagConfirmMenu), SumoScene::kTagOk));
    tap(okAt);
    step();
    tap(okAt);  // a double tap: the panel holds only the wait line by now
    step();
    EXPECT_EQ(onConfirm(SumoScene::kTagPlaced), sumoText(18));
    advance(2.9);
    EXPECT_EQ(Util::getMoney(), 50000);
    EXPECT_EQ(Util::getActionCount(), 0);
    EXPECT_EQ(intKey("selected_sumo_no"), 0);
    advance(0.2);
    EXPECT_EQ(Util::getMoney(), 45000);
    EXPECT_EQ(Util::getActionCount(), 1);
    auto* bout = waitFor<SumoBattleScene>(3.0);
    ASSERT_NE(bout, nullptr);
    EXPECT_EQ(bout->getSelectedSumoNo(), no);
    EXPECT_EQ(bout->getRaceNo(), 2);
    EXPECT_EQ(bout->getSheetNum(), 5);
    EXPECT_EQ(bout->getUseItemNo(), 4);  // the item chosen is the bout's
    EXPECT_TRUE(bout->getIsDoubleOdds());
}

// The app ended during the wait: what the stores hold is all that survives, and it is untouched.
TEST_F(SumoSceneBetTest, AKillDuringTheWaitCostsNothing) {
    openEntryOn();
    enter("10");
    advance(0.6);
    tapBuy();
    tapPopupButton(confirm(), SumoScene::kTagOk);
    advance(1.5);
    runPlainScreen();  // the process goes; a new one reads the stores
    advance(3.0);
    EXPECT_EQ(Util::getMoney(), 50000);
    EXPECT_EQ(Util::getActionCount(), 0);
    EXPECT_EQ(intKey("selected_sumo_no"), 0);
    EXPECT_EQ(intKey("race_no"), 0);
    EXPECT_EQ(intKey("sheet_num"), 0);
}

}  // namespace
