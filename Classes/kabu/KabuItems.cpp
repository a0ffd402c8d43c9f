#include <cstdio>

#include "data/Util.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/node/Sprite.h"
#include "kabu/KabuScene.h"
#include "shell/ItemSelectLayer.h"
#include "shell/PopupParts.h"
#include "shell/parts/SpeakerPopup.h"

using namespace engine;

namespace {

// The item panel's bar and picker on the table.
constexpr ItemSelectLayer::TableBar kItemBar{KabuScene::kZItemBar, KabuScene::kTagItemBar, KabuScene::kZItemPicker,
                                             KabuScene::kTagItemPicker};

}  // namespace

// The bar of the kabu items the player owns, a quarter up the table, while it waits for a deal.
void KabuScene::showItemSelectLayer() { ItemSelectLayer::showOnTable(table(), SceneId::Kabu, kItemBar); }

void KabuScene::hideItemSelectLayer() { ItemSelectLayer::hideFromTable(table(), kItemBar); }

// The item the picker handed over goes into effect for ten deals, replacing any other, and the
// opening cards are dealt again for it (the stake is kept: it is taken as the deal starts).
// Without the player's face nothing is applied.
void KabuScene::updateItemUse() {
    Node* table = this->table();
    if (!table) return;
    hideCurrentItem();
    if (!table->getChildByTag(kTagPlayerFace)) return;
    const int item = Util::getCurrentUseItemNo();
    engine::log("KabuScene::updateItemUse => %d", item);
    if (item != 0) {
        currentUseItem_ = item;
        itemUseCount_ = kItemDeals;
        Util::setUserItem(item, Util::getUserItemNum(item) - 1);
        showCurrentItem(item);
        showFloor(floor_, false);
    }
    showItemSelectLayer();
}

// The icon of the item in effect, 30 points under the player's face, jumping.
void KabuScene::showCurrentItem(int item) {
    Node* table = this->table();
    if (!table) return;
    hideCurrentItem();
    Node* face = table->getChildByTag(kTagPlayerFace);
    if (!face || item == 0) return;
    char picture[32];
    std::snprintf(picture, sizeof picture, "icon_item%02d.png", item);
    Sprite* icon = PopupParts::partSprite(picture);
    const float faceHeight = face->getBoundingBox().size.height;
    const Vec2 at(face->getPositionX(),
                  face->getPositionY() - faceHeight / 2 - icon->getContentSize().height / 2 - 30);
    icon->setPosition(at);
    table->addChild(icon, kZItemIcon, kTagItemIcon);
    icon->runAction(RepeatForever::create(Sequence::create(JumpTo::create(2.0f, at, 10, 5), DelayTime::create(1.0f))));
}

void KabuScene::hideCurrentItem() {
    if (Node* table = this->table()) table->removeChildByTag(kTagItemIcon);
}

// The end of a visit's ten deals, on the screen itself: the floor's dealer says the table is
// closing, and the one button leaves as a game does.
void KabuScene::showCloseWarning() {
    engine::log("KabuScene::showCloseWarning");
    if (getChildByTag(kTagCloseWarning)) return;
    SpeakerPopup::Speaker dealer;
    dealer.picture = Util::formatText("wipe_chara%d.png", {floor_});
    dealer.scale = 0.8f;
    dealer.dx = 10;
    SpeakerPopup* popup = SpeakerPopup::open(this, kZPopup, kTagCloseWarning, kTagPanel, dealer);
    if (!popup) return;
    popup->setMessage(text(21), 16);
    Popup::Button leave = Popup::tapButton("button11.png", kTagLeave, {}, [this] { leaveTable(); });
    leave.keepsCover = true;
    popup->addButtons({leave});
    popup->slideToHost();
}
