#pragma once
#include "shell/PlaceholderLayer.h"

namespace engine {
class Scene;
}

// Placeholder of the sumo bout: keeps scene id 5 and takes over the bout's hand-over keys
// ("selected_sumo_no", "race_no", "sheet_num", each set back to 0); the bout is not built yet.
class SumoBattleScene : public PlaceholderLayer {
public:
    static engine::Scene* createScene();
    static SumoBattleScene* create();
    SumoBattleScene() = default;
    bool init() override;

    int getSelectedSumoNo() const { return selectedSumoNo_; }
    int getRaceNo() const { return raceNo_; }
    int getSheetNum() const { return sheetNum_; }

private:
    int selectedSumoNo_ = 0;
    int raceNo_ = 0;
    int sheetNum_ = 0;
};
