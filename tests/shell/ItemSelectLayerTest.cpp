// The item picker: the bar per scene id, the use popup's notes and buttons, each item's effect
// and count, and the class check before a call into the running screen.
#include <string>
#include <vector>

#include "LayersTest.h"
#include "casino/ChouhanScene.h"
#include "engine/node/Transition.h"
#include "home/RoomScene.h"
#include "kabu/KabuScene.h"
#include "shell/ItemSelectLayer.h"
#include "shell/RunningScreen.h"
#include "story/EpisodeEventScene.h"

using namespace engine;

namespace {

class ItemSelectTest : public LayersTest {
protected:
    ItemSelectLayer* addPicker(Node* screen, int sceneId, int layout, int z = 5) {
        ItemSelectLayer* picker = ItemSelectLayer::create();
        EXPECT_NE(picker, nullptr);
        picker->showItem(static_cast<SceneId>(sceneId), layout);
        picker->setPosition(Vec2(40, 300));
        screen->addChild(picker, z);
        return picker;
    }

    static std::vector<int> icons(ItemSelectLayer* picker) {
        std::vector<int> tags;
        if (Node* bar = picker->getChildByTag(ItemSelectLayer::kTagBar))
            for (Node* n : bar->getChildren()) tags.push_back(n->getTag());
        return tags;
    }

    Node* panel(ItemSelectLayer* picker) {
        return findByTagPath({ItemSelectLayer::kTagPopup, ItemSelectLayer::kTagPanel}, picker);
    }

    MenuItem* popupButton(ItemSelectLayer* picker, int tag) {
        return dynamic_cast<MenuItem*>(
            findByTagPath({ItemSelectLayer::kTagPopup, ItemSelectLayer::kTagPanel, ItemSelectLayer::kTagButtons, tag},
                          picker));
    }

    std::vector<int> popupButtons(ItemSelectLayer* picker) {
        std::vector<int> tags;
        if (Node* menu = findByTagPath({ItemSelectLayer::kTagPopup, ItemSelectLayer::kTagPanel,
                                        ItemSelectLayer::kTagButtons},
                                       picker))
            for (Node* n : menu->getChildren()) tags.push_back(n->getTag());
        return tags;
    }

    // Taps the item's icon and lets the popup slide in.
    void openPopup(ItemSelectLayer* picker, int item) {
        tap(findByTagPath({ItemSelectLayer::kTagBar, item}, picker));
        advance(0.5);
        ASSERT_NE(panel(picker), nullptr) << "no popup for item " << item;
    }

    void ownAll(int count) {
        for (int item : {1, 2, 3, 201, 202, 203, 301, 302, 303}) Util::setUserItem(item, count);
    }
};

TEST_F(ItemSelectTest, BarListsTheOwnedItemsOfTheSceneId) {
    Layer* screen = runPlainScreen();
    ownAll(1);
    Util::setUserItem(202, 0);
    const float w = 40, h = 40;  // "icon_item103.png"
    struct Case {
        int sceneId;
        std::vector<int> items;
    };
    const std::vector<Case> cases = {
        {1, {2}}, {10, {1}}, {16, {3}}, {6, {201, 203}}, {7, {301, 302, 303}}, {4, {}}, {11, {}},
    };
    for (const Case& c : cases) {
        for (int layout : {1, 2}) {
            SCOPED_TRACE(std::to_string(c.sceneId) + " layout " + std::to_string(layout));
            ItemSelectLayer* picker = addPicker(screen, c.sceneId, layout);
            EXPECT_EQ(icons(picker), c.items);
            const float n = static_cast<float>(c.items.size());
            const Size expected = layout == 1 ? Size(w, (h + 5) * n) : Size((w + 5) * n, h);
            EXPECT_FLOAT_EQ(picker->getContentSize().width, expected.width);
            EXPECT_FLOAT_EQ(picker->getContentSize().height, expected.height);
            picker->removeFromParent();
        }
    }

    // Nothing owned: an empty bar, nothing to tap.
    Util::setUserItem(2, 0);
    ItemSelectLayer* empty = addPicker(screen, 1, 1);
    EXPECT_TRUE(icons(empty).empty());
    EXPECT_FLOAT_EQ(empty->getContentSize().height, 0);
    tap(Vec2(40, 300));
    EXPECT_EQ(empty->getChildByTag(ItemSelectLayer::kTagPopup), nullptr);

    // A second showItem rebuilds the bar for the counts of now.
    Util::setUserItem(2, 4);
    empty->showItem(SceneId::Room, ItemSelectLayer::kLayoutColumn);
    EXPECT_EQ(icons(empty), std::vector<int>{2});
}

TEST_F(ItemSelectTest, RepaymentDayItemJumpsAndGivesTheWeekOneMoreAction) {
    Layer* screen = runPlainScreen();
    Util::setUserItem(1, 2);
    Util::setActionCount(7);
    ItemSelectLayer* picker = addPicker(screen, 10, 1);
    Node* icon = findByTagPath({ItemSelectLayer::kTagBar, 1}, picker);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getNumberOfRunningActions(), 1u);
    advance(2.0);
    EXPECT_EQ(icon->getNumberOfRunningActions(), 1u);  // for ever

