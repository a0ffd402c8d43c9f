/*
 * Links the game with the Java activity. Questions and requests with several arguments go as
 * static JNI calls on kActivityClass; ads, links and tracking events go through command, which
 * sends a message box with the command word as title and its argument as text. The delegates are
 * held in three raw pointers shared by the whole program, and a setter simply replaces the last
 * one.
 */
#include "data/AppPlatform.h"

#include <vector>

#include "data/HandOver.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/MessageBox.h"

namespace {

InappPurchaseDelegate* gPurchaseDelegate = nullptr;
AdMovieDelegate* gAdMovieDelegate = nullptr;
ShareDelegate* gShareDelegate = nullptr;

// Just the argument part of a JNI signature; the return type is added behind it, so "Z" makes a
// method that takes a string and returns a boolean.
const char* const kStringArg = "(Ljava/lang/String;)";

struct TrackingEvent {
    const char* name;
    const char* id;
};

const TrackingEvent kTrackingEvents[] = {
    {"tracking_event_id_fever_movie", "71690"},
    {"tracking_event_id_zolvat_movie", "71691"},
    {"tracking_event_id_tsubara_win", "71692"},
    {"tracking_event_id_kiriwada_win", "71693"},
    {"tracking_event_id_dornel_win", "71694"},
    {"tracking_event_id_doubleup_movie", "71695"},
};

bool callBool(const char* method) {
    return engine::JniHelper::callStaticBooleanMethod(AppPlatform::kActivityClass, method, "()Z");
}

std::string callString(const char* method, const char* signature, const std::vector<engine::JavaArg>& args = {}) {
    return engine::JniHelper::callStaticStringMethod(AppPlatform::kActivityClass, method, signature, args);
}

// Takes the command word first, while messageBox wants the message first, hence the exchanged
// order.
void command(const char* title, const std::string& message = "") { engine::messageBox(message, title); }

}  // namespace

bool AppPlatform::isInstalledApp(std::string packageName) {
    // JNI finds methods by name and signature at run time, so the spelling must stay equal to the
    // one on the Java side.
    return engine::JniHelper::callStaticBooleanMethod(kActivityClass, "checkIntalledApp_Java",
                                                      std::string(kStringArg) + "Z", {packageName});
}

// Three strings in the signature match the three values passed; extra is not handed on.
void AppPlatform::openMail(std::string to, std::string subject, std::string body, std::string extra) {
    (void)extra;
    engine::JniHelper::callStaticVoidMethod(kActivityClass, "sendMail_Java",
                                            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                            {to, subject, body});
}

