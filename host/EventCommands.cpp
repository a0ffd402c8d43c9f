#include "EventCommands.h"

#include <ostream>

#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"

using namespace engine;

bool leadIntoEpisode(std::ostream& out) {
    Scene* scene = Director::getInstance()->getRunningScene();
    Layer* screen = scene && !scene->getChildren().empty() ? dynamic_cast<Layer*>(scene->getChildren().front()) : nullptr;
    if (!screen || !Util::checkEpisodeStatus()) return false;
    out << "an episode event follows\n";
    Util::showEventEpisode(screen);
    return true;
}
