#include "home/RoomScene.h"

#include "engine/base/Director.h"
#include "engine/node/Label.h"

using namespace engine;

Scene* RoomScene::createScene() {
    Scene* scene = Scene::create();
    if (RoomScene* layer = RoomScene::create()) scene->addChild(layer);
    return scene;
}

RoomScene* RoomScene::create() {
    auto* layer = new RoomScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool RoomScene::init() {
    if (!Layer::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    Label* name = Label::createWithSystemFont("RoomScene", "HiraKakuProN-W6", 20);
    name->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(name);
    return true;
}
