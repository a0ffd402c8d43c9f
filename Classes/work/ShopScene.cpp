#include "work/ShopScene.h"

#include "data/Util.h"
#include "engine/app/Director.h"
#include "home/RoomScene.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/NativeAdHost.h"
#include "shell/PopupParts.h"
#include "shell/RunningScreen.h"

using namespace engine;

ShopScene* ShopScene::create() { return createPlaceholder<ShopScene>(); }

bool ShopScene::init() {
    if (!initWithName("ShopScene")) return false;
    // The header's shop button centres the overlay on the visible area.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    savedSceneId_ = Util::getCurrentScene();
    Util::setCurrentScene(SceneId::Shop);
    if (HeaderMenuLayer* header = HeaderMenuLayer::create()) {
        header->setMenu(false);
        addChild(header, 10, kTagHeader);
    }
    return true;
}

void ShopScene::onReturn() {
    PopupParts::playTapSound();
    Util::setCurrentScene(savedSceneId_);
    if (savedSceneId_ == toInt(SceneId::Room)) {
        // The room's item bar shows what was bought.
        if (RoomScene* room = dynamic_cast<RoomScene*>(getParent())) room->updateItem();
    } else if (savedSceneId_ != toInt(SceneId::Sumo)) {
        if (NativeAdHost* host = runningScreen<NativeAdHost>()) host->showNativeAd_ext();
    }
    removeFromParent();
}
