#include "work/ShopScene.h"

#include "casino/CasinoScene.h"
#include "data/Util.h"
#include "engine/base/Director.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/RunningScreen.h"

using namespace engine;

ShopScene* ShopScene::create() { return createPlaceholder<ShopScene>(); }

bool ShopScene::init() {
    if (!initWithName("ShopScene")) return false;
    // The header's shop button centres the overlay on the visible area.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    savedSceneId_ = Util::getCurrentScene();
    Util::setCurrentScene(9);
    if (HeaderMenuLayer* header = HeaderMenuLayer::create()) {
        header->setMenu(false);
        addChild(header, 10, kTagHeader);
    }
    return true;
}

void ShopScene::onReturn() {
    Util::setCurrentScene(savedSceneId_);
    if (savedSceneId_ != 1 && savedSceneId_ != 5) {
        if (CasinoScene* casino = runningScreen<CasinoScene>()) casino->showNativeAd_ext();
    }
    removeFromParent();
}
