/*
 * Checks that the running screen allows a visit, settles on a hostess number, then prepares her
 * data and starts the fade to her floor. Each refusal comes before the first write, so a failed
 * visit leaves the save data and handed-over number as they were.
 */
#include "ClubCommands.h"

#include <ostream>

#include "club/KyabaScene.h"
#include "data/HandOver.h"
#include "data/KyabaData.h"
#include "data/Util.h"
#include "home/RoomScene.h"
#include "engine/app/Director.h"
#include "engine/node/Scene.h"
#include "shell/Screens.h"

namespace {

// The shops open at life levels 3, 6 and 9.
int highestOpenShop() {
    // Tested from the highest down, so level 7 gives shop 2 and level 2 gives 0, meaning none.
    const int level = Util::getLevel();
    return level >= 9 ? 3 : level >= 6 ? 2 : level >= 3 ? 1 : 0;
}

}  // namespace

bool clubVisit(const std::string& argument, std::ostream& out) {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // The club menu, or the room while its first steps keep the footer's club button locked.
    bool fromMenu = false;
    if (running)
        for (engine::Node* child : running->getChildren())
            fromMenu = fromMenu || dynamic_cast<KyabaScene*>(child) || dynamic_cast<RoomScene*>(child);
    if (!fromMenu) {
        out << "visit works from the club menu or the room\n";
        return false;
    }
    int no = 0;
    if (!argument.empty()) {
        // Digits only and at most two of them, so std::stoi below cannot throw and the number
        // stays within 0 to 99.
        if (argument.find_first_not_of("0123456789") != std::string::npos || argument.size() > 2) {
            out << "visit wants a hostess number, for example: visit 1\n";
            return false;
        }
        no = std::stoi(argument);
    } else if (const int shop = highestOpenShop()) {
        std::vector<KyabaData*> hostesses = Util::getKyabaDataArray(shop);
        if (!hostesses.empty()) no = hostesses.front()->getNo();
        // The array's entries come with references to give back, so the number is read before this
        // loop.
        for (KyabaData* h : hostesses) h->release();
    } else {
        out << "no club shop is open at this life level\n";
        return false;
    }
    // adopt() takes over the returned reference, which is then released on every way out.
    engine::RefPtr<KyabaData> hostess = engine::RefPtr<KyabaData>::adopt(Util::getKyabaData(no));
    if (!hostess) {
        out << "no hostess " << no << "\n";
        return false;
    }
    Util::initKyabaData(no);
    HandOver::setKyabaNo(no);
    out << "visit hostess " << no << "\n";
    Screens::fadeTo(Screens::Kind::KyabaFloor, 2.5f);
    return true;
}
