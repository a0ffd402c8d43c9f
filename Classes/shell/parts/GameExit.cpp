/*
 * Picks the way out of a game screen and reports in the returned Outcome which way was taken.
 */
#include "shell/parts/GameExit.h"

#include "data/AppPlatform.h"
#include "data/Util.h"
#include "engine/node/Layer.h"

namespace GameExit {

Outcome leave(engine::Layer* screen, bool afterPlay, Screens::Kind menu) {
    if (!afterPlay) {
        Screens::fadeTo(menu, kFadeSeconds);
        return Outcome::Menu;
    }
    // A null screen skips the episode check, so after play it still leads to the menu with an ad.
    if (screen && Util::checkEpisodeStatus()) {
        Util::showEventEpisode(screen);
        return Outcome::Episode;
    }
    Screens::fadeTo(menu, kFadeSeconds);
    AppPlatform::showInterstitialAd();
    return Outcome::MenuWithAd;
}

}  // namespace GameExit
