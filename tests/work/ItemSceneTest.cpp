// The item viewer: the two pages from the master data, counts, the club items' silhouettes, the
// item popup, tab switches and the back button.
#include "ShopTest.h"
#include "work/ItemScene.h"

using namespace engine;

namespace {

// Reads the viewer's nodes by tag and sums up each button as picture, count, colour and world
// position, so a test can compare what is on the page with plain values.
class ItemTest : public ShopTest {
protected:
    ItemScene* openViewer() {
        runPlainScreen();
        Util::setCurrentScene(11);  // the status menu below holds it
        return pushScreen<ItemScene>(ItemScene::createScene());
    }

    struct Shown {
        std::string picture, count;
        Color3B color;
        float x, y;
    };
    static Shown shown(ItemScene* viewer, int index, bool pressed = false) {
        MenuItemSprite* button = viewer->getItemButton(index);
        Node* image = button ? (pressed ? button->getSelectedImage() : button->getNormalImage()) : nullptr;
        if (!image) return {"<none>", "", Color3B::WHITE, 0, 0};
        Node* picture = image->getChildByTag(ItemScene::kTagPicture);
        const Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
        return {imageName(picture), labelText(image, ItemScene::kTagCount), picture->getColor(), at.x, at.y};
    }
    // Skips indexes without a button, so the size of the result is the number of items shown and
    // its order is the order of the indexes.
    static std::vector<std::string> pictures(ItemScene* viewer) {
        std::vector<std::string> out;
        for (int i = 0; i < ItemScene::kShown; ++i)
            if (viewer->getItemButton(i)) out.push_back(shown(viewer, i).picture);
        return out;
    }
    // Looked up anew on every call, so after a tab switch it gives the page that the frame holds
    // now.
    static Node* page(ItemScene* viewer) {
        return viewer->getChildByTag(ItemScene::kTagFrame)->getChildByTag(ItemScene::kTagPage);
    }
};

TEST_F(ItemTest, EachTabLaysOutItsListInRowsOfThree) {
    ItemScene* viewer = openViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->getTab(), 1);
    EXPECT_EQ(imageName(page(viewer)), "item_page1.png");
    EXPECT_EQ(labelText(viewer->getChildByTag(ItemScene::kTagFrame)->getChildByTag(ItemScene::kTagTitleBar),
                        ItemScene::kTagTitle),
              "Shop items");
    EXPECT_EQ(pictures(viewer),
              (std::vector<std::string>{"item01.png", "item02.png", "item03.png", "item04.png", "item05.png"}));
    // 60-point pictures: 25 apart in the first row, 40 in the second, each row centred.
    const struct {
        int index;
        float x;
    } tab1[] = {{0, 160 - 85}, {1, 160}, {2, 160 + 85}, {3, 160 - 50}, {4, 160 + 50}};
    // Three pictures of 60 with gaps of 25 have centres 85 apart: 75, 160 and 245. The two left
    // over have gaps of 40, so their centres are 100 apart, 50 to either side of 160: 110 and 210.
    for (const auto& c : tab1) {
        SCOPED_TRACE(c.index);
        const Shown s = shown(viewer, c.index);
        EXPECT_FLOAT_EQ(s.x, c.x);
        EXPECT_EQ(s.count, "0");
        EXPECT_EQ(s.color, Color3B::WHITE);
        // The press tint sits on the button's image, not on its picture child. The child stays
        // white while the image around it turns grey, so a picture's own colour can be checked in
        // both states.
        EXPECT_EQ(shown(viewer, c.index, true).color, Color3B::WHITE);
        EXPECT_EQ(viewer->getItemButton(c.index)->getSelectedImage()->getColor(), Color3B(100, 100, 100));
    }
    // World y grows upwards, so the first row has the larger y.
    EXPECT_GT(shown(viewer, 0).y, shown(viewer, 3).y);
    EXPECT_EQ(viewer->getItemButton(5), nullptr);
    // The button to tab 2: its left edge 35 right of the page's centre, on the page's top edge.
    MenuItemSprite* tab = viewer->getTabButton();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(imageName(tab->getNormalImage()), "item_tab2.png");
    const Vec2 tabAt = tab->getParent()->convertToWorldSpace(tab->getPosition());
    const Node* p = page(viewer);
    const Vec2 pageAt = p->getParent()->convertToWorldSpace(p->getPosition());
    // Positions are taken as centres, so half the tab's width comes off to reach its left edge,
    // and half the page's height is added to reach its top.
    EXPECT_FLOAT_EQ(tabAt.x - tab->getContentSize().width / 2, pageAt.x + 35);
    EXPECT_FLOAT_EQ(tabAt.y, pageAt.y + p->getContentSize().height / 2);

