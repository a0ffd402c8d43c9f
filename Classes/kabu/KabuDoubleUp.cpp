#include "engine/base/Log.h"
#include "kabu/KabuScene.h"

// Stand-ins until the high/low game is built: a double-up declines into the result of the
// amount won, which the offer doubled.
void KabuScene::showDoubleUpChance(int amount) {
    engine::log("KabuScene::showDoubleUpChance => %d", amount);
    showResult(1, amount / 2);
}

void KabuScene::showDoubleupTitle(int amount) { engine::log("KabuScene::showDoubleupTitle => %d", amount); }

void KabuScene::checkDoubleUpChance(bool high, int amount) {
    engine::log("KabuScene::checkDoubleUpChance => %d %d", high ? 1 : 0, amount);
}

void KabuScene::showDoubleUpResult(bool right, int amount) {
    engine::log("KabuScene::showDoubleUpResult => %d %d", right ? 1 : 0, amount);
}
