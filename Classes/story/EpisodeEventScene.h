#pragma once
#include <list>
#include <string>

#include "engine/app/Create.h"
#include "engine/base/Ref.h"
#include "engine/node/Scene.h"
#include "shell/GameScreen.h"
#include "shell/ItemUser.h"

class EventData;
class EventEpisodeData;
class EventResultData;
class LabelRPG;

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// The episode event: the level's pending episode told line by line in a message window, three
// choices (the magnet marks the good ones), the chosen answer's money change saved at the tap,
// its result lines with a picture change for some, the money line and back to the room. It opens
// behind the closed curtains of Util::showEventEpisode.
class EpisodeEventScene : public GameScreen, public ItemUser {
public:
    // On the screen (clear of the screen base's header and footer tags).
    static constexpr int kTagBackdrop = 1;
    static constexpr int kTagBackground = 4;
    static constexpr int kTagCurtainLeft = 5;
    static constexpr int kTagCurtainRight = 6;
    static constexpr int kTagBlackCover = 7;
    // On the background.
    static constexpr int kTagResultPicture = 10;
    static constexpr int kTagWindow = 11;
    static constexpr int kTagOkMenu = 12;
    static constexpr int kTagTitle = 13;
    static constexpr int kTagChoices = 14;  // its items are tagged 1 to 3 by choice
    static constexpr int kTagItemPicker = 15;
    static constexpr int kTagTutorial = 16;
    // On the message window.
    static constexpr int kTagLinePicture = 1;
    static constexpr int kTagLineLabel = 2;
    // On a choice item: the arrow of a marked choice; on the picker: the tutorial's arrow.
    static constexpr int kTagArrow = 20;
    // The curtain cover Util::showEventEpisode puts on the leaving screen.
    static constexpr int kTagCurtainCover = 9001;

    enum State { kStateNone = 0, kStateLines = 1, kStateChoices = 2, kStateResults = 3, kStateMoney = 4 };

    static engine::Scene* createScene();
    static EpisodeEventScene* create();
    ~EpisodeEventScene() override;
    bool init() override;

    // The way in from the running screen's layer: the stage curtains close over it (no tap gets
    // through any more) and 0.1 s after they meet, at 1.1 s, this screen replaces the running
    // scene without a transition. Returns at once.
    static void openWithCurtains(engine::Layer* layer);

    void showNextMessage();
    void showSelect(bool marked);
    void showResult(int selectNo);
    void showResultImage();
    void checkResult(int selectNo);
    int getAddingMoney(int selectNo);
    // The item picker's magnet (item 3): marks "tutorial54" and shows the choices again, marked.
    void useMagnet() override;

    // The money change of a result status, from the money and the instalment read just before.
    static int moneyChangeFor(int status, int money, int instalment);

    int getState() const { return state_; }
    int getChosen() const { return chosen_; }
    int getMoneyChange() const { return moneyChange_; }
    bool isLineLocked() const { return lineLock_; }

protected:
    EpisodeEventScene() = default;
    template <class U> friend U* engine::createNode();

private:
    void onTap();
    void showLine(const std::string& message, const std::string& picture);
    void lockLineFor(float seconds);
    void onChoice(int selectNo, engine::Ref* item);
    void hidePickers();
    void addPicker(bool withArrow);
    void leaveForRoom();
    bool isGoodChoice(int selectNo) const;
    int statusOf(int selectNo) const;
    engine::Node* background() const { return getChildByTag(kTagBackground); }

    int state_ = kStateNone;
    int chosen_ = 0;
    int moneyChange_ = 0;
    int level_ = 0;
    bool lineLock_ = false;
    bool answered_ = false;
    bool leaving_ = false;
    engine::RefPtr<EventData> episode_;
    std::list<engine::RefPtr<EventEpisodeData>> lines_;
    std::list<engine::RefPtr<EventResultData>> results_;
};
