#include "casino/CasinoScene.h"

#include "data/Util.h"
#include "engine/base/Log.h"

using namespace engine;

Scene* CasinoScene::createScene() { return sceneWith(create()); }
CasinoScene* CasinoScene::create() { return createPlaceholder<CasinoScene>(); }

bool CasinoScene::init() {
    if (!initWithName("CasinoScene")) return false;
    setSceneId(SceneId::Casino);
    writeSceneId();
    return true;
}

void CasinoScene::hideNativeAd_ext() { log("CasinoScene::hideNativeAd_ext => %d", Util::isNativeAd() ? 1 : 0); }
void CasinoScene::showNativeAd_ext() { log("CasinoScene::showNativeAd_ext => %d", Util::isNativeAd() ? 1 : 0); }
