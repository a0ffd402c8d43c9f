#pragma once
#include "shell/PlaceholderLayer.h"

namespace engine {
class Scene;
}

// Placeholder of a hostess's club floor: takes the hostess handed over in "kyaba_no" and shows
// her number; the visit itself is not built yet.
class KyabaFloorScene : public PlaceholderLayer {
public:
    static engine::Scene* createScene();
    static KyabaFloorScene* create();
    KyabaFloorScene() = default;
    bool init() override;

    int kyabaNo() const { return kyabaNo_; }

private:
    int kyabaNo_ = 0;
};
