#include "WorkCommands.h"

#include <ostream>

#include "data/HandOver.h"
#include "data/Util.h"
#include "engine/node/Node.h"
#include "shell/RunningScreen.h"
#include "work/WorkScene.h"

bool workTarget(engine::Node* node, std::string* name) {
    if (!node || node->getTag() != WorkScene::kTagFigure) return false;
    engine::Node* picture = node->getParent();
    if (!picture || picture->getTag() != WorkScene::kTagJobPicture || !dynamic_cast<WorkScene*>(picture->getParent()))
        return false;
    *name = "tap working figure";
    return true;
}

bool workAct(std::ostream& out) {
    WorkScene* work = runningScreen<WorkScene>();
    if (!work) return false;
    if (work->hasOffer()) {
        work->startWork();
        out << "job started: action " << Util::getActionCount() << " of " << kActionsPerWeek << "\n";
        return true;
    }
    if (work->isTimeCheckPending())
        out << "no job offer: the time check has not passed; nothing spent\n";
    else if (Util::isForceWork())
        out << "no job offer: the wife is on her forced shift; nothing spent\n";
    else if (Util::getCurrentWorkNo() != 0)
        out << "no job offer: a job is already running; nothing spent\n";
    else
        out << "no job offer for this level; nothing spent\n";
    return true;
}
