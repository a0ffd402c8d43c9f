#include "casino/ChouhanScene.h"

#include "data/Util.h"
#include "engine/base/Log.h"

using namespace engine;

Scene* ChouhanScene::createScene() { return sceneWith(create()); }
ChouhanScene* ChouhanScene::create() { return createPlaceholder<ChouhanScene>(); }

bool ChouhanScene::init() {
    if (!initWithName("ChouhanScene")) return false;
    setSceneId(SceneId::Chouhan);
    writeSceneId();
    Util::setCurrentUseItemNo(0);
    currentUseItem_ = 0;
    return true;
}

void ChouhanScene::updateItemUse() {
    const int item = Util::getCurrentUseItemNo();
    log("ChouhanScene::updateItemUse => %d", item);
    if (item != 0) currentUseItem_ = item;
}
