#include "sumo/SumoBattleScene.h"

#include "data/HandOver.h"
#include "engine/base/Log.h"

using namespace engine;

Scene* SumoBattleScene::createScene() { return sceneWith(create()); }
SumoBattleScene* SumoBattleScene::create() { return createPlaceholder<SumoBattleScene>(); }

bool SumoBattleScene::init() {
    if (!initWithName("SumoBattleScene")) return false;
    selectedSumoNo_ = HandOver::takeSelectedSumoNo();
    raceNo_ = HandOver::takeRaceNo();
    sheetNum_ = HandOver::takeSheetNum();
    log("SumoBattleScene sumo %d race %d sheet %d", selectedSumoNo_, raceNo_, sheetNum_);
    return true;
}
