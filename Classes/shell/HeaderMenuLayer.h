#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/app/Create.h"
#include "engine/node/Layer.h"
#include "shell/DailyChecks.h"
#include "shell/TextTable.h"

namespace engine {
class ActionInterval;
class Label;
class MenuItemSprite;
class Node;
class Sprite;
}  // namespace engine

// The status bar at the top of the hub and game screens: days left in the week, money, the
// week's instalment and gold wings, re-read every 0.5 s. Its set-up asks the week what to do
// (Week::atNewBar: end it once seven actions are used, or run the daily checks on an ordinary
// day), picks the music by scene id and turns the back key into an exit confirmation.
//
// Callers write their own scene id first (the set-up reads it once), then create the header,
// then call setMenu where the screen offers the shop and status buttons.
class HeaderMenuLayer : public engine::Layer {
public:
    // Children of the header and of its background; tags are the header's own.
    enum Tag {
        kTagBackground = 1,
        kTagDaysCaption,
        kTagDays,
        kTagMoneyCaption,
        kTagMoney,
        kTagInstalmentCaption,
        kTagInstalment,
        kTagGoldIcon,
        kTagMultiply,
        kTagGoldWing,
        kTagMenu,
        kTagShopButton,
        kTagStatusButton,
        kTagBadge,
        kTagBlocker,
        kTagEndOfWeek,
        kTagExitConfirm,
        kTagGoldWingPopup,
        kTagScratchCard,
        kTagLimePopup,
        kTagLimeAdPopup,
        kTagPanel,
        kTagOkMenu,
        kTagOkButton,
        kTagEndButton,
        kTagCancelButton,
        kTagAdPicture,
        kTagMessage,
    };

    static HeaderMenuLayer* create();
    ~HeaderMenuLayer() override;
    bool init() override;

    // Adds the shop and status buttons (a header made without this call has none).
    void setMenu();

    void updateStatus(float dt);
    void updateMoney(float dt);
    void updateRemainDay(float dt);
    void updateGoldWing(float dt);

    // The buttons' pulse: 1.03, 0.97, 1.0 in 0.1 s steps, twice (0.6 s).
    static engine::ActionInterval* createScaleAction();

    // The bar buttons' picture variant of a life level (header and footer).
    static int buttonVariant(int level);
    // The "new" badge near the upper right corner of a button image.
    static void addBadge(engine::Sprite* image, int tag);

    void showConfirmExit();

    // The daily checks (DailyChecks), in their fixed order; run once from the set-up on an
    // ordinary day.
    void eventCheck();
    // Credits the gold wings at once and opens the popup that shows them.
    void showGoldWingMessage(std::string text, int goldWing);
    bool checkLime();
    // Opens the hostess's message; false when she has no record.
    bool showLimeMessage(int girlNo);
    bool checkLimeAd();
    void showLimeAdMessage(int girlNo);

    SceneId getSceneId() const { return sceneId_; }

protected:
    HeaderMenuLayer();
    template <class U> friend U* engine::createNode();

private:
    friend class DailyChecks;
    void buildBar();
    void endOfWeek();
    void onShopButton(engine::MenuItemSprite* button);
    void onStatusButton(engine::MenuItemSprite* button);
    // Pulses the button behind a tap blocker, then adds the layer over the screen (z 999).
    void openOverScreen(engine::MenuItemSprite* button, std::function<engine::Node*()> makeLayer);
    // A modal layer on the header covering the visible area.
    engine::Node* addCover(int opacity, int z, int tag);

    SceneId sceneId_;
    int shownMoney_;
    int shownDays_;
    TextTable texts_;
    DailyChecks checks_;

    engine::Label* moneyLabel_ = nullptr;
    engine::Label* daysLabel_ = nullptr;
    engine::Label* goldWingLabel_ = nullptr;
    // The bar's z order before the exit confirmation raised it above its screen's popups.
    int zBeforeExit_ = 0;
};