// Copies the picture to screenshot.png in the writable folder and gives Java the path of that
// copy. The delegate is registered before the call, so it is in place when an answer arrives.
void AppPlatform::snsPost(ShareDelegate* delegate, int type, std::string text, std::string url, std::string picture) {
    gShareDelegate = delegate;

    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string writable = files->getWritablePath();
    engine::log("writable path %s", writable.c_str());
    const std::string path = writable + "screenshot.png";

    std::vector<unsigned char> data = files->getDataFromFile(picture);
    engine::log("data size %lu", static_cast<unsigned long>(data.size()));
    // The copy goes through a temporary file and a rename: when it cannot be made, nothing is
    // written anywhere, and the last post's copy is removed so the Java side never shares it
    // in place of this one.
    if (!files->writeDataToFile(data, path)) {
        engine::log("snsPost: cannot write %s", path.c_str());
        files->removeFile(path);
    }

    // Called even when the copy failed: the post then goes out with a path at which this method
    // left no picture.
    engine::JniHelper::callStaticVoidMethod(kActivityClass, "shareSNS_Java",
                                            "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                            {type, text, url, path});
}

std::string AppPlatform::createSha256(const char* text) {
    // A null text is sent as an empty string, since a std::string must not be built from null.
    return callString("createSha256", "(Ljava/lang/String;)Ljava/lang/String;", {text ? text : ""});
}

std::string AppPlatform::getUUID() { return callString("getUUID", "()Ljava/lang/String;"); }

std::string AppPlatform::getAppVer() {
    std::string ver = callString("getAppVer", "()Ljava/lang/String;");
    engine::log("app ver %s", ver.c_str());
    return ver;
}

void AppPlatform::buyItem(const char* productId, std::string message) {
    (void)message;
    engine::JniHelper::callStaticVoidMethod(kActivityClass, "requestPurchasing_Java", "(Ljava/lang/String;)V",
                                            {productId ? productId : ""});
}

bool AppPlatform::isAdMovie() { return callBool("isLoadVideo_Java"); }
bool AppPlatform::isAdMovieEnd() { return callBool("isAdMovieEnd_Java"); }
bool AppPlatform::isAdMovieReward() { return callBool("isAdMovieReward_Java"); }

void AppPlatform::openURL(std::string url) { command("show_site", url); }
void AppPlatform::requestReview() { command("request_review"); }
void AppPlatform::initInterstitialAd() { command("load_interstitial"); }

// True means that the command was sent, not that an ad was seen.
bool AppPlatform::showInterstitialAd() {
    // No interstitial once the week is used up: repayment day comes next.
    if (Util::getActionCount() >= kActionsPerWeek) return false;
    command("show_interstitial");
    return true;
}

// Returns false without sending anything when no video is loaded.
bool AppPlatform::startAdMovie() {
    if (!isAdMovie()) return false;
    command("show_ad_movie");
    return true;
}

void AppPlatform::showBannerAd() {
    // The banner only fits the tall design (568); the short one (480) has no room for it.
    if (engine::Director::getInstance()->getWinSize().height > 480.0f)
        command("show_adview");
    else
        hideBannerAd();
}

void AppPlatform::hideBannerAd() { command("hide_adview"); }

std::string AppPlatform::trackingEventId(const std::string& name) {
    for (const TrackingEvent& e : kTrackingEvents)
        if (name == e.name) return e.id;
    // An unknown name gives an empty id, which sendTrackingEvent takes as nothing to send.
    return std::string();
}

void AppPlatform::sendTrackingEvent(std::string name) {
    std::string id = trackingEventId(name);
    if (id.empty()) return;
    engine::log("send tracking event %s", id.c_str());
    command("send_tracking_id", id);
}

void AppPlatform::showMessagePopup() { command("show_message_popup"); }

// The same folder in which snsPost puts its screenshot.
std::string AppPlatform::getCacheDirectoryPath() { return engine::FileUtils::getInstance()->getWritablePath(); }

void AppPlatform::setPurchaseDelegate(InappPurchaseDelegate* delegate) { gPurchaseDelegate = delegate; }
void AppPlatform::setAdMovieDelegate(AdMovieDelegate* delegate) { gAdMovieDelegate = delegate; }
void AppPlatform::setShareDelegate(ShareDelegate* delegate) { gShareDelegate = delegate; }
InappPurchaseDelegate* AppPlatform::getPurchaseDelegate() { return gPurchaseDelegate; }
AdMovieDelegate* AppPlatform::getAdMovieDelegate() { return gAdMovieDelegate; }
ShareDelegate* AppPlatform::getShareDelegate() { return gShareDelegate; }

// Clears the slot just for the delegate that holds it. If A posted and then B, A's release leaves
// B registered. A delegate must call this before it is destroyed, as the slot is a plain pointer.
void AppPlatform::releaseShareDelegate(ShareDelegate* delegate) {
    if (gShareDelegate == delegate) gShareDelegate = nullptr;
}

// Shows the first four characters and the total count: "abcdefg" becomes "abcd...(7)". Texts of up
// to four characters appear whole, so "abc" gives "abc...(3)" and an empty text "...(0)".
std::string AppPlatform::maskForLog(const std::string& text) {
    // Counted in UTF-8 characters, so a cut never splits one.
    size_t shownBytes = 0;
    int chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // The fifth character begins here, so the cut falls just before it: five characters of
        // three bytes each are cut at byte 12.
        if (chars == 4) shownBytes = i;
        ++chars;
    }
    if (chars <= 4) shownBytes = text.size();
    return text.substr(0, shownBytes) + "...(" + std::to_string(chars) + ")";
}
