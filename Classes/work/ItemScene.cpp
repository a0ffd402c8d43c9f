/*
 * Shows the player's items on two tabbed pages and opens a popup with the details of a tapped one.
 * Both item lists are loaded once in init, before the first page, and kept until the destructor;
 * pages and popups refer to items by their index in them. Switching tabs empties the frame and
 * rebuilds it through showPage, which reads the owned counts and silhouettes afresh. The getters
 * find buttons again by the tags showPage gave them, so tags and getters must change together.
 */
#include "work/ItemScene.h"

#include <algorithm>
#include <cstdio>

#include "data/ItemData.h"
#include "data/Util.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/CountTag.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/HouseTap.h"
#include "shell/parts/ScreenFrame.h"

using namespace engine;
using namespace PopupParts;

namespace {

const Color4B kBlue(0, 0, 255, 255);

// The page table: everything the two tabs do differently.
struct PageStyle {
    // The number of the title in the loaded texts, not the text itself.
    int title;
    const char* page;
    const char* otherTab;
    // Padding between neighbouring buttons, in the top row and in the rows below it.
    int firstRowGap, otherRowsGap;
};
const PageStyle kTab1 = {1, "item_page1.png", "item_tab2.png", 25, 40};
const PageStyle kTab2 = {2, "item_page2.png", "item_tab1.png", 25, 25};

}  // namespace

Scene* ItemScene::createScene() { return createSceneWith<ItemScene>(); }
ItemScene* ItemScene::create() { return createNode<ItemScene>(); }

// Each list holds a reference on its items. The button callbacks keep only a tab and an index, so
// no item pointer outlives this.
ItemScene::~ItemScene() {
    for (ItemData* d : items_) d->release();
    for (ItemData* d : kyabaItems_) d->release();
}

bool ItemScene::init() {
    if (!GameScreen::init()) return false;
    loadTexts("itemtext");

    ScreenFrame::addBackdrop(this, kTagBackdrop);
    ScreenFrame::addFrame(this, kTagFrame);

    // Must come before showItems, which lays out whatever the lists hold at that moment.
    items_ = Util::getItemDataArray(1);
    kyabaItems_ = Util::getItemDataArray(2);

    ScreenFrame::swallowTouches(this);

    showItems();
    return true;
}

std::string ItemScene::pictureOf(int tab, int itemNo) {
    char name[32];
    // Only tab 1 pads the number: item 7 is item07.png there and item7.png on tab 2. From 10 up
    // both forms give the same name.
    std::snprintf(name, sizeof name, tab == 1 ? "item%02d.png" : "item%d.png", itemNo);
    return name;
}

// Tab 1 items are always shown in colour. A tab 2 item stays black while the stored value under
// its key, such as "item7", is 0; the owned count plays no part.
bool ItemScene::isSilhouette(int tab, int itemNo) {
    if (tab == 1) return false;
    char key[32];
    std::snprintf(key, sizeof key, "item%d", itemNo);
    return Util::getUserDefaultInt(key) == 0;
}

void ItemScene::showItems() { showPage(1); }
void ItemScene::showKyabaitems() { showPage(2); }

