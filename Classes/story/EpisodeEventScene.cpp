#include "EpisodeEventScene.h"

#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Transition.h"
#include "engine/node/Sprite.h"
#include "home/RoomScene.h"
#include "shell/ModalLayer.h"

using namespace engine;

Scene* EpisodeEventScene::createScene() { return createSceneWith<EpisodeEventScene>(); }

EpisodeEventScene* EpisodeEventScene::create() { return createNode<EpisodeEventScene>(); }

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

void EpisodeEventScene::useMagnet() {
    if (Util::getUserDefaultInt("tutorial54") == 0) Util::setUserDefaultInt("tutorial54", 1);
    engine::log("useMagnet => no episode choices yet");
}

void EpisodeEventScene::openWithCurtains(Layer* layer) {
    if (!layer) {
        engine::log("showEventEpisode => no screen");
        return;
    }
    const Size win = Director::getInstance()->getVisibleSize();
    // Nothing below may be tapped any more while the curtains close.
    ModalLayer* cover = ModalLayer::create();
    cover->setBackgroundOpacity(0);
    layer->addChild(cover, 1000);

    Util::setBackgroundMusic("");
    if (Util::isSE()) AudioEngine::getInstance()->playEffect("hyoushigi3.mp3");

    // Each curtain starts just outside its side and stops with its inner edge at the middle.
    for (int side = 0; side < 2; ++side) {
        Sprite* curtain = Sprite::create("maku.png");
        if (!curtain) {
            engine::log("missing picture => %s", "maku.png");
            continue;
        }
        const float w = curtain->getContentSize().width;
        if (side == 1) curtain->setFlippedX(true);
        curtain->setPosition(Vec2(side == 0 ? -w / 2 : win.width + w / 2, win.height / 2));
        cover->addChild(curtain, 1);
        curtain->runAction(Sequence::create(
            DelayTime::create(0.5f),
            MoveTo::create(0.5f, Vec2(side == 0 ? win.width / 2 - w / 2 : win.width / 2 + w / 2, win.height / 2)),
            nullptr));
    }
    cover->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([] {
                                          Director::getInstance()->replaceScene(EpisodeEventScene::createScene());
                                      }),
                                      nullptr));
}
