#include "sumo/SumoScene.h"

#include "data/Util.h"

using namespace engine;

Scene* SumoScene::createScene() { return sceneWith(create()); }
SumoScene* SumoScene::create() { return createPlaceholder<SumoScene>(); }

bool SumoScene::init() {
    if (!initWithName("SumoScene")) return false;
    setSceneId(SceneId::Sumo);
    writeSceneId();
    Util::setCurrentUseItemNo(0);
    return true;
}