// Rebuilds the whole frame for a tab; any value other than 1 gets the second tab's style. The
// clearing also removes an open popup, so none is carried over to the other page. Without a frame
// nothing changes, not even tab_.
void ItemScene::showPage(int tab) {
    Node* f = frame();
    if (!f) return;
    tab_ = tab;
    const PageStyle& style = tab == 1 ? kTab1 : kTab2;
    const Size fs = f->getContentSize();

    f->removeAllChildren();
    ScreenFrame::addVeil(f, kTagDim);
    ScreenFrame::addTitleBar(f, text(style.title), 18, 2, kTagTitleBar, kTagTitle);

    Sprite* page = partSprite(style.page);
    page->setPosition(Vec2(fs.width / 2, fs.height / 2));
    f->addChild(page, 1, kTagPage);
    const Size ps = page->getContentSize();

    if (MenuItemSprite* other = tintedButton(style.otherTab, [this](Ref*) {
            playTapSound();
            // Reads tab_ at the moment of the tap, so one callback serves both pages: it goes to
            // whichever page is not showing.
            if (tab_ == 1)
                showKyabaitems();
            else
                showItems();
        })) {
        other->setTag(kTagTabButton);
        const float w = other->getContentSize().width;
        // Tab 1 shows the button to tab 2 right of the page's centre, tab 2 the one to tab 1 left.
        const float x = tab == 1 ? ps.width / 2 + 35 + w / 2 : ps.width / 2 - 16;
        Menu* menu = Menu::create(other);
        // Centred on the page's top edge, so the tab stands half above the page picture.
        menu->setPosition(Vec2(x, ps.height));
        page->addChild(menu, 2, kTagTabMenu);
    } else {
        engine::log("picture missing => %s", style.otherTab);
    }

    const std::vector<ItemData*>& list = getList(tab);
    // Items past kShown get no button, though they stay in the list.
    const int shown = std::min(static_cast<int>(list.size()), kShown);
    // Fills rows of three. With 8 items the rows hold indices 0 to 2, 3 to 5 and 6 to 7, and the
    // loop ends at r = 3 because 9 is not below 8. An empty list makes no row at all.
    for (int r = 0; r * 3 < shown; ++r) {
        Menu* menu = Menu::create();
        for (int i = r * 3; i < std::min(shown, r * 3 + 3); ++i) {
            const int no = list[i]->getNo();
            // The normal and pressed states need separate nodes, so the item's image is built
            // twice and one copy darkened.
            Node* pressed = itemImage(tab, no);
            pressed->setColor(Color3B(100, 100, 100));
            auto* button = MenuItemSprite::create(itemImage(tab, no), pressed, [this, tab, i](Ref*) {
                playTapSound();
                showItemPopup(tab, i);
            });
            // Numbered through the whole page, not per row: index 4 sits in the second row with
            // tag 5. getItemButton counts on this.
            button->setTag(i + 1);
            menu->addChild(button);
        }
        menu->alignItemsHorizontallyWithPadding(r == 0 ? style.firstRowGap : style.otherRowsGap);
        // Puts the rows at 0.78, 0.50 and 0.22 of the page's height.
        menu->setPosition(Vec2(ps.width / 2, ps.height * (0.78f - 0.28f * static_cast<float>(r))));
        page->addChild(menu, 1, kTagRow1 + r);
    }

    if (MenuItemSprite* back = tintedButton("button4.png", nullptr)) {
        back->setCallback([this, back](Ref*) { onBack(back); });
        back->setTag(kTagBackButton);
        Menu* menu = Menu::create(back);
        // The button's top edge meets the page's bottom edge, so it hangs just below the page.
        menu->setPosition(Vec2(fs.width / 2, page->getPositionY() - ps.height / 2 - back->getContentSize().height / 2));
        f->addChild(menu, 3, kTagBackMenu);
    } else {
        engine::log("picture missing => %s", "button4.png");
    }
}

Node* ItemScene::itemImage(int tab, int itemNo) {
    Node* image = Node::create();
    // Lets the pressed copy's grey reach the picture and the texts, which are children of this
    // otherwise empty node.
    image->setCascadeColorEnabled(true);
    Sprite* picture = partSprite(pictureOf(tab, itemNo));
    // Blackens the picture alone, so the count under a silhouette stays readable.
    if (isSilhouette(tab, itemNo)) picture->setColor(Color3B::BLACK);
    const Size pic = picture->getContentSize();
    CountTag::Style style;
    style.timesSize = 12;
    style.countSize = 14;
    style.timesTag = kTagMultiply;
    style.countTag = kTagCount;
    CountTag owned = CountTag::make(Util::formatNumber(Util::getUserItemNum(itemNo)), style);
    const float lineHeight = owned.count->getContentSize().height;
    image->setContentSize(Size(pic.width, pic.height + lineHeight));
    picture->setPosition(Vec2(pic.width / 2, lineHeight + pic.height / 2));
    image->addChild(picture, 1, kTagPicture);
    // "x" centred under the picture, the count after it.
    owned.addAt(image, Vec2(pic.width / 2, lineHeight / 2), {});
    return image;
}

// Reverses showPage's numbering: index 7 is looked up in row 7 / 3 = 2 under tag 8. The result is
// null for an index out of range, for a place without an item and before a page exists.
MenuItemSprite* ItemScene::getItemButton(int index) const {
    Node* f = frame();
    Node* page = f ? f->getChildByTag(kTagPage) : nullptr;
    if (!page || index < 0 || index >= kShown) return nullptr;
    Node* menu = page->getChildByTag(kTagRow1 + index / 3);
    return menu ? dynamic_cast<MenuItemSprite*>(menu->getChildByTag(index + 1)) : nullptr;
}

