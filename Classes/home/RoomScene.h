#pragma once
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"

// The home room (placeholder until the room itself is built): shows its own name.
class RoomScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static RoomScene* create();
    bool init() override;

protected:
    RoomScene() = default;
};
