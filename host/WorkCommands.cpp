/*
 * Recognises the work screen's figure by its tag and by the two nodes above it.
 */
#include "WorkCommands.h"

#include "engine/node/Node.h"
#include "work/WorkScene.h"

bool workTarget(engine::Node* node, std::string* name) {
    if (!node || node->getTag() != WorkScene::kTagFigure) return false;
    engine::Node* picture = node->getParent();
    // A dynamic_cast of a null parent gives null, so a loose picture fails too.
    if (!picture || picture->getTag() != WorkScene::kTagJobPicture || !dynamic_cast<WorkScene*>(picture->getParent()))
        return false;
    *name = "tap working figure";
    return true;
}
