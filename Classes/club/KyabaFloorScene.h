#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/ShareDelegate.h"
#include "engine/app/Create.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/ui/EditBox.h"
#include "shell/GameScreen.h"

namespace engine {
class Node;
class Scene;
class Sprite;
}  // namespace engine
class KyabaData;
class KyabaQuestion;
struct ServerReply;

// One visit to one hostess of the club: she walks in, greets the player and talks every 5 s;
// presents raise her satisfaction, earn her reward item and may bring a quiz; every present is
// reported to the game server; after a level-up the return button plays the send-off. The club
// menu hands the hostess over in "kyaba_no"; the visit counts one action of the week.
//
// The floor (the shop's picture, screen child tag 1) holds every piece of the visit, so its
// popups lie below the header (z 22); only a cut-in's particles, the thanks guard and the fades
// are drawn above the header.
class KyabaFloorScene : public GameScreen, public engine::EditBoxDelegate, public ShareDelegate {
public:
    // On the screen.
    static constexpr int kTagFloor = 1;
    static constexpr int kTagHeader = 5;
    static constexpr int kTagGuard = 2;  // the thanks guard
    static constexpr int kZFloor = 1;
    static constexpr int kZHeader = 22;
    static constexpr int kZAboveHeader = 24;  // particles, the thanks guard, the fades
    // On the floor.
    static constexpr int kTagPopup = 2;  // goods menu, info popup, cut-in, quiz
    static constexpr int kTagPanel = 3;  // a popup's panel, the quiz banner
    static constexpr int kTagTitleBar = 4;
    static constexpr int kTagTitleName = 1;  // on the title bar
    static constexpr int kTagAvatar = 6;
    static constexpr int kTagHostess = 7;
    static constexpr int kTagGaugeFrame = 8;
    static constexpr int kTagGaugeBar = 9;  // on the gauge frame
    static constexpr int kTagBalloon = 10;
    static constexpr int kTagGaugeLabel = 11;
    static constexpr int kTagArrow = 16;
    static constexpr int kTagReturnMenu = 17;
    static constexpr int kTagConfirm = 19;
    static constexpr int kTagQuizPanel = 20;
    static constexpr int kTagMessagePanel = 20;  // the send-off's message
    static constexpr int kTagAnswerMenu = 21;
    static constexpr int kTagQuizResult = 22;
    static constexpr int kTagTable = 23;
    static constexpr int kTagFilm = 24;
    static constexpr int kTagGoodsBase = 10000;  // + the present's number, on the table
    // Menus and buttons the tests and the runner find again.
    static constexpr int kTagPresentsMenu = 30;
    static constexpr int kTagButton = 31;  // the item in a one-button menu
    static constexpr int kTagGiveButton = 32;
    static constexpr int kTagCancelButton = 33;
    static constexpr int kTagCloseButton = 34;
    static constexpr int kTagShareButton = 35;
    static constexpr int kTagGoodsRow = 40;  // + the row 0 to 2, on the goods menu's panel
    static constexpr int kTagSkipMenu = 45;
    static constexpr int kTagStartMenu = 46;  // on the quiz panel
    static constexpr int kTagSendOffCover = 47;  // on the screen, until the film is built
    static constexpr int kTagFade = 48;          // on the screen
    static constexpr int kTagItemPicture = 49;   // on the info popup's panel

    static constexpr int kZAvatar = 5;
    static constexpr int kZHostess = 8;
    static constexpr int kZTable = 11;
    static constexpr int kZGauge = 15;
    static constexpr int kZGaugeLabel = 16;
    static constexpr int kZTitleBar = 17;
    static constexpr int kZBalloon = 18;
    static constexpr int kZPresents = 20;
    static constexpr int kZPopup = 24;
    static constexpr int kZConfirm = 25;

    static constexpr float kTalkSeconds = 5.0f;
    static constexpr const char* kTalkKey = "talkKayabaTimer";

    static engine::Scene* createScene();
    static KyabaFloorScene* create();
    ~KyabaFloorScene() override;
    bool init() override;
    void onEnter() override;

