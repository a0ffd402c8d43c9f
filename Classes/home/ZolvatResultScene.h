#pragma once
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "data/HandOver.h"
#include "engine/app/Create.h"
#include "engine/base/Types.h"
#include "engine/node/Scene.h"
#include "shell/GameScreen.h"

// The screen after every repayment day. It reads the outcome ("zolvat_result": 1 cash, 2 helper,
// 3 gold wings, -1 give up) and the amount paid ("zolvat_money"), uploads the week's history,
// tells the outcome line by line, and at the end of the dialogue applies it: the next week starts,
// money, gold wings, streak and life level change, a boss is armed or called, and the room or a
// story follows.
class ZolvatResultScene : public GameScreen {
public:
    static constexpr int kTagBackdrop = 1;
    static constexpr int kTagPanel = 2;     // on the backdrop
    static constexpr int kTagLine = 3;      // on the backdrop
    static constexpr int kTagWife = 4;      // on the backdrop
    static constexpr int kTagPopup = 6;     // on the backdrop
    static constexpr int kTagPopupPanel = 7;
    static constexpr int kTagPopupLabel = 1;  // on the popup panel
    static constexpr int kTagPopupMenu = 2;   // on the popup panel
    static constexpr int kTagCurtains = 8;    // on the layer
    static constexpr float kForcedWorkSeconds = 300;

    static engine::Scene* createScene();
    static ZolvatResultScene* create();
    ~ZolvatResultScene() override;
    bool init() override;

    void showNextMessage();
    void sendHistory();
    void showChangLevelConfirm(bool up);
    void setBossInfo();
    void showBossCome();

    // The history upload's body without its signature, and the text that is signed, from the
    // values read at creation.
    std::string historyFields() const;
    std::string historySignedText() const;

    int getOutcome() const { return toInt(outcome_); }
    int getAmountPaid() const { return amountPaid_; }
    int getLineCount() const { return lineCount_; }
    bool isBusy() const { return busy_; }
    bool isGameOver() const { return gameOver_; }
    size_t linesLeft() const { return lines_.size(); }

protected:
    ZolvatResultScene() = default;
    template <class U> friend U* engine::createNode();

private:
    void applyOutcome();
    void showWeekEndPopup();
    void routeAfterLevelChange(bool up, int newLevel);
    engine::Node* openPopup(const std::string& line, std::function<void()> onOk);

    ZolvatResult outcome_{};  // as read from "zolvat_result" at set-up
    int amountPaid_ = 0;
    int lineCount_ = 0;
    int levelAtStart_ = 0;
    engine::Vec2 panelPosition_;
    bool gameOver_ = false;
    bool busy_ = false;
    std::list<std::string> lines_;
    std::vector<std::string> sheets_;

    // The upload's values, read at creation before anything changes.
    struct History {
        int uno = 0, money = 0, level = 0, paid = 0, debt = 0, clears = 0, wings = 0, instalmentPaid = 0;
    } history_;
};
