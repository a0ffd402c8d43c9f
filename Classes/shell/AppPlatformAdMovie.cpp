// The ad video's wait on a screen's timers: a helper of AppPlatform that works on the engine's
// nodes, so it lives with the shell's layers. It runs on the shared reward-video wait.
#include "data/AppPlatform.h"

#include "engine/node/Node.h"
#include "shell/parts/RewardVideoOffer.h"

bool AppPlatform::playAdMovie(engine::Node* screen, std::function<void(bool rewarded)> onEnd) {
    if (!screen) return false;
    RewardVideoOffer::Settings settings;
    settings.onComplete = [onEnd] {
        if (onEnd) onEnd(true);
    };
    settings.onClosedEarly = [onEnd] {
        if (onEnd) onEnd(false);
    };
    RewardVideoOffer* wait = RewardVideoOffer::create(screen, std::move(settings));
    if (!wait) return false;
    if (wait->start()) return true;
    // Nothing loaded: no wait at all.
    wait->cancel();
    wait->removeFromParent();
    return false;
}