    // Start of the visit, then the talk (KyabaFloorScene.cpp).
    void showFloor(float dt);
    void talkKayabaTimer(float dt);
    void showFukidashi(std::string text);
    void updateMitsugiLabel();
    void onReturn();

    // Presents and the gift (KyabaGift.cpp).
    void showGoodsMenu(int level);
    void confirmGoodsPresent(int no);
    void kyabaHeartAction(int n);
    // Gain and hearts of a present for this hostess: her first, second and third favourite,
    // else 5 points and one or two hearts (drawn).
    struct Gift {
        int gain;
        int hearts;
    };
    Gift rateGift(int no) const;

    // The score upload and the level-up info popup (KyabaScoreUpload.cpp).
    void sendMitsuguScore(int level, int gno, int score);
    // The report's reply: it only logs, and holds nothing of the screen.
    static void onScoreReply(const ServerReply& reply);
    // The signed text and its digest for a report.
    static std::string scoreSignature(int uno, int level, int gno, int score);
    void showInfoPopup(std::string text);

    // Satisfaction, thanks and quiz (KyabaThanks.cpp).
    int updateMitsugiData(int gain);
    bool checkQuestion();
    void showThanks(int hearts, int levels, std::string text);
    void showQuestionBanner(int gain, int no);
    void readyQuestion(int gain, int no);
    void startQuestion(int gain, int no);

    // The send-off and the presents on the table (KyabaSendOff.cpp).
    void fadeOmiokuriMovie();
    void showOmiokuriMovie();
    void fadeOmiokuri();
    void showOmiokuri();
    void setGoods(int no);

    void editBoxEditingDidBegin(engine::EditBox*) override {}
    void editBoxEditingDidEnd(engine::EditBox*) override {}
    void editBoxTextChanged(engine::EditBox*, const std::string&) override {}
    void editBoxReturn(engine::EditBox*) override {}
    void shareOK() override {}
    void shareCancel() override {}

    engine::Node* floor() const { return getChildByTag(kTagFloor); }
    KyabaData* hostess() const { return kyaba_.get(); }
    int shopLevel() const { return shopLevel_; }
    bool isLevelUp() const { return levelUp_; }
    const std::vector<std::string>& spriteSheets() const { return spriteSheets_; }
    // The floor's music for the shop.
    std::string floorMusic() const;

protected:
    KyabaFloorScene();
    template <class U> friend U* engine::createNode();

private:
    // KyabaFloorScene.cpp
    static std::string named(const char* pattern, int n);
    // "kyaba<hostess>_cutin<kind>.png": her picture in a cut-in.
    static std::string cutInFrame(int hostess, int kind);
    // A nine-slice panel of a sheet frame, centred; a bare panel of a fixed size (and a log line)
    // when the frame is missing.
    static engine::Node* slicedPanel(const std::string& frame);
    // A floor button: "infl.mp3", then the act at once; one that starts something acts once.
    static engine::Node* buttonMenu(const std::string& frame, std::function<void()> act, bool once = false);
    void buildGauge();
    void welcome();
    void leaveFloor();
    void slideInTutorial(const std::string& key, float delay);
    // KyabaGift.cpp
    // A cover added to the floor spans the visible area, wherever the floor lies.
    static void placeCover(engine::Node* floor, engine::Node* cover);
    // A point of the floor in a cover's coordinates.
    static engine::Vec2 onCover(const engine::Node* floor, const engine::Node* cover, const engine::Vec2& point);
    void givePresent(int no);
    void cutInStep(int hearts, int levels);
    // KyabaThanks.cpp
    void answer(engine::Node* button, bool right, int gain, int no);
    // KyabaSendOff.cpp
    void fadeThrough(void (KyabaFloorScene::*middle)());
    void addPetals(engine::Node* floor);
    void clearFloor(engine::Node* floor);

    int shopLevel_ = 0;
    bool levelUp_ = false;
    engine::RefPtr<KyabaData> kyaba_;
    engine::RefPtr<KyabaQuestion> question_;
    std::vector<std::string> spriteSheets_;
    bool leaving_ = false;          // a return button has acted
    bool secondFadeStarted_ = false;
    bool missingHostess_ = false;
};
