/*
 * Builds screens from a kind or a scene id and fades to them. A scene id is first turned into a
 * kind, so both ways end in the same switch. The fade functions build the target first and then
 * share one helper, which replaces or pushes the running scene; a null target passes through it
 * without touching the director. Overlays are handed back as plain nodes for the caller to place.
 */
#include "app/Screens.h"

#include "casino/CasinoScene.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Transition.h"
#include "casino/ChouhanScene.h"
#include "club/KyabaScene.h"
#include "home/RoomScene.h"
#include "home/ScratchCardLayer.h"
#include "home/ZolvatResultScene.h"
#include "kabu/KabuScene.h"
#include "shell/LoadingScene.h"
#include "shell/NotPlayScene.h"
#include "shell/SettingLayer.h"
#include "shell/TitleScene.h"
#include "story/AlbumScene.h"
#include "story/BonusScene.h"
#include "story/EpisodeEventScene.h"
#include "story/EventHistoryScene.h"
#include "story/StoryScene.h"
#include "sumo/SumoBattleScene.h"
#include "sumo/SumoScene.h"
#include "work/BuyScene.h"
#include "work/ItemScene.h"
#include "work/OtherScene.h"
#include "work/ShopScene.h"
#include "work/WorkScene.h"

namespace Screens {

// Each listed id is forwarded to the Kind overload, so a screen's creation is written in one
// place. Other ids give null, which fade accepts.
engine::Scene* create(SceneId id) {
    switch (id) {
        case SceneId::Room: return create(Kind::Room);
        case SceneId::Club: return create(Kind::Club);
        case SceneId::Casino: return create(Kind::Casino);
        case SceneId::Sumo: return create(Kind::Sumo);
        case SceneId::Chouhan: return create(Kind::Chouhan);
        case SceneId::Kabu: return create(Kind::Kabu);
        case SceneId::Work: return create(Kind::Work);
        default: return nullptr;
    }
}

// There is no default label, so a compiler with switch warnings can point out a kind without a
// case.
engine::Scene* create(Kind kind) {
    switch (kind) {
        case Kind::NotPlay: return NotPlayScene::createScene();
        case Kind::Loading: return LoadingScene::createScene();
        case Kind::Title: return TitleScene::createScene();
        case Kind::Room: return RoomScene::createScene();
        case Kind::ZolvatResult: return ZolvatResultScene::createScene();
        case Kind::Story: return StoryScene::createScene();
        case Kind::Album: return AlbumScene::createScene();
        case Kind::Bonus: return BonusScene::createScene();
        case Kind::EventHistory: return EventHistoryScene::createScene();
        case Kind::EpisodeEvent: return EpisodeEventScene::createScene();
        case Kind::Club: return KyabaScene::createScene();
        case Kind::Casino: return CasinoScene::createScene();
        case Kind::Chouhan: return ChouhanScene::createScene();
        case Kind::Kabu: return KabuScene::createScene();
        case Kind::Sumo: return SumoScene::createScene();
        case Kind::SumoBattle: return SumoBattleScene::createScene();
        case Kind::Work: return WorkScene::createScene();
        case Kind::Item: return ItemScene::createScene();
        case Kind::Buy: return BuyScene::createScene();
        case Kind::Other: return OtherScene::createScene();
    }
    // Reached by a kind that matched no case; callers have to expect null.
    return nullptr;
}

namespace {

// Every fade into a screen goes through black; a screen that could not be made changes nothing.
engine::Scene* fade(engine::Scene* next, float seconds, bool push) {
    // Tested before the transition is made, so the running scene stays as it is when creation
    // failed.
    if (!next) {
        engine::log("fade without a screen to fade to");
        return nullptr;
    }
    auto* transition = engine::TransitionFade::create(seconds, next, engine::Color3B::BLACK);
    // Pushing keeps the running scene underneath, to be returned to by a pop; replacing gives it
    // up.
    if (push) engine::Director::getInstance()->pushScene(transition);
    else engine::Director::getInstance()->replaceScene(transition);
    // Returns the screen rather than the transition around it, so the caller can go on setting up
    // the screen itself.
    return next;
}

}  // namespace

engine::Scene* fadeTo(engine::Scene* next, float seconds) { return fade(next, seconds, false); }
engine::Scene* fadeTo(Kind kind, float seconds) { return fade(create(kind), seconds, false); }
engine::Scene* fadeTo(SceneId id, float seconds) { return fade(create(id), seconds, false); }
// Of the fades here this one pushes; the three fadeTo forms replace.
engine::Scene* pushFade(Kind kind, float seconds) { return fade(create(kind), seconds, true); }

engine::Node* createShop() { return ShopScene::create(); }
engine::Node* createStatusMenu() { return SettingLayer::create(); }
engine::Node* createScratchCard() { return ScratchCardLayer::create(); }

}  // namespace Screens
