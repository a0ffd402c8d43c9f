#include "shell/Screens.h"

#include <map>

#include "engine/base/Log.h"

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

engine::Node* createShop() { return createOverlay(Overlay::Shop); }
engine::Node* createStatusMenu() { return createOverlay(Overlay::StatusMenu); }
engine::Node* createScratchCard() { return createOverlay(Overlay::ScratchCard); }

}  // namespace Screens
