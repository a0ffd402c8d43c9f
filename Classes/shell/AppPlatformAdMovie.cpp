// The ad video's wait on a screen's timers: a helper of AppPlatform that works on the engine's
// nodes, so it lives with the shell's layers.
#include "data/AppPlatform.h"

#include "engine/node/Node.h"

bool AppPlatform::playAdMovie(engine::Node* screen, std::function<void(bool rewarded)> onEnd) {
    if (!screen || !startAdMovie()) return false;
    screen->schedule(
        [screen, onEnd](float) {
            if (!isAdMovieEnd()) return;
            screen->unschedule(kAdMovieCheckKey);
            const bool rewarded = isAdMovieReward();
            setAdMovieDelegate(nullptr);
            if (onEnd) onEnd(rewarded);
        },
        0.5f, kAdMovieCheckKey);
    return true;
}
