/*
 * Gives buttons a shared tap behaviour: a sound, a guard against further taps where one is wanted,
 * then the caller's act, at once or after a pulse. The three tap functions do the work on a button
 * that exists already; the button makers build a picture button through wired and bind one of
 * those taps to it. Acts may be empty.
 */
#include "shell/parts/HouseTap.h"

#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "shell/ModalLayer.h"
#include "shell/PopupParts.h"

using namespace engine;

namespace HouseTap {

void mainTap(MenuItem* button, Node* screen, std::function<void()> act, int coverZ, int coverTag, bool pulses) {
    PopupParts::playTapSound();
    // The cover goes on before the pulse or the act starts, so a second tap cannot get in between.
    // It is not taken off here, so the act has to lead away from the screen or remove it.
    if (ModalLayer* cover = ModalLayer::create()) {
        cover->setBackgroundOpacity(0);
        screen->addChild(cover, coverZ, coverTag);
    }
    if (!pulses) {
        button->setEnabled(false);
        if (act) act();
        return;
    }
    // The act is queued on the button itself, so the button has to stay in place until the pulse
    // has ended.
    button->runAction(Sequence::create(Util::buttonScaleAction(), CallFunc::create([act = std::move(act)] {
                                           if (act) act();
                                       })));
}

void tableTap(MenuItem* button, std::function<void()> act, bool startsSomething) {
    PopupParts::playTapSound();
    // Disabled before the act runs, so an act that enables the button again has the last word.
    if (startsSomething) button->setEnabled(false);
    if (act) act();
}

void pulseTap(MenuItem* button, std::function<void()> act, bool staysDisabled) {
    PopupParts::playTapSound();
    button->setEnabled(false);
    auto done = [button, act = std::move(act), staysDisabled] {
        // Enabled before the act, so the act may disable the button again or remove it; the button
        // is not touched afterwards.
        if (!staysDisabled) button->setEnabled(true);
        if (act) act();
    };
    button->runAction(Sequence::create(Util::buttonScaleAction(), CallFunc::create(std::move(done))));
}

namespace {

// The item is handed to the tap through its own callback, so the tap always acts on the button
// that was pressed.
template <class Tap>
MenuItemSprite* wired(const std::string& frame, Tap tap) {
    MenuItemSprite* item = PopupParts::tintedButton(frame, [tap](Ref* sender) {
        if (auto* button = dynamic_cast<MenuItem*>(sender)) tap(button);
    });
    // The null is passed on to the caller, who must check it before adding the button to a menu.
    if (!item) engine::log("picture missing => %s", frame.c_str());
    return item;
}

}  // namespace

MenuItemSprite* mainButton(const std::string& frame, Node* screen, std::function<void()> act, int coverZ,
                           int coverTag, bool pulses) {
    // The act is copied at each tap and the original stays in the callback, so the button works
    // more than once.
    return wired(frame, [screen, act = std::move(act), coverZ, coverTag, pulses](MenuItem* button) {
        mainTap(button, screen, act, coverZ, coverTag, pulses);
    });
}

MenuItemSprite* tableButton(const std::string& frame, std::function<void()> act, bool startsSomething) {
    return wired(frame, [act = std::move(act), startsSomething](MenuItem* button) {
        tableTap(button, act, startsSomething);
    });
}

MenuItemSprite* pulseButton(const std::string& frame, std::function<void()> act, bool staysDisabled) {
    return wired(frame, [act = std::move(act), staysDisabled](MenuItem* button) {
        pulseTap(button, act, staysDisabled);
    });
}

MenuItemSprite* backButton(Node* screen, const std::string& frame, std::function<void()> act, int coverZ,
                           int coverTag, bool pulses) {
    if (!act) act = [] { Director::getInstance()->popScene(); };
    return mainButton(frame, screen, std::move(act), coverZ, coverTag, pulses);
}

}  // namespace HouseTap
