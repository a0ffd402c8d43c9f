#pragma once
#include <map>
#include <string>

#include "engine/app/Create.h"
#include "engine/node/Scene.h"
#include "shell/GameScreen.h"

// The title screen: pays a waiting apology gift, offers the data repair, and on the first tap
// leads into play (the opening, a pending boss story, a pending episode event or the home room).
class TitleScene : public GameScreen {
public:
    enum Tag {
        kTagTitle = 1,
        kTagRepairPopup = 4,  // on the title picture
        kTagRepairPanel = 5,  // inside the repair popup
        kTagVersion = 9,       // on the title picture
        kTagPrompt = 27,
        kTagRepairMenu = 28,  // the repair button's menu, on the title picture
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
