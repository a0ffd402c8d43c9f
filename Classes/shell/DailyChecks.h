#pragma once

#include <string>

class HeaderMenuLayer;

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
    void run(int sceneId);
    // Credits the gold wings at once and opens the popup that shows them.
    void showGoldWingMessage(const std::string& message, int goldWing);
    bool checkLime();
    // Opens the hostess's message; false when she has no record.
    bool showLimeMessage(int girlNo);
    bool checkLimeAd();
    void showLimeAdMessage(int girlNo);

private:
    void openGoldWingPopup(const std::string& message, int goldWing);
    // A hostess popup: cover and panel of the picture, sliding in after the delay.
    engine::Node* openLimePanel(const char* picture, float delay, int tag, engine::Node** cover);

    HeaderMenuLayer& header_;
    int no1Girl_ = 0;
    int presentGirl_ = 0;
};
