#pragma once
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "data/AdMovieDelegate.h"
#include "engine/base/Create.h"
#include "engine/base/Types.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "engine/ui/EditBox.h"
#include "shell/TextTable.h"

namespace engine {
class Action;
class Node;
class Sprite;
class MenuItem;
}  // namespace engine

class VisitorData;

// The home room: the family of the life level with the header, footer and item bar, the first
// tutorial steps and the follow-ups of level changes and lost boss battles, visitors at the door,
// the wife's talk and the end of her forced work, and the boss mail. The same screen is repayment
// day when the hand-over key "isZolvat" is set: the debt collector comes and the player pays in
// cash, through a helper found by a reward video, in gold wings, or gives up.
//
// Every return to the room builds a new instance, so per-visit state lives only here.
class RoomScene : public engine::LayerColor, public AdMovieDelegate, public engine::EditBoxDelegate {
public:
    // Children of the room.
    static constexpr int kTagBackground = 1;
    static constexpr int kTagFooter = 13;
    static constexpr int kTagHeader = 23;
    static constexpr int kTagBuyWing = 18;
    // Children of the level background.
    static constexpr int kTagFather = 2;
    static constexpr int kTagWife = 3;
    static constexpr int kTagChild = 4;
    static constexpr int kTagCollector = 7;
    static constexpr int kTagBalloon = 8;
    static constexpr int kTagPopup = 9;   // a popup's modal layer
    static constexpr int kTagPanel = 10;  // its panel
    static constexpr int kTagDoor = 11;
    static constexpr int kTagVisitor = 12;
    static constexpr int kTagDoorArrow = 19;
    static constexpr int kTagCollectorBalloon = 21;  // in the short-money popup
    static constexpr int kTagItemBar = 22;
    // Own tags (not fixed by the layout rules; for lookups only).
    static constexpr int kTagTitle = 30;
    static constexpr int kTagLuckyIcon = 31;
    static constexpr int kTagMailWait = 32;   // on the room
    static constexpr int kTagCurtains = 33;   // on the room
    static constexpr int kTagBalloonLabel = 1;
    static constexpr int kTagPopupLabel = 1;  // on a panel
    static constexpr int kTagPopupMenu = 2;   // on a panel
    // Buttons of the short-money popup's menu.
    static constexpr int kTagHelpButton = 1;
    static constexpr int kTagGoldWingButton = 2;
    static constexpr int kTagGiveUpButton = 3;
    // Menus of the helper choice: rows 0 to 2 and the back button.
    static constexpr int kTagHelperRow = 40;
    static constexpr int kTagBackMenu = 43;

    // Room states: what a tap does next.
    enum State {
        kStateIdle = 0,
        kStateCollectorWaits = 1,
        kStateConfirmOpen = 7,
        kStateVisitOver = 13,
        kStateGoingHome = 14,
        kStateVisitorAsked = 15,
    };

    static engine::Scene* createScene();
    static RoomScene* create();
    ~RoomScene() override;

    void onExit() override;
    void update(float dt) override;
    bool init() override;

    void editBoxEditingDidBegin(engine::EditBox* box) override;
    void editBoxEditingDidEnd(engine::EditBox* box) override;
    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::EditBox* box) override;

    void completeAdMovie() override;
    void cancelAdMovie() override;

    void updateItem();
    bool checkTalkQue();
    void showFukidashi(const std::string& text, int speakerTag);
    void delFukidashi();
    void showMessagePopup(const std::string& text, const engine::Color3B& colour);
    std::string getHelperName(int n) const;
    void goHome();
    void showBuyWing();
    void showBossMail();

    void visitorTimer(float dt);
    void wifeTalkTimer(float dt);
    void checkWifeForceWork(float dt);
    void startZolvatScene(float dt);

    // Repayment day.
    void showZolvatOK_Confirm();
    void showZolvatNG_Confirm();
    void zolvatSuccess(int result);
    void showHelpConfirm();
    void showFailPopupToNG_Confirm(std::string text);
    void startAdMovie();
    void checkAdMovie(float dt);
    void completeAdMovieAfter(float dt);

    // A figure's loop: the frames once (loops times) at delay each, back to the first frame, a
    // pause, forever. Null when none of the frames is loaded.
    static engine::Action* figureAnimation(const std::vector<std::string>& frames, float delay, unsigned loops,
                                           float pause);

    // For tests and the benchmark.
    int getRoomState() const { return roomState_; }
    int getLuckyHelper() const { return luckyHelper_; }
    int getHelperTriesLeft() const { return helperTriesLeft_; }
    int getMonthlyInstalment() const { return monthlyInstalment_; }
    int getVisitorMoneyChange() const { return visitorMoneyChange_; }
    bool isRepaymentDay() const { return isZolvat_; }
    bool isVideoRunning() const { return videoRunning_; }
    const std::vector<int>& getHelpersAsked() const { return helpersAsked_; }

protected:
    RoomScene() = default;
    template <class U> friend U* engine::createNode();

private:
    std::string text(int id) const;
    // "roomtext" id, or its level-10 variant at level 10 and above.
    std::string levelText(int id, int level10Id) const;
    engine::Node* background() const;

    void buildFamily(int level);
    void buildTitle(int level);
    void chooseTutorial();
    void showTutorial(const std::string& key);
    engine::Sprite* addArrow(engine::Node* parent, const engine::Vec2& position, int z, int tag, bool downward);
    void onTouchEnded();

    // Visitors.
    void onDoorTapped();
    VisitorData* drawVisitor(bool forcedGift);
    void showVisitorAnswer();

    // A popup of the room: the modal layer on the background (z 16, tag 9) with a nine-slice
    // "popup.png" panel of the given size factors (z panelZ, tag 10) that slides in to restY.
    engine::Node* openPopup(float widthFactor, float heightFactor, int opacity, int panelZ, float restY);
    void closePopup(std::function<void()> after, bool removeModal);
    void showLinePopup(const std::string& line, const engine::Color4B& colour, std::function<void()> next);
    engine::Node* popupPanel() const;

    int monthlyInstalment_ = 0;
    int roomState_ = 0;
    int luckyHelper_ = 0;
    int helperTriesLeft_ = 0;
    int chosenHelper_ = 0;
    int visitorMoneyChange_ = 0;
    std::string visitorAnswer_;
    std::vector<int> helpersOffered_;
    std::vector<int> helpersAsked_;
    TextTable texts_;
    bool isZolvat_ = false;
    bool visitorInRoom_ = false;
    bool videoRunning_ = false;
    bool bossMailStarted_ = false;
    bool handedOver_ = false;  // the result screen has been asked for
    std::list<std::string> collectorLines_;
    std::list<std::string> visitorLines_;

    engine::Size visibleSize_;
    engine::Vec2 visibleOrigin_;
};