    openPopup(picker, 1);
    EXPECT_TRUE(hasLog("itemNo:1   Calendar => 2個"));
    EXPECT_NE(findLabel("Use it?", picker), nullptr);
    EXPECT_EQ(findLabel("Another item is in use", picker), nullptr);
    tap(popupButton(picker, ItemSelectLayer::kTagUse));
    EXPECT_EQ(Util::getUserItemNum(1), 1);  // taken at the tap, before the slide-out
    EXPECT_EQ(Util::getActionCount(), 7);
    tap(popupButton(picker, ItemSelectLayer::kTagUse));  // disabled: no second use
    EXPECT_EQ(Util::getUserItemNum(1), 1);

    advance(0.6);
    EXPECT_EQ(Util::getActionCount(), 6);
    advance(1.1);  // 1 s fade into a new home room
    EXPECT_NE(runningScreen<RoomScene>(), nullptr);
}

TEST_F(ItemSelectTest, LuckyCatMarksItsTutorialOnceAndSetsThreeLuckyVisits) {
    Layer* screen = runPlainScreen();
    Util::setUserItem(2, 2);
    ItemSelectLayer* picker = addPicker(screen, 1, 1);
    openPopup(picker, 2);
    tap(popupButton(picker, ItemSelectLayer::kTagUse));
    EXPECT_EQ(Util::getUserDefaultInt("tutorial33"), 1);
    advance(0.6);
    EXPECT_EQ(Util::getUserDefaultInt("lucky_visitor_count"), 3);
    advance(1.1);
    ASSERT_NE(runningScreen<RoomScene>(), nullptr);

    // A second use writes no tutorial key (a value that is not 0 stays) and gives 3 again.
    Util::setUserDefaultInt("tutorial33", 5);
    Util::setUserDefaultInt("lucky_visitor_count", 1);
    picker = addPicker(runningScreen<RoomScene>(), 1, 1);
    openPopup(picker, 2);
    tap(popupButton(picker, ItemSelectLayer::kTagUse));
    advance(0.6);
    EXPECT_EQ(Util::getUserItemNum(2), 0);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial33"), 5);
    EXPECT_EQ(Util::getUserDefaultInt("lucky_visitor_count"), 3);
}

TEST_F(ItemSelectTest, MagnetCallsTheEpisodeScreenOnlyAndThenThePickerLeaves) {
    Util::setUserItem(3, 2);
    Util::setLevel(1);
    Util::setUserDefaultInt("tutorial54", 0);
    EpisodeEventScene* event = runScreen<EpisodeEventScene>(EpisodeEventScene::createScene());
    ASSERT_NE(event, nullptr);
    ItemSelectLayer* picker = addPicker(event, 16, 1);
    openPopup(picker, 3);
    tap(popupButton(picker, ItemSelectLayer::kTagUse));
    EXPECT_EQ(Util::getUserItemNum(3), 1);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial54"), 1);  // the event screen's magnet ran
    advance(0.6);
    EXPECT_FALSE(inTree(picker));

    // The same item on another screen: counted, but no call into a screen of the wrong class.
    Util::setUserDefaultInt("tutorial54", 0);
    Layer* screen = runPlainScreen();
    picker = addPicker(screen, 16, 1);
    openPopup(picker, 3);
    tap(popupButton(picker, ItemSelectLayer::kTagUse));
    EXPECT_EQ(Util::getUserItemNum(3), 0);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial54"), 0);
}

