#include "EpisodeEventScene.h"

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Transition.h"
#include "home/RoomScene.h"

using namespace engine;

Scene* EpisodeEventScene::createScene() {
    Scene* scene = Scene::create();
    if (EpisodeEventScene* layer = EpisodeEventScene::create()) scene->addChild(layer);
    return scene;
}

EpisodeEventScene* EpisodeEventScene::create() {
    auto* layer = new EpisodeEventScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool EpisodeEventScene::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getVisibleSize();
    if (Label* label = Label::createWithTTF("EpisodeEventScene", "fonts/RuzeroVarad.ttf", 20)) {
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        label->setPosition(Vec2(win.width / 2, win.height / 2));
        addChild(label);
    }
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch*, Event*) {
        if (finished_) return;
        finished_ = true;
        Director::getInstance()->replaceScene(TransitionFade::create(0.75f, RoomScene::createScene(), Color3B::BLACK));
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void EpisodeEventScene::useMagnet() { engine::log("useMagnet => no episode choices yet"); }
