#pragma once
#include "shell/PlaceholderLayer.h"

namespace engine {
class Scene;
}

// Placeholder of the item viewer: pushed by the status menu, keeps the scene id it finds and pops itself on a tap.
class ItemScene : public PlaceholderLayer {
public:
    static engine::Scene* createScene();
    static ItemScene* create();
    ItemScene() = default;
    bool init() override;
    void onReturn() override;
};
