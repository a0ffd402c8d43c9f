// The cho-han items and the visit's end: the item panel shown while the player calls, the picker's
// hand-over of a chosen item, the active item's icon and its ten deals, the item step that hands
// out a free item 201 on the third deal, and the close warning after ten deals.
#include <cstdio>

#include "casino/ChouhanScene.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/node/Sprite.h"
#include "shell/ItemSelectLayer.h"
#include "shell/PopupParts.h"
#include "shell/parts/ScreenFrame.h"
#include "shell/parts/SpeakerPopup.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

// The item panel's bar and picker on the table.
constexpr ItemSelectLayer::TableBar kItemBar{ChouhanScene::kZItemBar, ChouhanScene::kTagItemBar, ChouhanScene::kZItemPicker,
                                             ChouhanScene::kTagItemPicker};

}  // namespace

void ChouhanScene::showItemSelectLayer() {
    ItemSelectLayer::showOnTable(table(), SceneId::Chouhan, kItemBar);
}

void ChouhanScene::hideItemSelectLayer() { ItemSelectLayer::hideFromTable(table(), kItemBar); }

void ChouhanScene::updateItemUse() {
    Node* bg = table();
    if (!bg) return;
    hideCurrentItem();
    if (m_is_item_tutorial && Util::getUserDefaultInt("tutorial51") == 0) {
        if (Node* picker = bg->getChildByTag(kTagItemPicker)) picker->removeChildByTag(kTagArrow);
        Util::setOnlyButton(0);
        Util::setUserDefaultInt("tutorial51", 1);
        m_is_item_tutorial = false;
    }
    const int item = Util::getCurrentUseItemNo();
    log("ChouhanScene::updateItemUse => %d", item);
    if (item != 0) {
        showCurrentItem(item);
        m_current_use_item = item;
        m_item_use_count = kItemDeals;
        // The picker offers only owned items; the guard keeps a stale count from going below 0.
        const int owned = Util::getUserItemNum(item);
        if (owned > 0) Util::setUserItem(item, owned - 1);
        // The calls again, so that an item hiding a call hides it at once.
        if (bg->getChildByTag(kTagCallMenu)) {
            bg->removeChildByTag(kTagCallMenu);
            selectBet();
        }
    }
    showItemSelectLayer();
}

void ChouhanScene::showCurrentItem(int item) {
    Node* bg = table();
    if (!bg) return;
    hideCurrentItem();
    Node* header = getChildByTag(kTagHeaderBar);
    if (!header || item == 0) return;
    char frame[32];
    std::snprintf(frame, sizeof frame, "icon_item%02d.png", item);
    Sprite* icon = PopupParts::partSprite(frame);
    const Size is = icon->getContentSize();
    // The boss floor hides the header: the icon hangs lower there.
    const float below = ScreenFrame::headerBottom(header);
    const float y = m_boss_no != 0 ? below - is.height - 30 : below - is.height / 2 - 10;
    icon->setPosition(bg->convertToNodeSpace(Vec2(bg->getContentSize().width - is.width, y)));
    bg->addChild(icon, kZItemIcon, kTagItemIcon);
    icon->runAction(RepeatForever::create(
        Sequence::create(JumpBy::create(2.0f, Vec2::ZERO, 10, 5), DelayTime::create(1.0f), nullptr)));
}

void ChouhanScene::hideCurrentItem() {
    if (Node* bg = table()) bg->removeChildByTag(kTagItemIcon);
}

void ChouhanScene::showItemTutorial() {
    if (!m_is_item_tutorial || Util::getUserDefaultInt("tutorial51") != 0 || visit_.playCount() != 3 ||
        m_fever_count > 0)
        return;
    Node* bg = table();
    if (!bg) return;
    const int owned = Util::getUserItemNum(kItemFreeRetry);
    if (owned < 1) Util::setUserItem(kItemFreeRetry, owned + 1);
    showItemSelectLayer();
    TutorialSlide::show(bg, "tutorial51", kZItemTutorial);
    Node* picker = bg->getChildByTag(kTagItemPicker);
    if (!picker) return;
    Sprite* arrow = PopupParts::partSprite("arrow_up.png");
    arrow->setPosition(Vec2(picker->getContentSize().width / 2, -arrow->getContentSize().height / 2));
    picker->addChild(arrow, kZItemArrow, kTagArrow);
    PopupParts::blinkLater(arrow, 1.0f, true);
}

void ChouhanScene::showCloseWarning() {
    SpeakerPopup::Speaker staff;
    staff.picture = "chouhan_staff.png";
    staff.scale = 0.8f;
    staff.dx = 10;
    staff.dy = 2;
    removeChildByTag(kTagScreenPopup);
    SpeakerPopup* popup = SpeakerPopup::open(this, kZScreenPopup, kTagScreenPopup, kTagPanel, staff);
    if (!popup) return;
    popup->setMessage(m_text[22], 16);
    Popup::Button close = Popup::tapButton("button11.png", kTagAccept);
    close.keepsCover = true;  // the table is left: nothing below takes a tap meanwhile
    close.afterClose = [this] { leaveTable(); };
    close.title = "OK";
    popup->addButtons({close}, 10, kTagButtons);
    popup->slideToHost();
}
