#include "StoryScene.h"

#include <cstdio>

#include "data/Util.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Transition.h"
#include "engine/platform/UserDefault.h"
#include "home/RoomScene.h"
#include "shell/TitleScene.h"

using namespace engine;

Scene* StoryScene::createScene() {
    Scene* scene = Scene::create();
    if (StoryScene* layer = StoryScene::create()) scene->addChild(layer);
    return scene;
}

StoryScene* StoryScene::create() {
    auto* layer = new StoryScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool StoryScene::init() {
    if (!Layer::init()) return false;
    UserDefault* store = UserDefault::getInstance();
    storyType_ = store->getIntegerForKey("story_type", 0);
    store->setIntegerForKey("story_type", 0);
    store->flush();
    engine::log("story_type => %d", storyType_);

    const Size win = Director::getInstance()->getVisibleSize();
    char line[64];
    std::snprintf(line, sizeof line, "StoryScene\nstory_type %d", storyType_);
    if (Label* label = Label::createWithTTF(line, "fonts/RuzeroVarad.ttf", 20, Size::ZERO, TextHAlignment::CENTER)) {
        label->setPosition(Vec2(win.width / 2, win.height / 2));
        addChild(label);
    }

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch*, Event*) { finishStory(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void StoryScene::finishStory() {
    if (finished_) return;
    finished_ = true;
    Scene* next = nullptr;
    if (storyType_ == 2) {
        Util::setCurrentScene(1);
        next = TitleScene::createScene();
    } else {
        next = RoomScene::createScene();
    }
    Director::getInstance()->replaceScene(TransitionFade::create(0.75f, next, Color3B::BLACK));
}
