#pragma once
#include <string>
#include <vector>

#include "engine/app/Create.h"
#include "shell/GameScreen.h"

class ItemData;

namespace engine {
class MenuItemSprite;
class Node;
class Scene;
}  // namespace engine

// The item viewer, pushed by the status menu: every item of the master data with the count
// owned, on two tabs (1 the shop items, 2 the club's reward items), and a popup per item. It is
// read-only, has no header or footer and leaves the scene id alone; its back button pops it.
class ItemScene : public GameScreen {
public:
    // Past the screen base's header and footer tags.
    enum Tag {
        kTagBackdrop = 10,
        kTagFrame,
        kTagDim,
        kTagTitleBar,
        kTagTitle,
        kTagPage,
        kTagTabMenu,
        kTagTabButton,
        kTagRow1,  // rows 1 to 3 follow on
        kTagRow2,
        kTagRow3,
        kTagBackMenu,
        kTagBackButton,
        kTagBlocker,
        kTagPopup,
        kTagPanel,
        kTagName,
        kTagPicture,
        kTagMultiply,
        kTagCount,
        kTagDetail,
        kTagCloseMenu,
        kTagCloseButton,
    };
    // Rows of three, three rows: the first nine items of a list are shown.
    static constexpr int kShown = 9;

    static engine::Scene* createScene();
    static ItemScene* create();
    ~ItemScene() override;
    bool init() override;

    void showItems();
    void showKyabaitems();
    // The popup of the item at that position of tab 1's list (tab 1) or tab 2's (any other).
    void showItemPopup(int tab, int index);

    int getTab() const { return tab_; }
    const std::vector<ItemData*>& getList(int tab) const { return tab == 1 ? items_ : kyabaItems_; }
    // The button of the item at a list position on the page shown; null when it is not shown.
    engine::MenuItemSprite* getItemButton(int index) const;
    engine::MenuItemSprite* getTabButton() const;
    engine::MenuItemSprite* getBackButton() const;
    engine::Node* getPopupPanel() const;

    // The picture of an item on a tab ("item%02d.png" on tab 1, "item%d.png" on tab 2), and
    // whether it is drawn black: a tab-2 item whose discovery key "item%d" is still 0.
    static std::string pictureOf(int tab, int itemNo);
    static bool isSilhouette(int tab, int itemNo);

protected:
    ItemScene() = default;
    template <class U> friend U* engine::createNode();

private:
    engine::Node* frame() const { return getChildByTag(kTagFrame); }
    void showPage(int tab);
    engine::Node* itemImage(int tab, int itemNo);
    void onBack(engine::MenuItemSprite* button);

    std::vector<ItemData*> items_;
    std::vector<ItemData*> kyabaItems_;
    int tab_ = 0;
    bool leaving_ = false;
};
