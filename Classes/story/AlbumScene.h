#pragma once
#include "shell/PlaceholderLayer.h"

namespace engine {
class Scene;
}

// Placeholder of the story album: pushed by the status menu, keeps the scene id it finds, marks
// the album's tutorial step seen when it opens and pops itself on a tap.
class AlbumScene : public PlaceholderLayer {
public:
    static engine::Scene* createScene();
    static AlbumScene* create();
    AlbumScene() = default;
    bool init() override;
    void onReturn() override;
};