    AudioEngine::getInstance()->clearCalls();
    tap(tab);
    EXPECT_EQ(effectsPlayed(), 1u);
    EXPECT_EQ(viewer->getTab(), 2);
    EXPECT_EQ(imageName(page(viewer)), "item_page2.png");
    // Nine items fill all three rows, so no row is short and the wider gap of a two-picture row
    // does not occur here.
    EXPECT_EQ(pictures(viewer), (std::vector<std::string>{"item101.png", "item102.png", "item103.png", "item201.png",
                                                          "item202.png", "item203.png", "item301.png", "item302.png",
                                                          "item303.png"}));
    for (int i : {0, 3, 6}) EXPECT_FLOAT_EQ(shown(viewer, i).x, 160 - 85) << i;  // 25 apart throughout
    EXPECT_EQ(imageName(viewer->getTabButton()->getNormalImage()), "item_tab1.png");
    EXPECT_FLOAT_EQ(viewer->getTabButton()->getParent()->convertToWorldSpace(viewer->getTabButton()->getPosition()).x,
                    160 - 16);
    tap(viewer->getTabButton());
    EXPECT_EQ(viewer->getTab(), 1);
}

TEST_F(ItemTest, TenItemsShowTheFirstNineAndNoItemsShowAnEmptyPage) {
    std::string rows;
    // Inserted from 10 down to 1 so that the order matters: in insertion order the ninth picture
    // would be item 2, but sorted by number it is item 9.
    for (int no = 10; no >= 1; --no)
        rows += "INSERT INTO item_data VALUES(" + std::to_string(no) + ", 'n', 'd');";
    writeItems(rows);
    ItemScene* viewer = openViewer();
    // The list keeps all ten rows; the limit of nine applies only to the buttons made from it.
    ASSERT_EQ(viewer->getList(1).size(), 10u);
    EXPECT_EQ(pictures(viewer).size(), 9u);
    EXPECT_EQ(shown(viewer, 8).picture, "item09.png");

    writeItems("");
    viewer = openViewer();
    EXPECT_TRUE(pictures(viewer).empty());
    // The frame's parts do not depend on the list: with no items the page, the tab button and the
    // back button are still there, so the player can switch tabs or leave.
    EXPECT_NE(page(viewer), nullptr);
    EXPECT_NE(viewer->getTabButton(), nullptr);
    EXPECT_NE(viewer->getBackButton(), nullptr);
    tap(viewer->getTabButton());
    EXPECT_TRUE(pictures(viewer).empty());
}