TEST_F(ItemSelectTest, CancelLeavesCountsItemInUseAndDrawingOrderAsTheyWere) {
    Layer* screen = runPlainScreen();
    Util::setUserItem(2, 3);
    Util::setCurrentUseItemNo(202);
    ItemSelectLayer* picker = addPicker(screen, 1, 1, 7);
    openPopup(picker, 2);
    EXPECT_EQ(picker->getLocalZOrder(), 17);
    EXPECT_NE(findLabel("Another item is in use", picker), nullptr);  // "use_item_no" is set
    EXPECT_EQ(popupButtons(picker), (std::vector<int>{ItemSelectLayer::kTagUse, ItemSelectLayer::kTagCancel}));
    tap(popupButton(picker, ItemSelectLayer::kTagCancel));
    advance(0.6);
    EXPECT_EQ(picker->getChildByTag(ItemSelectLayer::kTagPopup), nullptr);
    EXPECT_EQ(picker->getLocalZOrder(), 7);
    EXPECT_EQ(Util::getUserItemNum(2), 3);
    EXPECT_EQ(Util::getCurrentUseItemNo(), 202);
    EXPECT_EQ(runningScreen<Layer>(), screen);

    // An item without a master record opens nothing.
    picker->showPopup(999);
    EXPECT_EQ(picker->getChildByTag(ItemSelectLayer::kTagPopup), nullptr);
    EXPECT_EQ(picker->getLocalZOrder(), 7);
}

TEST_F(ItemSelectTest, ChouhanItemBecomesTheTablesItemInUse) {
    ownAll(2);
    ChouhanScene* table = runScreen<ChouhanScene>(ChouhanScene::createScene());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Util::getCurrentScene(), 6);
    ItemSelectLayer* picker = addPicker(table, 6, 2);
    EXPECT_EQ(icons(picker), (std::vector<int>{201, 202, 203}));

    openPopup(picker, 201);
    EXPECT_NE(findLabel("Use it?", picker), nullptr);
    EXPECT_EQ(findLabel("Another item is in use", picker), nullptr);
    tap(popupButton(picker, ItemSelectLayer::kTagUse));
    EXPECT_EQ(Util::getCurrentUseItemNo(), 201);
    EXPECT_EQ(Util::getUserItemNum(201), 2);  // the game takes it when it uses it
    EXPECT_EQ(table->getCurrentUseItem(), 0);
    advance(0.6);
    EXPECT_EQ(table->getCurrentUseItem(), 201);
    EXPECT_EQ(Util::getUserItemNum(201), 1);  // taken by the table

    // The item in use: text 5 and only OK, which changes nothing.
    openPopup(picker, 201);
    EXPECT_NE(findLabel("Already in use", picker), nullptr);
    EXPECT_EQ(popupButtons(picker), std::vector<int>{ItemSelectLayer::kTagOk});
    tap(popupButton(picker, ItemSelectLayer::kTagOk));
    advance(0.6);
    EXPECT_EQ(Util::getUserItemNum(201), 1);  // taken once
    EXPECT_EQ(table->getCurrentUseItem(), 201);
    EXPECT_EQ(Util::getCurrentUseItemNo(), 201);

    // Another item while one is in use: texts 3 and 4, use and cancel.
    openPopup(picker, 202);
    EXPECT_NE(findLabel("Use it?", picker), nullptr);
    EXPECT_NE(findLabel("Another item is in use", picker), nullptr);
    EXPECT_EQ(popupButtons(picker), (std::vector<int>{ItemSelectLayer::kTagUse, ItemSelectLayer::kTagCancel}));
}

TEST_F(ItemSelectTest, GameItemsReachOnlyTheirOwnTable) {
    ownAll(1);
    // Kabu items on the kabu table.
    KabuScene* kabu = runScreen<KabuScene>(KabuScene::createScene());
    EXPECT_EQ(Util::getCurrentScene(), 7);
    kabu->showFloor(1, true);  // a table: the item goes under the player's face
    ItemSelectLayer* picker = addPicker(kabu, 7, 2);
    openPopup(picker, 302);
    tap(popupButton(picker, ItemSelectLayer::kTagUse));
    advance(0.6);
    EXPECT_TRUE(hasLog("KabuScene::updateItemUse => 302"));
    EXPECT_EQ(kabu->getCurrentUseItem(), 302);

    // A cho-han picker over the kabu table: the call is refused by the class check.
    ItemSelectLayer* wrong = addPicker(kabu, 6, 2);
    openPopup(wrong, 203);
    EXPECT_EQ(findLabel("Another item is in use", wrong), nullptr);  // the running table is no cho-han table
    tap(popupButton(wrong, ItemSelectLayer::kTagUse));
    advance(0.6);
    EXPECT_EQ(Util::getUserItemNum(203), 1);  // no cho-han table took it
    EXPECT_TRUE(hasLog("ItemSelectLayer => item 203: the running screen is not the cho-han table"));
    EXPECT_EQ(kabu->getCurrentUseItem(), 302);
    EXPECT_EQ(Util::getCurrentUseItemNo(), 203);
}

}  // namespace
