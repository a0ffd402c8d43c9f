#pragma once
#include "shell/PlaceholderLayer.h"

namespace engine {
class Scene;
}

// Placeholder of the options screen: holds scene id 15 while it is shown and pops itself on a tap, writing the saved id back.
class OtherScene : public PlaceholderLayer {
public:
    static engine::Scene* createScene();
    static OtherScene* create();
    OtherScene() = default;
    bool init() override;
    void onReturn() override;

    int getSavedSceneId() const { return savedSceneId; }

private:
    int savedSceneId = 0;
};
