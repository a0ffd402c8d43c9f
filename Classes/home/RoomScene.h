#pragma once
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "data/AdMovieDelegate.h"
#include "engine/app/Create.h"
#include "engine/base/Types.h"
#include "engine/node/Scene.h"
#include "engine/ui/EditBox.h"
#include "home/RepaymentDay.h"
#include "home/RoomHost.h"
#include "home/VisitorVisit.h"
#include "shell/GameScreen.h"
#include "shell/ItemBarHost.h"

namespace engine {
class Action;
class Node;
class Sprite;
class MenuItem;
}  // namespace engine

class Popup;

// The home room: the family of the life level with the header, footer and item bar, the first
// tutorial steps and the follow-ups of level changes and lost boss battles, visitors at the door
// (VisitorVisit), the wife's talk and the end of her forced work, and the boss mail. The same
// screen is repayment day (RepaymentDay) when the hand-over key "isZolvat" is set.
//
// Every return to the room builds a new instance, so per-visit state lives only here.
class RoomScene : public GameScreen,
                  public AdMovieDelegate,
                  public engine::EditBoxDelegate,
                  public ItemBarHost,
                  private RoomHost {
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
    static constexpr int kZPopup = 16;    // a popup on the background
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

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    bool init() override;

    void editBoxEditingDidBegin(engine::EditBox* box) override;
    void editBoxEditingDidEnd(engine::EditBox* box) override;
    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::EditBox* box) override;

    void completeAdMovie() override;
    void cancelAdMovie() override;

    void updateItem() override;
    bool checkTalkQue();
    void showFukidashi(const std::string& text, int speakerTag) override;
    void delFukidashi() override;
    void showMessagePopup(const std::string& text, const engine::Color3B& colour) override;
    std::string getHelperName(int n) const;
    void goHome() override;
    void showBuyWing() override;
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
    int getLuckyHelper() const { return repayment_.luckyHelper(); }
    int getHelperTriesLeft() const { return repayment_.triesLeft(); }
    int getMonthlyInstalment() const { return repayment_.instalment(); }
    int getVisitorMoneyChange() const { return visit_.moneyChange(); }
    bool isRepaymentDay() const { return isZolvat_; }
    bool isVideoRunning() const { return repayment_.videoRunning(); }
    const std::vector<int>& getHelpersAsked() const { return repayment_.helpersAsked(); }

protected:
    RoomScene() : repayment_(*this), visit_(*this) {}
    template <class U> friend U* engine::createNode();

private:
    // What the visit and the day ask of the room.
    engine::Node* screen() override { return this; }
    engine::Node* background() const override;
    engine::Size visibleSize() const override { return visibleSize_; }
    bool isOnStage() const override { return stageWatch().onStage(); }
    void hideFooter() override;
    std::string roomText(int id) const override { return text(id); }
    std::string levelText(int id, int level10Id) const override;
    int roomState() const override { return roomState_; }
    void setRoomState(int state) override { roomState_ = state; }
    void queueLine(int speakerTag, const std::string& line) override;

    void buildFamily(int level);
    void buildTitle(int level);
    void chooseTutorial();
    void showTutorial(const std::string& key) override;
    engine::Sprite* addArrow(engine::Node* parent, const engine::Vec2& position, int z, int tag,
                             bool downward) override;
    void onTouchEnded();

    // The open popup, or null.
    Popup* popup() const;
    // One left-aligned line and an OK that slides the popup out, removes it and runs next.
    void showLinePopup(const std::string& line, const engine::Color4B& colour, std::function<void()> next) override;

    int roomState_ = 0;
    bool isZolvat_ = false;
    bool bossMailStarted_ = false;
    RepaymentDay repayment_;
    VisitorVisit visit_;
    std::list<std::string> collectorLines_;
    std::list<std::string> visitorLines_;

    engine::Size visibleSize_;
    engine::Vec2 visibleOrigin_;
};
