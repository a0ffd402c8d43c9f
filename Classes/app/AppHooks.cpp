#include "app/AppHooks.h"

#include "data/Util.h"
#include "story/EpisodeEventScene.h"

void installAppHooks() { Util::setEpisodeEventOpener(&EpisodeEventScene::openWithCurtains); }
