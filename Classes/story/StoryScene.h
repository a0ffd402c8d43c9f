#pragma once
#include <functional>
#include <string>
#include <vector>

#include "data/HandOver.h"
#include "engine/app/Create.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/node/Scene.h"
#include "shell/GameScreen.h"

namespace engine {
class Node;
class Sprite;
class MenuItem;
}  // namespace engine
class LabelRPG;
class StoryData;

// The story player: every step of the game's progression plays here as rows of the master data,
// one message a tap in a box with the speaker's face, over a level background with a changing
// scene picture. The story type (engine key "story_type", consumed at creation) picks the
// scenario, the pictures, the music, the state changes at the start and the screen that follows.
// The boss mail and the battle start open behind a stage curtain, the battle start ends in the VS
// cut-in that opens the boss game, and the ending closes with the cross-promotion page.
class StoryScene : public GameScreen {
public:
    // Story types; the ending is entered only in place after the last boss was won.
    static constexpr StoryType kTypeOpening = StoryType::Opening;
    static constexpr StoryType kTypeGameOver = StoryType::GameOver;
    static constexpr StoryType kTypeBossMail = StoryType::BossMail;
    static constexpr StoryType kTypeBattleStart = StoryType::BattleStart;
    static constexpr StoryType kTypeCutIn = StoryType::BattleCutIn;
    static constexpr StoryType kTypeBossWon = StoryType::BossWon;
    static constexpr StoryType kTypeBossLost = StoryType::BossLost;
    static constexpr StoryType kTypeLevelUp = StoryType::LevelUp;
    static constexpr StoryType kTypeLevelDown = StoryType::LevelDown;
    static constexpr StoryType kTypeAlbum = StoryType::AlbumReplay;
    static constexpr StoryType kTypeEnding = StoryType::Ending;
    static constexpr int kScenarioEnding = 1002;

    // Children of the screen.
    static constexpr int kTagBackdrop = 1;
    static constexpr int kTagBackground = 2;  // the level background, or the cut-in's background
    static constexpr int kTagCurtainLeft = 3;
    static constexpr int kTagCurtainRight = 4;
    static constexpr int kTagCover = 5;       // the black cover of a fade
    // Children of the level background.
    static constexpr int kTagDark = 10;
    static constexpr int kTagScenePicture = 11;
    static constexpr int kTagMessageBox = 12;
    static constexpr int kTagSkipMenu = 13;
    static constexpr int kTagRozirMenu = 14;  // the sibling apps
    static constexpr int kTagRozirBack = 15;  // the back button's menu
    // Children of the message box.
    static constexpr int kTagFace = 20;
    static constexpr int kTagText = 21;
    // Children of the cut-in's background.
    static constexpr int kTagVsBoss = 30;
    static constexpr int kTagVsFather = 31;
    static constexpr int kTagVsEffect = 32;
    static constexpr int kTagVsLogo = 33;
    static constexpr int kTagVsLogoEffect = 34;

    static constexpr float kCharSeconds = 0.05f;    // typing speed
    static constexpr float kLineLockSeconds = 0.5f; // taps ignored after a line is put up
    static constexpr float kCoverSeconds = 0.75f;   // each half of a black cover's fade

    static engine::Scene* createScene();
    static StoryScene* create();
    bool init() override;
    void onExit() override;

    // Shows the next row, or ends the story when none is left.
    void showNextMessage();
    // Gives the scene picture the file; false (nothing changes) for "", the current picture, or
    // without a level background.
    bool changeSceneImage(const std::string& name);
    void makuOpen();
    void showVSScene();
    void showFadeForRozir();
    void showRozir();

    // The type read from "story_type", and the type playing now (12 once the ending runs).
    int getStoryType() const { return toInt(readType_); }
    int getPlayingType() const { return toInt(storyType_); }
    int getScenario() const { return scenario_; }
    bool isTapLocked() const { return tapLock_; }
    const std::string& getCurrentSceneImage() const { return sceneImage_; }
    size_t getRowsLeft() const { return rows_.size(); }

protected:
    StoryScene() = default;
    ~StoryScene() override;
    template <class U> friend U* engine::createNode();

private:
    // What Table 1 gives for the story type; false for a type that cannot play.
    bool startType();
    void buildStage();
    void onTap();
    void onSkip(engine::Ref* sender);
    void endStory();
    void endLevelStory(bool levelUp);
    void openBossGame();
    void lockTaps();
    // Clears the tap lock unless the story has ended since the caller was scheduled.
    void releaseTapsLater(float seconds, const std::string& key);
    std::string pictureOf(const StoryData* row) const;
    engine::Node* messageBox();
    // A full-window black cover at opacity 0 that fades in over 0.75 s, then runs then.
    engine::Node* coverThen(const std::function<void()>& then);
    void replaceWith(float fade, engine::Scene* next);
    static void pressOnce(engine::Ref* sender);
    void returnToAlbum();
    void popToAlbum();
    void loadRows();
    void clearRows();

    StoryType readType_ = StoryType::None;
    StoryType storyType_ = StoryType::None;
    int scenario_ = 0;
    int albumLevel_ = 0;
    bool tapLock_ = false;
    bool ended_ = false;
    bool left_ = false;
    unsigned endings_ = 0;  // how often the story ended: a release scheduled before does nothing
    std::string sceneImage_;
    std::string firstPicture_;
    std::string backgroundName_;
    std::string skipFrame_;
    std::vector<engine::RefPtr<StoryData>> rows_;
    engine::Node* background_ = nullptr;
    LabelRPG* text_ = nullptr;
};
