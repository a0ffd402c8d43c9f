#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/app/Create.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "shell/GameScreen.h"

namespace engine {
class AssetsManager;
class EventAssetsManager;
class EventListenerAssetsManager;
class Label;
class Node;
}  // namespace engine

// The first screen: starts the data layer, asks for consent to send data, registers a new
// player under a nickname, brings the downloadable assets up to date, preloads the shared sprite
// sheets behind a gauge and hands over to the title screen.
class LoadingScene : public GameScreen {
public:
    // Tags of the children found again.
    enum Tag {
        kTagPopup = 3,        // consent and download-error ModalLayer
        kTagPanel = 4,        // panel inside the popup, or the nickname panel on the screen
        kTagStatus = 7,
        kTagVersion = 8,      // on the title picture
        kTagNameBox = 9,     // on the nickname panel
        kTagNameError = 10,  // on the nickname panel
        kTagGaugeFrame = 11,
        kTagGaugeBar = 12,   // inside the gauge frame
        kTagTitle = 13,
    };
    // Update failures, counted across loading screens, that end in the download-error popup.
    static const int kMaxUpdateFailures = 3;

    static engine::Scene* createScene();
    static LoadingScene* create();
    bool init() override;
    void onExit() override;

    void showOptin();
    void inputNickname();
    void checkInput();
    void registUser(std::string name);
    void updateAssets();
    void startLoadingData();
    void loadData(float dt);
    // Shows the download-error popup; while it is up, further errors of the update add none.
    void showDownloadError();
    bool isDownloadErrorShown() const { return downloadErrorShown_; }

    int getPreloadStage() const { return preloadStage_; }

    // The process-wide count of failed asset updates.
    static int getUpdateFailCount();
    static void setUpdateFailCount(int count);

protected:
    LoadingScene() = default;
    template <class U> friend U* engine::createNode();
    ~LoadingScene() override;

private:
    void setStatus(int textNo);
    void onUpdateEvent(engine::EventAssetsManager* event);
    void buildGauge();
    void setGaugeRatio(float ratio);
    void showPanelPopup(int bodyTextNo, const std::string& buttonFrame, std::function<void()> onTap,
                        std::function<void()> onClose);

    int preloadStage_ = 0;
    bool downloadErrorShown_ = false;  // the popup stays until its close starts a new screen
    engine::AssetsManager* assets_ = nullptr;              // retained while the update runs
    engine::EventListenerAssetsManager* updateListener_ = nullptr;  // retained
};
