#pragma once
#include "shell/PlaceholderLayer.h"
#include "work/InappPurchaseDelegate.h"

namespace engine {
class Scene;
}

// Placeholder of the gold-wing purchase screen: registers itself for purchase results, holds
// scene id 15 while it is shown and pops itself on a tap, writing the saved id back.
class BuyScene : public PlaceholderLayer, public InappPurchaseDelegate {
public:
    static engine::Scene* createScene();
    static BuyScene* create();
    BuyScene() = default;
    ~BuyScene() override;
    bool init() override;
    void onReturn() override;

    void onSuccess(const char* productId) override;
    void onCancel() override {}

    int getSavedSceneId() const { return savedSceneId; }

private:
    int savedSceneId = 0;
};
