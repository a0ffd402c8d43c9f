#include "work/OtherScene.h"

#include "data/Util.h"
#include "engine/app/Director.h"

using namespace engine;

Scene* OtherScene::createScene() { return sceneWith(create()); }
OtherScene* OtherScene::create() { return createPlaceholder<OtherScene>(); }

bool OtherScene::init() {
    if (!initWithName("OtherScene")) return false;
    savedSceneId = Util::getCurrentScene();
    Util::setCurrentScene(SceneId::Options);
    return true;
}

void OtherScene::onReturn() {
    Util::setCurrentScene(savedSceneId);
    Director::getInstance()->popScene();
}
