#pragma once
#include "engine/app/Create.h"
#include "engine/node/Layer.h"

namespace engine {
class ActionInterval;
class MenuItemSprite;
}  // namespace engine

// The navigation bar at the bottom of the main screens: casino menu, club, work and home room.
// It lights the button of the screen shown, marks the work button when a job has finished, and
// switches at once after the tapped button's pulse. It belongs to the screen whose scene id
// setMenu is given: that screen's button is lit and ignores a tap. Everything else (the tutorial
// lock, repayment day, the finished job) is read from the key stores when it is needed.
class FooterMenuLayer : public engine::Layer {
public:
    enum Tag {
        kTagMenu = 1,
        kTagCasinoButton,
        kTagClubButton,
        kTagWorkButton,
        kTagRoomButton,
        kTagBadge,
        kTagBlocker,
    };

    static FooterMenuLayer* create();
    ~FooterMenuLayer() override;
    bool init() override;

    // Builds the four buttons for the screen with this scene id (the casino's games pass the
    // casino's, or their own: 4 to 7 all light the casino button).
    void setMenu(int sceneId);

    // The buttons' pulse: 1.03, 0.97, 1.0 in 0.1 s steps, twice (0.6 s).
    static engine::ActionInterval* createScaleAction();

    // False on repayment day, when no tap leads anywhere.
    static bool isMove();

protected:
    FooterMenuLayer() = default;
    template <class U> friend U* engine::createNode();

private:
    void onButton(int index, engine::MenuItemSprite* button);

    int sceneId_ = 0;
};
