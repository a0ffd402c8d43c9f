#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/app/Create.h"
#include "shell/GameScreen.h"

namespace engine {
class Label;
class MenuItemSprite;
class Node;
class Scene;
class Sprite;
}  // namespace engine
class Popup;
struct ServerReply;
class WorkData;

// The part-time work screen, the week's real-time action: the wife takes the job of the life
// level and the device clock runs it, even while the app is closed. Nothing is offered or shown
// until the screen's own server time check agrees with the device clock; then it shows the job
// offer, the job in progress (with its quick end and pay-out), or the forced shift after a failed
// repayment. Every part of the work view lies on the job picture, behind the header and footer.
//
// The footer writes scene id 8 before it opens this screen; the screen never writes one.
class WorkScene : public GameScreen {
public:
    // On the screen.
    static constexpr int kTagBackground = 4;
    static constexpr int kTagJobPicture = 5;
    // On the job picture.
    static constexpr int kTagTitleBar = 6;
    static constexpr int kTagTimePopup = 7;
    static constexpr int kTagOffer = 8;
    static constexpr int kTagFigure = 9;
    static constexpr int kTagPanel = 10;
    static constexpr int kTagJobLine = 11;
    static constexpr int kTagGaugeFrame = 12;
    static constexpr int kTagGauge = 13;  // on the gauge frame
    static constexpr int kTagRemainLabel = 14;
    static constexpr int kTagEndMenu = 15;
    static constexpr int kTagEndButton = 16;  // in the end menu, also the forced shift's room button
    static constexpr int kTagQuickMenu = 17;
    static constexpr int kTagQuickButton = 18;
    static constexpr int kTagQuickConfirm = 19;
    static constexpr int kTagPayOut = 20;
    static constexpr int kTagSweatDrop = 21;
    static constexpr int kTagForceStart = 22;
    static constexpr int kTagBalloon = 23;
    static constexpr int kTagBalloonLabel = 24;  // on the balloon
    static constexpr int kTagTutorial = 25;
    // On a popup's panel.
    static constexpr int kTagPopupPanel = 26;
    static constexpr int kTagPopupMenu = 27;
    static constexpr int kTagPopupTitle = 28;
    static constexpr int kTagPopupMessage = 29;
    static constexpr int kTagOfferText = 30;
    static constexpr int kTagCost = 31;
    static constexpr int kTagStartButton = 32;  // in the popup menu
    static constexpr int kTagYesButton = 33;
    static constexpr int kTagNoButton = 34;
    static constexpr int kTagOkButton = 35;
    static constexpr int kTagArrow = 36;  // on the start button's images
    // On the screen itself, in front of the bars.
    static constexpr int kTagItemConfirm = 37;
    static constexpr int kTagBuyWing = 38;

    static engine::Scene* createScene();
    static WorkScene* create();
    bool init() override;
    void cleanup() override;

    void checkServerTime();
    void showPopup(std::string title, std::string message);
    void showWorkTimeSetting();
    void showWork();
    void showForceWork();
    void updateWorkTime(float dt);
    void updateForceWorkTime(float dt);
    std::string getRemainString(int seconds) const;
    void showConfirmQuickEnd();
    void showConfirmItemUse();
    void showWorkEnd();
    void showBuyWing();

    // The start button's tap.
    void startWork();
    bool hasOffer() const;

    bool isTimeCheckPending() const { return timeCheckPending; }
    const std::string& getTimeErrorText() const { return timeErrorText; }
    bool getDoublePay() const { return isDoublePay; }
    engine::Node* jobPicture() const;

protected:
    WorkScene() = default;
    template <class U> friend U* engine::createNode();

private:
    void onTimeReply(const ServerReply& reply);
    void timeFailed();
    void freeFirstJobLock();
    void showTutorial(const char* key);
    // Panel with the headline, gauge frame, remaining-time label and the hidden end button (which
    // runs onEnd once) of the job view and the forced shift.
    engine::Node* buildPanel(const std::string& headline, std::function<void()> onEnd);
    void setGauge(int width);
    void setRemainText(const std::string& text);
    void onFigureTap(const engine::Vec2& world);
    void goToRoom();

    bool timeCheckPending = true;
    std::string timeErrorText;
    bool isDoublePay = false;

    int jobLevel_ = 0;     // level of the job shown (its pay, figure and drops)
    int jobSeconds_ = 0;   // the job's total seconds
    float gaugeRoom_ = 0;  // points the gauge fills at most
};
