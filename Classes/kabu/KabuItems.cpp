#include "data/Util.h"
#include "engine/base/Log.h"
#include "kabu/KabuScene.h"
#include "shell/ModalLayer.h"

// Stand-ins until the item panel and the close warning are built: the item the picker hands
// over becomes the item in use, and the close warning leaves the table as a game does.
void KabuScene::updateItemUse() {
    const int item = Util::getCurrentUseItemNo();
    engine::log("KabuScene::updateItemUse => %d", item);
    if (item != 0) currentUseItem_ = item;
}

void KabuScene::showItemSelectLayer() { engine::log("KabuScene::showItemSelectLayer"); }
void KabuScene::hideItemSelectLayer() { engine::log("KabuScene::hideItemSelectLayer"); }
void KabuScene::showCurrentItem(int item) { engine::log("KabuScene::showCurrentItem => %d", item); }
void KabuScene::hideCurrentItem() { engine::log("KabuScene::hideCurrentItem"); }

void KabuScene::showCloseWarning() {
    engine::log("KabuScene::showCloseWarning");
    if (getChildByTag(kTagCloseWarning)) return;
    addChild(ModalLayer::create(), kZPopup, kTagCloseWarning);
    leaveTable();
}
