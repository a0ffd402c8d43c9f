#pragma once
#include "shell/PlaceholderLayer.h"

namespace engine {
class Scene;
}

// Placeholder of the extras screen: pushed by the status menu, keeps the scene id it finds and pops itself on a tap.
class BonusScene : public PlaceholderLayer {
public:
    static engine::Scene* createScene();
    static BonusScene* create();
    BonusScene() = default;
    bool init() override;
    void onReturn() override;
};