// Count and colour come from two separate values. The count is what setUserItem stored, while the
// colour follows the "item" key with the item's number, so an item can be owned and black, or used
// up and white.
TEST_F(ItemTest, ClubItemsStayBlackUntilAHostessGaveThem) {
    Util::setUserItem(101, 2);  // owned, never given by a hostess
    Util::setUserDefaultInt("item102", 1);  // given once, none left
    Util::setUserItem(1, 4);
    ItemScene* viewer = openViewer();
    EXPECT_EQ(shown(viewer, 0).count, "4");
    viewer->showKyabaitems();
    const struct {
        int index;
        const char* count;
        Color3B color;
    } cases[] = {{0, "2", Color3B::BLACK}, {1, "0", Color3B::WHITE}, {2, "0", Color3B::BLACK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(shown(viewer, c.index).count, c.count);
        EXPECT_EQ(shown(viewer, c.index).color, c.color);
        EXPECT_EQ(shown(viewer, c.index, true).color, c.color);
    }

    // The popup of the black one: its picture black, its real count.
    tap(viewer->getItemButton(0));
    // Lets the popup finish sliding in before its parts are read.
    advance(0.5);
    Node* panel = viewer->getPopupPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(labelText(panel, ItemScene::kTagName), "Salt");
    EXPECT_EQ(labelText(panel, ItemScene::kTagCount), "2");
    EXPECT_EQ(panel->getChildByTag(ItemScene::kTagPicture)->getColor(), Color3B::BLACK);
    EXPECT_EQ(imageName(panel->getChildByTag(ItemScene::kTagPicture)), "item101.png");
    EXPECT_TRUE(hasLog("itemNo:101   Salt => 2個"));
}

TEST_F(ItemTest, APopupFromEachTabClosesOnceAndSwitchesShowTheCountsOfThatMoment) {
    ItemScene* viewer = openViewer();
    const struct {
        int tab, index;
        const char* name;
        // An index counts from 0 within its tab: index 2 of tab 1 is item 3, and index 8 of tab 2
        // is the last club item, 303.
        const char* picture;
    } cases[] = {{1, 2, "Magnet", "item03.png"}, {2, 8, "Card C", "item303.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tab == 2) viewer->showKyabaitems();
        AudioEngine::getInstance()->clearCalls();
        tap(viewer->getItemButton(c.index));
        EXPECT_EQ(effectsPlayed(), 1u);
        Node* panel = viewer->getPopupPanel();
        ASSERT_NE(panel, nullptr);
        // The panel starts above 568 and slides down to rest at 284, half of that height.
        EXPECT_GT(panel->getPositionY(), 568);
        advance(0.5);
        EXPECT_FLOAT_EQ(panel->getPositionY(), 284);
        EXPECT_EQ(labelText(panel, ItemScene::kTagName), c.name);
        EXPECT_EQ(labelText(panel, ItemScene::kTagCount), "0");
        EXPECT_EQ(imageName(panel->getChildByTag(ItemScene::kTagPicture)), c.picture);
        // The popup keeps every touch: the tab button below goes nowhere.
        tap(viewer->getTabButton());
        EXPECT_EQ(viewer->getTab(), c.tab);
        Node* close = findTagged(panel, ItemScene::kTagCloseButton);
        tap(close);
        tap(close);
        // One sound for opening and one for closing. The blocked tab tap and the second close tap
        // would each have raised the count if they had got through.
        EXPECT_EQ(effectsPlayed(), 2u);
        advance(0.5);
        EXPECT_EQ(viewer->getPopupPanel(), nullptr);
    }

    // Both counts change while tab 2 is showing. Item 303 is index 8 there and item 2 is index 1
    // on tab 1, so each switch below has one new count to pick up.
    Util::setUserItem(303, 6);
    Util::setUserItem(2, 1);
    EXPECT_EQ(shown(viewer, 8).count, "0");  // the page shows what it read
    tap(viewer->getTabButton());
    EXPECT_EQ(shown(viewer, 1).count, "1");
    tap(viewer->getTabButton());
    EXPECT_EQ(shown(viewer, 8).count, "6");
}

TEST_F(ItemTest, BackPopsOnceAndLeavesTheSceneIdAlone) {
    ItemScene* viewer = openViewer();
    ASSERT_EQ(stackSize(), 2u);
    AudioEngine::getInstance()->clearCalls();
    tap(viewer->getBackButton());
    tap(viewer->getBackButton());
    // The first tap puts up the blocker, which keeps the second from reaching the button; a second
    // pop would take away the screen beneath as well.
    EXPECT_EQ(effectsPlayed(), 1u);
    EXPECT_NE(viewer->getChildByTag(ItemScene::kTagBlocker), nullptr);
    advance(0.3);
    // The pop falls due during the pulse, and this further step lets the screen change finish
    // before the stack is counted.
    step();
    EXPECT_EQ(stackSize(), 1u);
    EXPECT_EQ(Util::getCurrentScene(), 11);
}

}  // namespace
