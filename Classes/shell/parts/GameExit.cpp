#include "shell/parts/GameExit.h"

#include "data/AppPlatform.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "engine/node/Transition.h"

using namespace engine;

namespace GameExit {

namespace {

void fadeTo(Screens::Kind menu) {
    Scene* next = Screens::create(menu);
    if (!next) {
        engine::log("leaving a game => no menu screen %d", static_cast<int>(menu));
        return;
    }
    Director::getInstance()->replaceScene(TransitionFade::create(kFadeSeconds, next, Color3B::BLACK));
}

}  // namespace

Outcome leave(Layer* screen, bool afterPlay, Screens::Kind menu) {
    if (!afterPlay) {
        fadeTo(menu);
        return Outcome::Menu;
    }
    if (screen && Util::checkEpisodeStatus()) {
        Util::showEventEpisode(screen);
        return Outcome::Episode;
    }
    fadeTo(menu);
    AppPlatform::showInterstitialAd();
    return Outcome::MenuWithAd;
}

}  // namespace GameExit
