/*
 * Hands the running scene's front child to GameExit as the screen to leave.
 */
#include "EventCommands.h"

#include <ostream>

#include "engine/app/Director.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "shell/parts/GameExit.h"

using namespace engine;

void leaveAfterPlay(std::ostream& out) {
    Scene* scene = Director::getInstance()->getRunningScene();
    // Null when there is no scene, it has no children, or the front one is not a Layer.
    Layer* screen = scene && !scene->getChildren().empty() ? dynamic_cast<Layer*>(scene->getChildren().front()) : nullptr;
    if (GameExit::leave(screen, true, Screens::Kind::Room) == GameExit::Outcome::Episode)
        out << "an episode event follows\n";
}
