#pragma once
#include "shell/PlaceholderLayer.h"

namespace engine {
class Scene;
}

// Placeholder of the sumo betting screen: writes scene id 5 at set-up and starts with no item in
// use; the betting itself (and its boss selection) is not built yet.
class SumoScene : public PlaceholderLayer {
public:
    static engine::Scene* createScene();
    static SumoScene* create();
    SumoScene() = default;
    bool init() override;
};
