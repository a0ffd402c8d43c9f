/*
 * Decides whether a node is the sumo ticket box and may be listed as tappable.
 */
#include "SumoCommands.h"

#include "sumo/SumoScene.h"

bool sumoTarget(engine::Node* node, std::string* name) {
    if (!node || node->getTag() != SumoScene::kTagSheetBox) return false;
    // Box, picture and scene must nest in this order, so an equal tag elsewhere is not taken.
    engine::Node* picture = node->getParent();
    auto* sumo = picture ? dynamic_cast<SumoScene*>(picture->getParent()) : nullptr;
    if (!sumo || picture->getTag() != SumoScene::kTagBackground) return false;
    if (sumo->getViewMode() != 1 || !sumo->sheetInputEnabled()) return false;
    *name = "tap ticket box";
    return true;
}
