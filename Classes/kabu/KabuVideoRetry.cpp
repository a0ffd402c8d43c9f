#include "engine/base/Log.h"
#include "kabu/KabuScene.h"

// Stand-ins until the reward-video retry of a lost double-up is built.
void KabuScene::showVideoRewardConfirm(bool win, int amount) {
    engine::log("KabuScene::showVideoRewardConfirm => %d %d", win ? 1 : 0, amount);
}
void KabuScene::checkAdMovie(float) { engine::log("KabuScene::checkAdMovie"); }
void KabuScene::completeAdMovie() { engine::log("KabuScene::completeAdMovie"); }
void KabuScene::cancelAdMovie() { engine::log("KabuScene::cancelAdMovie"); }
