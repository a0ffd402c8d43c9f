#pragma once
#include "shell/NativeAdHost.h"
#include "shell/PlaceholderLayer.h"

namespace engine {
class Scene;
}

// Placeholder of the casino menu: writes scene id 4 at set-up and offers the sumo button. Its native video ad is not built
// yet, so hiding and showing it only log.
class CasinoScene : public PlaceholderLayer, public NativeAdHost {
public:
    static constexpr int kTagSumoMenu = 2;
    static constexpr int kTagSumoButton = 1;  // in the sumo menu

    static engine::Scene* createScene();
    static CasinoScene* create();
    CasinoScene() = default;
    bool init() override;

    // Called by the popups that cover the casino menu, and when they close.
    void hideNativeAd_ext() override;
    void showNativeAd_ext() override;

private:
    void addSumoButton();
};
