#pragma once
#include "shell/PlaceholderLayer.h"

namespace engine {
class Scene;
}

// Placeholder of the casino menu: writes scene id 4 at set-up. Its native video ad is not built
// yet, so hiding and showing it only log.
class CasinoScene : public PlaceholderLayer {
public:
    static engine::Scene* createScene();
    static CasinoScene* create();
    CasinoScene() = default;
    bool init() override;

    // Called by the popups that cover the casino menu, and when they close.
    void hideNativeAd_ext();
    void showNativeAd_ext();
};
