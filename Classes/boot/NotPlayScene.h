#pragma once
#include "engine/app/Create.h"
#include "engine/node/Scene.h"
#include "shell/GameScreen.h"

// Shown instead of the game on a display of 480 pixels height or less: a notice and nothing to
// tap, for as long as the app runs.
class NotPlayScene : public GameScreen {
public:
    static engine::Scene* createScene();
    static NotPlayScene* create();
    bool init() override;

protected:
    NotPlayScene() = default;
    template <class U> friend U* engine::createNode();
};