MenuItemSprite* ItemScene::getTabButton() const {
    Node* f = frame();
    Node* page = f ? f->getChildByTag(kTagPage) : nullptr;
    Node* menu = page ? page->getChildByTag(kTagTabMenu) : nullptr;
    return menu ? dynamic_cast<MenuItemSprite*>(menu->getChildByTag(kTagTabButton)) : nullptr;
}

MenuItemSprite* ItemScene::getBackButton() const {
    Node* f = frame();
    Node* menu = f ? f->getChildByTag(kTagBackMenu) : nullptr;
    return menu ? dynamic_cast<MenuItemSprite*>(menu->getChildByTag(kTagBackButton)) : nullptr;
}

Node* ItemScene::getPopupPanel() const {
    Node* f = frame();
    Node* popup = f ? f->getChildByTag(kTagPopup) : nullptr;
    return popup ? popup->getChildByTag(kTagPanel) : nullptr;
}

// Fills the panel from the top down, with y as the upper edge of the next part. On a panel 300
// high with a name 22 high and a picture 60 high, y runs 284, 258, 194: name, picture and detail
// text start there.
void ItemScene::showItemPopup(int tab, int index) {
    const std::vector<ItemData*>& list = getList(tab == 1 ? 1 : 2);
    Node* f = frame();
    // Checked before the list is indexed, so a bad index ends in a log line and no popup.
    if (!f || index < 0 || index >= static_cast<int>(list.size())) {
        engine::log("ItemScene::showItemPopup => no item at %d of tab %d", index, tab);
        return;
    }
    if (f->getChildByTag(kTagPopup)) return;  // one popup at a time
    const ItemData* item = list[index];
    const int no = item->getNo();
    const int owned = Util::getUserItemNum(no);
    engine::log("itemNo:%d   %s => %d個", no, item->getName().c_str(), owned);

    Popup* popup = Popup::placeOn(f, 10, kTagPopup, 1.5f, 1.25f, kTagPanel);
    if (!popup) return;
    Node* panel = popup->panel();
    const Size ps = popup->panelSize();

    float y = ps.height - 16;
    Label* name = popup->addLine(item->getName(), 18, Vec2(ps.width / 2, y), kBlue, kTagName);
    // The label's height is known only once it exists, so it is added at y and then lowered by
    // half its height to hang from that edge.
    name->setPositionY(y - name->getContentSize().height / 2);
    y -= name->getContentSize().height + 4;
    const int pageTab = tab == 1 ? 1 : 2;
    Sprite* picture = partSprite(pictureOf(pageTab, no));
    if (isSilhouette(pageTab, no)) picture->setColor(Color3B::BLACK);
    const Size pic = picture->getContentSize();
    picture->setPosition(Vec2(ps.width / 2, y - pic.height / 2));
    panel->addChild(picture, 1, kTagPicture);
    // "x" and the count right of the picture's lower part.
    CountTag::Style style;
    style.countSize = 18;
    style.timesTag = kTagMultiply;
    style.countTag = kTagCount;
    // Must run before y is lowered, because it still needs the picture's top: the count lands 10
    // points above the picture's lower edge, starting from its right side.
    CountTag::make(Util::formatNumber(owned), style)
        .addAfter(panel, Vec2(ps.width / 2 + pic.width / 2, y - pic.height + 10), {});
    y -= pic.height + 4;
    // Wrapped to leave 10 points free on either side. If no label comes back the popup simply goes
    // without the detail.
    if (Label* detail = GameLabel::wrapped(item->getDetail(), 16, Color4B::BLACK, TextHAlignment::CENTER,
                                           static_cast<int>(ps.width - 20))) {
        detail->setPosition(Vec2(ps.width / 2, y - detail->getContentSize().height / 2));
        panel->addChild(detail, 1, kTagDetail);
    }

    popup->addButtonRow({Popup::tapButton("button4.png", kTagCloseButton)}, frameHeight("button4.png"), 20,
                        kTagCloseMenu);
    // Comes last, so the panel slides in with its contents and close button already on it.
    popup->slideIn();
}

void ItemScene::onBack(MenuItemSprite* button) {
    // Only the first tap counts. A second one during the button's effect would pop another scene,
    // the one underneath this screen.
    if (leaving_) return;
    leaving_ = true;
    HouseTap::mainTap(button, this, [] { Director::getInstance()->popScene(); }, 100, kTagBlocker);
}
