#pragma once
#include <functional>
#include <string>

namespace engine {
class Node;
}

class ShareDelegate;
class AdMovieDelegate;
class InappPurchaseDelegate;

// The road to the Java side of the app: static Java methods of the activity class (looked up at
// every call through the engine's Java-call utility) and commands on the message-box channel
// (title = command, message = argument). Static functions only; the one state is the three
// delegate slots, which the bridge never owns. Everything here runs on the engine thread; the
// Java side's answers come back through the native callbacks in jni/, which read the slots on
// the engine thread too.
class AppPlatform {
public:
    AppPlatform() = delete;

    static constexpr const char* kActivityClass = "com/ulvenq/app/pelmorin5/zolvat3/TolvaneActivity";

    // Static Java methods (the default answer when the method is missing)
    static bool isInstalledApp(std::string packageName);  // false
    // The fourth argument is not passed on.
    static void openMail(std::string to, std::string subject, std::string body, std::string extra);
    // Fills the share slot, copies the picture to the writable directory's "screenshot.png" and
    // hands the post with that copy's path to the Java side.
    static void snsPost(ShareDelegate* delegate, int type, std::string text, std::string url, std::string picture);
    static std::string createSha256(const char* text);  // ""
    static std::string getUUID();                        // ""
    static std::string getAppVer();                      // ""; logged
    // The message is not passed on.
    static void buyItem(const char* productId, std::string message);
    static bool isAdMovie();        // a reward video is loaded; false
    static bool isAdMovieEnd();     // the started video has been closed; false
    static bool isAdMovieReward();  // that video was watched to the end; false

    // Message-box commands
    static void openURL(std::string url);
    static void requestReview();
    static void initInterstitialAd();
    // Only while the week has 6 actions or fewer; true when the command went out.
    static bool showInterstitialAd();
    // Only when a video is loaded; true when the command went out.
    static bool startAdMovie();
    // Shows the banner on tall screens (window height over 480), hides it otherwise.
    static void showBannerAd();
    static void hideBannerAd();
    // Sends the id of one of the known tracking events; other names are ignored.
    static void sendTrackingEvent(std::string name);
    static void showMessagePopup();

    // Reward videos, as the screens play them
    // Starts a video (only when one is loaded) and checks every 0.5 s on `screen`'s timers
    // whether it has been closed, the music paused meanwhile (the shared reward-video wait,
    // RewardVideoOffer); then empties the ad-movie slot and calls `onEnd` with whether it was
    // watched to the end. The check goes with the screen: once the screen is cleaned up,
    // `onEnd` never runs. False, with nothing sent or scheduled, when no video is loaded.
    // Defined with the shell's layers (it needs the node's timers).
    static bool playAdMovie(engine::Node* screen, std::function<void(bool rewarded)> onEnd);
    static constexpr const char* kAdMovieCheckKey = "ad_movie_check";

    // The id of a tracking event ("71690" ...), or "" for an unknown name.
    static std::string trackingEventId(const std::string& name);

    // Other operations
    // The engine's writable directory, ending with a separator.
    static std::string getCacheDirectoryPath();
    // No banner kit and no growth tags on this platform.
    static void initBannerAd() {}
    static void sendGrowthTag(std::string tag, std::string value) {
        (void)tag;
        (void)value;
    }

    // Delegate slots
    static void setPurchaseDelegate(InappPurchaseDelegate* delegate);
    static void setAdMovieDelegate(AdMovieDelegate* delegate);
    static void setShareDelegate(ShareDelegate* delegate);
    static InappPurchaseDelegate* getPurchaseDelegate();
    static AdMovieDelegate* getAdMovieDelegate();
    static ShareDelegate* getShareDelegate();
    // For a sharing screen that ends: empties the share slot if it still holds `delegate`, so a
    // late answer from the Java side is dropped.
    static void releaseShareDelegate(ShareDelegate* delegate);

    // An identifier or code as logs may show it: its first four characters and its length.
    static std::string maskForLog(const std::string& text);
};
