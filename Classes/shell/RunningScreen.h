#pragma once
#include "engine/app/Director.h"
#include "engine/node/Scene.h"

// The screen layer of the running scene (the first child its createScene added) when it is of
// class T; null otherwise, and null while a transition is running. Calls into the running
// screen go through this check so that they never reach a screen of another kind.
template <class T>
T* runningScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(scene->getChildren().front());
}
