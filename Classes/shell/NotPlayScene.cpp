/*
 * Shows a fixed white notice in the middle of the visible area, as a layer wrapped in a scene of
 * its own.
 */
#include "NotPlayScene.h"

#include "engine/base/Director.h"
#include "engine/node/Label.h"

using namespace engine;

// If the layer can't be set up, the caller still gets a scene, only an empty one.
Scene* NotPlayScene::createScene() {
    Scene* scene = Scene::create();
    if (NotPlayScene* layer = NotPlayScene::create()) scene->addChild(layer);
    return scene;
}

// Autorelease comes only after init succeeds; a failed layer is deleted here and null returned.
NotPlayScene* NotPlayScene::create() {
    auto* layer = new NotPlayScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool NotPlayScene::init() {
    if (!Layer::init()) return false;
    const Size visible = Director::getInstance()->getVisibleSize();
    Label* label = Label::createWithSystemFont("Sorry!!\nThis Device\nIs Not Support.", "fonts/RuzeroVarad.ttf", 20,
                                               Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP);
    label->setPosition(Vec2(visible.width / 2, visible.height / 2));
    label->setColor(Color3B::WHITE);
    addChild(label);
    return true;
}
