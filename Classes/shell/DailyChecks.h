#pragma once

#include <functional>
#include <string>

#include "data/SceneId.h"

class HeaderMenuLayer;
class Popup;

namespace engine {
class Node;
}

// The header's daily checks on an ordinary day, in their fixed order: the app-network reward,
// the pre-registration reward or refusal, the repayment-streak bonus, the daily scratch card, the
// hostesses' messages of the day (in the room) and the messenger ad (in the room).
class DailyChecks {
public:
    explicit DailyChecks(HeaderMenuLayer& header) : header_(header) {}

    // Runs the checks once for the screen of the scene id.
    void run(SceneId sceneId);
    // Credits the gold wings at once and opens the popup that shows them.
    void showGoldWingMessage(const std::string& message, int goldWing);
    bool checkLime();
    // Opens the hostess's message; false when she has no record.
    bool showLimeMessage(int girlNo);
    bool checkLimeAd();
    void showLimeAdMessage(int girlNo);

private:
    void openGoldWingPopup(const std::string& message, int goldWing);
    // A hostess popup: the shared popup of the picture file, sliding in after the delay.
    Popup* openLimePanel(const char* picture, float delay, int tag);
    void addLimeOk(Popup* popup, std::function<void()> onTap, std::function<void()> afterClose);

    HeaderMenuLayer& header_;
    int no1Girl_ = 0;
    int presentGirl_ = 0;
};
