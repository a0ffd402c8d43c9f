#pragma once
#include <map>
#include <string>

#include "engine/base/Create.h"
#include "engine/node/Scene.h"
#include "shell/GameScreen.h"

// The title screen: pays a waiting apology gift, offers the data repair, and on the first tap
// leads into play (the opening, a pending boss story, a pending episode event or the home room).
class TitleScene : public GameScreen {
public:
    enum Tag {
        TAG_TITLE = 1,
        TAG_REPAIR_POPUP = 4,  // on the title picture
        TAG_REPAIR_PANEL = 5,  // inside the repair popup
        TAG_VERSION = 9,       // on the title picture
        TAG_PROMPT = 27,
        TAG_REPAIR_MENU = 28,  // the repair button's menu, on the title picture
    };

    static engine::Scene* createScene();
    static TitleScene* create();
    bool init() override;

    void owabi_check();
    void showOwabiPopup(std::string title, std::string message);
    void showTapMessageTimer(float dt);

    bool isReady() const { return ready_; }
    bool isTapped() const { return tapped_; }

protected:
    TitleScene() = default;
    template <class U> friend U* engine::createNode();

private:
    void onStartTap();
    void showRepairConfirm();
    void closeRepairConfirm(bool repair);
    static void removeDownloadedAssets();

    bool ready_ = false;
    bool tapped_ = false;
};
