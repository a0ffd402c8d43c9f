#include "shell/Screens.h"

#include <map>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Transition.h"

namespace Screens {

namespace {

// By key rather than by position, so a kind added anywhere in the enum needs nothing here.
SceneFactory& sceneFactory(Kind kind) {
    static std::map<Kind, SceneFactory> table;
    return table[kind];
}

NodeFactory& nodeFactory(Overlay overlay) {
    static std::map<Overlay, NodeFactory> table;
    return table[overlay];
}

// What the factory makes; null and a log line when the entry is empty.
template <class T>
T* made(T* (*factory)(), const char* what, int index) {
    if (!factory) {
        engine::log("Screens: no factory for %s %d", what, index);
        return nullptr;
    }
    return factory();
}

engine::Node* createOverlay(Overlay overlay) {
    return made(nodeFactory(overlay), "overlay", static_cast<int>(overlay));
}

// Every fade into a screen goes through black; a screen that could not be made changes nothing.
engine::Scene* fade(engine::Scene* next, float seconds, bool push) {
    if (!next) {
        engine::log("fade without a screen to fade to");
        return nullptr;
    }
    auto* transition = engine::TransitionFade::create(seconds, next, engine::Color3B::BLACK);
    if (push) engine::Director::getInstance()->pushScene(transition);
    else engine::Director::getInstance()->replaceScene(transition);
    return next;
}

}  // namespace

void setFactory(Kind kind, SceneFactory factory) { sceneFactory(kind) = factory; }
void setFactory(Overlay overlay, NodeFactory factory) { nodeFactory(overlay) = factory; }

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

engine::Scene* create(Kind kind) { return made(sceneFactory(kind), "screen kind", static_cast<int>(kind)); }

engine::Scene* fadeTo(engine::Scene* next, float seconds) { return fade(next, seconds, false); }
engine::Scene* fadeTo(Kind kind, float seconds) { return fade(create(kind), seconds, false); }
engine::Scene* fadeTo(SceneId id, float seconds) { return fade(create(id), seconds, false); }
engine::Scene* pushFade(Kind kind, float seconds) { return fade(create(kind), seconds, true); }

engine::Node* createShop() { return createOverlay(Overlay::Shop); }
engine::Node* createStatusMenu() { return createOverlay(Overlay::StatusMenu); }
engine::Node* createScratchCard() { return createOverlay(Overlay::ScratchCard); }

}  // namespace Screens
