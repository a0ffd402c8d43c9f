/*
 * Uploads the score of presents given to a hostess and shows the floor's information popup.
 * sendMitsuguScore signs the four numbers, logs them with the digest masked and posts them; the
 * reply goes to a handler that needs no screen. showInfoPopup is separate from the upload: it lays
 * out a message with a share and a close button, slides the popup in and adds two pictures once it
 * has arrived.
 */
#include <cstdio>

#include "club/KyabaFloorScene.h"
#include "data/AppPlatform.h"
#include "data/AppSettings.h"
#include "data/KyabaData.h"
#include "data/KyabaRanking.h"
#include "data/ServerRequest.h"
#include "data/TextSpan.h"
#include "data/Util.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/SharePost.h"

using namespace engine;

namespace {

const Color3B kRed(255, 0, 0);
constexpr const char* kTitlePhrase = "Velmisquor";

}  // namespace

// Hashes the salt followed by the numbers without separators, in this fixed order: 12, 3, 4 and
// 500 give the digits 1234500. Changing the order or format changes the digest for the same score.
std::string KyabaFloorScene::scoreSignature(int uno, int level, int gno, int score) {
    char digits[64];
    // Four ints take at most 44 characters with their signs, so 64 bytes hold them and the
    // terminator.
    std::snprintf(digits, sizeof digits, "%d%d%d%d", uno, level, gno, score);
    return AppPlatform::createSha256((AppSettings::uploadSalt() + digits).c_str());
}

void KyabaFloorScene::sendMitsuguScore(int level, int gno, int score) {
    const int uno = Util::getUserNo();
    // An empty digest (no Java method) goes out as an empty sid.
    const std::string sid = scoreSignature(uno, level, gno, score);
    // This text goes to the log alone; the request is built from the values themselves, so cutting
    // it short would not affect the upload.
    char shown[160];
    std::snprintf(shown, sizeof shown, "uno=%d&level=%d&gno=%d&score=%d&sid=%s", uno, level, gno, score,
                  AppPlatform::maskForLog(sid).c_str());
    engine::log("post %s", shown);
    // The handler holds nothing of the screen: a reply after the floor has closed only logs.
    ServerRequest::post(ServerRequest::Service::Game, "/api/kyaba_money_upload.php")
        .field("uno", uno)
        .field("level", level)
        .field("gno", gno)
        .field("score", score)
        .field("sid", sid)
        .tag("send score")
        .cookies()
        .send(&KyabaFloorScene::onScoreReply);
}

void KyabaFloorScene::onScoreReply(const ServerReply& reply) { KyabaRanking::scoreSent(reply); }

void KyabaFloorScene::showInfoPopup(std::string message) {
    Node* floor = this->floor();
    if (!floor) return;
    const Size fs = floor->getContentSize();
    Popup* popup = Popup::placeOn(floor, kZPopup, kTagPopup, 1.65f, 1.3f, kTagPanel);
    if (!popup) return;
    const Size ps = popup->panelSize();

    Label* label = popup->addLine(message, 16, Vec2(ps.width / 2, 0));
    // Set in a second step because the label's height is known only once the line has been made.
    label->setPositionY(ps.height - label->getContentSize().height - 10);
    const TextSpan span = TextSpan::lastBracketed(message);
    // Both ends of the span are included, and a position without a letter sprite is skipped.
    for (int i = span.first; i <= span.last; ++i)
        if (Sprite* letter = label->getLetter(i)) letter->setColor(kRed);

    Popup::Button share = Popup::tapButton("tw_icon.png", kTagShareButton, [this] {
        // The share posts the capture of the thanks that came before this popup.
        fillShareSlot(this);
        SharePost::postCapture(this, Util::formatText(text(10), {kTitlePhrase}));
    });
    // Keeps the popup open after sharing, so the player closes it with the other button.
    share.closes = false;
    // The row's top edge lies 20 points under the panel's middle: on a panel 300 high, with an
    // icon 40 high, its centre is at 150 - 20 - 20 = 110.
    popup->addButtonRow({share}, ps.height / 2 - PopupParts::frameHeight("fb_icon.png") / 2 - 20, 10);
    popup->addButtonRow({Popup::tapButton("button4.png", kTagCloseButton)}, PopupParts::frameHeight("button4.png"),
                        20);

    const float target = onCover(floor, popup, Vec2(0, fs.height / 2)).y - ps.height / 3;
    Popup::Watch watch = popup->watch();
    popup->slideInTo(target, [popup, watch, no = kyaba_->getNo()] {
        // The popup may have been closed during the slide, so the watch is asked before the popup
        // pointer is used. The hostess number was copied beforehand, which spares a look at the
        // floor here.
        if (!watch.isOpen()) return;
        Node* panel = popup->panel();
        const Vec2 top = panel->getPosition() + Vec2(0, panel->getContentSize().height / 2 - 10);
        Sprite* kiku = PopupParts::pictureSprite("kyaba_cutin_kiku.png");
        const Size ks = kiku->getContentSize();
        kiku->setPosition(top + Vec2(-15, ks.height / 2));
        kiku->setOpacity(0);
        kiku->setScale(0.1f);
        popup->addChild(kiku, 1);
        kiku->runAction(Spawn::create(ScaleTo::create(0.5f, 1.0f), FadeIn::create(0.5f), nullptr));
        char frame[64];
        std::snprintf(frame, sizeof frame, "kyaba%d_cutin5.png", no);
        Sprite* face = PopupParts::frameSprite(frame);
        face->setPosition(top + Vec2(0, face->getContentSize().height / 2));
        popup->addChild(face, 2);
    });
}
