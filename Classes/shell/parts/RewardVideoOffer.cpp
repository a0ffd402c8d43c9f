/*
 * The wait for a reward video is a small state machine kept in waiting_ and startRefused_. start
 * opens it and schedules poll; the first poll that finds an end closes it, stops the timer and
 * goes to complete or closeEarly. Both ends detach the ad movie delegate and resume the music
 * before the game's own callback or the message. cancel closes the wait without reaching either
 * end.
 */
#include "shell/parts/RewardVideoOffer.h"

#include "data/AppPlatform.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"

using namespace engine;

RewardVideoOffer* RewardVideoOffer::create(Node* screen, Settings settings) {
    if (!screen) return nullptr;
    auto* offer = engine::createNode<RewardVideoOffer>();
    if (!offer) return nullptr;
    offer->settings_ = std::move(settings);
    screen->addChild(offer);
    return offer;
}

void RewardVideoOffer::accept(MenuItem* button, Node* offer) {
    if (button && settings_.disableFirst) button->setEnabled(false);
    PopupParts::playTapSound();
    start();
    if (button && !settings_.disableFirst) button->setEnabled(false);
    // The offer goes last, since a button that sits inside it must not be touched after the
    // removal.
    if (offer) offer->removeFromParent();
}

bool RewardVideoOffer::start() {
    AudioEngine::getInstance()->pauseBackgroundMusic();
    // A refused start still gets its poll, so the game hears of it from the timer and not from
    // inside start.
    schedule([this](float) { poll(); }, kPollSeconds, kPollKey);
    waiting_ = true;
    startRefused_ = !AppPlatform::startAdMovie();
    if (startRefused_) engine::log("reward video: no video to start");
    // The Accept event does not depend on startRefused_.
    if (settings_.trackAt == TrackAt::Accept && !settings_.trackingEvent.empty())
        AppPlatform::sendTrackingEvent(settings_.trackingEvent);
    return !startRefused_;
}

void RewardVideoOffer::cancel() {
    // Without this guard a cancel after the end would resume music that something else had paused
    // since.
    if (!waiting_) return;
    waiting_ = false;
    startRefused_ = false;
    unschedule(kPollKey);
    AudioEngine::getInstance()->resumeBackgroundMusic();
}

void RewardVideoOffer::poll() {
    if (!waiting_) return;
    engine::log("check admovie");
    if (!startRefused_ && !AppPlatform::isAdMovieEnd()) return;
    // The state is cleared and the timer stopped before any callback runs. A callback may call
    // start again, and an unschedule placed after it would kill the new poll under the same key.
    waiting_ = false;
    unschedule(kPollKey);
    // A refused start asks the Java side nothing more: no video was played.
    const bool rewarded = !startRefused_ && AppPlatform::isAdMovieReward();
    startRefused_ = false;
    if (rewarded)
        complete();
    else
        closeEarly();
}

void RewardVideoOffer::complete() {
    if (settings_.trackAt == TrackAt::Completion && !settings_.trackingEvent.empty())
        AppPlatform::sendTrackingEvent(settings_.trackingEvent);
    // With a delay of 0.2 the event has gone already, while the music and onComplete follow 0.2 s
    // later; isWaiting is false during that gap.
    if (settings_.completionDelay > 0.0f)
        scheduleOnce([this](float) { completeAfterDelay(); }, settings_.completionDelay, "completeAdMovieAfter");
    else
        completeAfterDelay();
}

void RewardVideoOffer::completeAfterDelay() {
    AppPlatform::setAdMovieDelegate(nullptr);
    AudioEngine::getInstance()->resumeBackgroundMusic();
    if (settings_.onComplete) settings_.onComplete();
}

void RewardVideoOffer::closeEarly() {
    AppPlatform::setAdMovieDelegate(nullptr);
    AudioEngine::getInstance()->resumeBackgroundMusic();
    if (settings_.onClosedEarly)
        settings_.onClosedEarly();
    else
        showClosedEarly();
}

void RewardVideoOffer::showClosedEarly() {
    Node* host = settings_.messageHost ? settings_.messageHost : getParent();
    if (!host) return;
    // A negative tag skips the lookup, so the message is then added whatever the host already
    // shows.
    if (Node* shown = settings_.messageTag >= 0 ? host->getChildByTag(settings_.messageTag) : nullptr) {
        if (!settings_.replaceMessage) return;
        shown->removeFromParent();
    }
    Popup* popup = Popup::create(1.5f, 1.0f, "popup.png", settings_.messagePanelTag);
    if (!popup) return;
    const Size ps = popup->panelSize();
    // On a panel of 300 x 200 the text is centred at (150, 150).
    if (Label* line = popup->addLine(settings_.closedEarlyText, 15, Vec2(ps.width / 2, ps.height - 50)))
        line->setAlignment(TextHAlignment::LEFT);
    Popup::Button ok;
    ok.frame = "button4.png";
    ok.onTap = [] { PopupParts::playTapSound(); };
    ok.afterClose = settings_.offer;
    ok.title = "OK";
    popup->addButtonRow({ok}, 30);
    host->addChild(popup, settings_.messageZ, settings_.messageTag);
    if (settings_.messageY < 0)
        popup->slideIn();
    else
        popup->slideInTo(settings_.messageY);
}
