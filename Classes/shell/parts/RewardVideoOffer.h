#pragma once
#include <functional>
#include <string>

#include "engine/app/Create.h"
#include "engine/node/Node.h"

namespace engine {
class MenuItem;
}

// The wait for a reward video the player accepted, shared by the cho-han fever, the kabu
// double-up retry and repayment day's helpers. The accept pauses the music, asks the Java side
// for the video and polls AppPlatform::isAdMovieEnd every 0.5 s; at the end the music resumes
// and the video is either completed (the game's own step) or closed early (the "closed early"
// message, whose OK makes the offer again). A start that sends nothing (no video ready) ends as
// a closed video at the first poll, so the game never waits for an end that cannot come.
//
// The node lives on the screen that makes the offer (create adds it there), so its poll stops
// with the screen. The offer popup itself is the game's (it calls accept from its button).
class RewardVideoOffer : public engine::Node {
public:
    static constexpr float kPollSeconds = 0.5f;
    static constexpr const char* kPollKey = "checkAdMovie";

    // When the game's tracking event goes: at the accept tap (the kabu retry) or for a completed
    // video (the cho-han fever, repayment day).
    enum class TrackAt { Accept, Completion };

    struct Settings {
        std::function<void()> offer;       // shows the offer (again, after the closed-early message)
        std::function<void()> onComplete;  // the video was watched to the end
        // A video closed early: when set, this runs in place of the closed-early message.
        std::function<void()> onClosedEarly;

        std::string trackingEvent;  // none when empty
        TrackAt trackAt = TrackAt::Completion;
        // The accept's button is disabled before its sound (cho-han) or after the video is asked
        // for (kabu, repayment day).
        bool disableFirst = true;
        // Repayment day waits 0.2 s between a completed video's event and the rest.
        float completionDelay = 0.0f;

        // The closed-early message: a "popup.png" panel 1.5 times its own width holding the text
        // (15 pt, black, its centre 50 points below the panel's top) and an OK "button4.png" 30
        // points above its bottom, added to messageHost (the screen when null).
        std::string closedEarlyText;
        engine::Node* messageHost = nullptr;
        int messageZ = 0;
        int messageTag = -1;
        int messagePanelTag = 1;
        // A popup already on the host under messageTag: kept, and no message shown (cho-han), or
        // replaced (kabu).
        bool replaceMessage = false;
        // Where the panel slides in to (host coordinates); negative: the window's middle.
        float messageY = -1.0f;
    };

    // The offer's wait, added to screen (which must not be null).
    static RewardVideoOffer* create(engine::Node* screen, Settings settings);

    // The accept tap, in the game's order: the button disabled, the tap sound, the music paused,
    // the poll started, the video asked for, the event when it goes at the tap, and the offer
    // node removed at once (none when null: the caller closes its own popup).
    void accept(engine::MenuItem* button, engine::Node* offer);

    // The accept's own steps without the button: the music paused, the poll started, the video
    // asked for, the event when it goes at the tap. False when no video could be started (the
    // first poll then ends the wait as a closed video).
    bool start();

    // Drops the wait without an end (the poll stops, the music resumes).
    void cancel();

    // From the accept to the poll seeing the video's end.
    bool isWaiting() const { return waiting_; }

    // One poll: nothing while no video is awaited or it has not ended.
    void poll();
    // The two ends of a video, as the poll runs them (the tracking event, the music resumed, the
    // game's step or the closed-early message).
    void complete();
    void closeEarly();

    // The closed-early message on its host; OK makes the offer again.
    void showClosedEarly();

protected:
    RewardVideoOffer() = default;
    template <class U> friend U* engine::createNode();

private:
    void completeAfterDelay();

    Settings settings_;
    bool waiting_ = false;
    bool startRefused_ = false;
};
