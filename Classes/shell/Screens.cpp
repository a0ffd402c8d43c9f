#include "shell/Screens.h"

#include <cstddef>

#include "engine/base/Log.h"

namespace Screens {

namespace {

constexpr size_t kKinds = static_cast<size_t>(Kind::Other) + 1;
constexpr size_t kOverlays = static_cast<size_t>(Overlay::ScratchCard) + 1;

SceneFactory& sceneFactory(Kind kind) {
    static SceneFactory table[kKinds] = {};
    return table[static_cast<size_t>(kind)];
}

NodeFactory& nodeFactory(Overlay overlay) {
    static NodeFactory table[kOverlays] = {};
    return table[static_cast<size_t>(overlay)];
}

engine::Node* createOverlay(Overlay overlay) {
    NodeFactory factory = nodeFactory(overlay);
    if (!factory) {
        engine::log("Screens: no factory for overlay %d", static_cast<int>(overlay));
        return nullptr;
    }
    return factory();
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

engine::Scene* create(Kind kind) {
    SceneFactory factory = sceneFactory(kind);
    if (!factory) {
        engine::log("Screens: no factory for screen kind %d", static_cast<int>(kind));
        return nullptr;
    }
    return factory();
}

engine::Node* createShop() { return createOverlay(Overlay::Shop); }
engine::Node* createStatusMenu() { return createOverlay(Overlay::StatusMenu); }
engine::Node* createScratchCard() { return createOverlay(Overlay::ScratchCard); }

}  // namespace Screens
