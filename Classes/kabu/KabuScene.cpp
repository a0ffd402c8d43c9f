#include "kabu/KabuScene.h"

#include "data/Util.h"
#include "engine/base/Log.h"

using namespace engine;

Scene* KabuScene::createScene() { return sceneWith(create()); }
KabuScene* KabuScene::create() { return createPlaceholder<KabuScene>(); }

bool KabuScene::init() {
    if (!initWithName("KabuScene")) return false;
    setSceneId(SceneId::Kabu);
    writeSceneId();
    Util::setCurrentUseItemNo(0);
    currentUseItem_ = 0;
    return true;
}

void KabuScene::updateItemUse() {
    const int item = Util::getCurrentUseItemNo();
    log("KabuScene::updateItemUse => %d", item);
    if (item != 0) currentUseItem_ = item;
}
