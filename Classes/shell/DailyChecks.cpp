/*
 * Works out which popups the header owes the player for the day and pays the gold wings tied to
 * them. run goes through the sources in order: waiting rewards are paid and passed, while a streak
 * bonus, a due scratch card or a hostess message ends the run and leaves the rest for a later one.
 * For a reward, the stored marker is cleared first, then the wings are credited, and only then
 * does the popup open, so the popups only display. checkLime leaves its choice in no1Girl_ and
 * presentGirl_, and showLimeMessage reads them back to pick the text and the effect of OK. The
 * popups and the card are placed on header_, and the casino ad is hidden as they come in.
 */
#include "shell/DailyChecks.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "data/AppPlatform.h"
#include "data/KyabaData.h"
#include "data/LimeAdData.h"
#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/HeaderParts.h"
#include "shell/ModalLayer.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/GameLabel.h"

using namespace engine;
using namespace HeaderParts;

namespace {

const char* const kRewardFile = "rewardInfo.svd";
const char* const kLimeAdImageFile = "lime_ad_image_file.png";
const Color3B kPressedTint(100, 100, 100);

// The hostess's messenger icon; null when its frame is not loaded.
Sprite* limeIcon(int girlNo) {
    char frame[40];
    std::snprintf(frame, sizeof frame, "lime_icon%d.png", girlNo);
    return frameSprite(frame);
}

// The leading decimal digits of a text; 0 when there are none.
int leadingNumber(const std::string& s) {
    // The sum is wider than int so that the limit can be tested after each digit without
    // overflowing. "12abc" gives 12, "-5" gives 0 because the sign is no digit, and "3000000000"
    // stops at INT_MAX.
    long long n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        if (n > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(n);
}

}  // namespace

void DailyChecks::run(SceneId sceneId) {
    // App-network reward.
    if (Util::takeAppNetworkRewardDue()) {
        FileUtils* files = FileUtils::getInstance();
        const std::string path = files->getWritablePath() + kRewardFile;
        std::string value;
        if (files->isFileExist(path)) {
            ValueMap info = files->getValueMapFromFile(path);
            auto it = info.find("value");
            if (it != info.end()) value = it->second.asString();
        }
        // Removed whether or not an amount was found, so a stored reward is read at most once.
        files->removeFile(path);
        // A missing file or a missing "value" entry leaves the text empty and n at 0: the popup
        // still opens, but nothing is credited.
        const int n = leadingNumber(value);
        engine::log("getrewordvalue = %d", n);
        showGoldWingMessage(header_.texts_.text(7), n);
    }

    // Pre-registration reward or refusal.
    const int yoyaku = Util::getYoyakuReward();
    // A positive value is the amount itself, -1 and -2 are the two refusals with their own texts,
    // and anything else, 0 included, shows nothing.
    if (yoyaku > 0) {
        Util::setYoyakuReward(0);
        engine::log("getrewordvalue = %d", yoyaku);
        showGoldWingMessage(header_.texts_.text(14), yoyaku);
    } else if (yoyaku == -1 || yoyaku == -2) {
        Util::setYoyakuReward(0);
        // Only a refusal drops the uid as well; a paid reward leaves it stored.
        Util::setYoyakuUid("");
        showGoldWingMessage(header_.texts_.text(yoyaku == -1 ? 15 : 16), 0);
    }

    // Repayment-streak bonus: one gold wing per five in a row, paid once per multiple of five.
    const int streak = Util::getRenzokuZolvat();
    // Integer division turns the streak into steps of five. A streak of 12 with a stored count of
    // 1 gives 2 > 1, so 2 wings are paid and 2 is stored; 13 and 14 still give 2 and pay nothing,
    // and 15 pays 3.
    if (streak > 0 && streak / 5 > Util::getRenzokuZolvatBonusCount()) {
        Util::setRenzokuZolvatBonusCount(streak / 5);
        showGoldWingMessage(Util::formatText(header_.texts_.text(8), {streak}), streak / 5);
        return;
    }

    // The card and the hostess messages compare stored days with today, so they are skipped while
    // the clock cannot be relied on.
    if (!Util::isTimeError()) {
        // The daily scratch card; the first one only once its tutorial step is reached.
        const int last = Util::getLastScratchDay();
        const int today = Util::getDateInteger(0);
        // This method does not write the last scratch day, so the card comes up on each run until
        // that day is moved on elsewhere.
        if (last < today) {
            // A last day of 0 stands for no card so far. Returning here also holds back the
            // hostess message and the messenger ad until the tutorial step is done.
            if (last == 0 && !Util::isTutorialDone(20)) return;
            hideCasinoAd();
            if (Node* card = Screens::createScratchCard()) {
                Director* director = Director::getInstance();
                const Size visible = director->getVisibleSize();
                const Vec2 origin = director->getVisibleOrigin();
                const Size cs = card->getContentSize();
                // The points are computed in world coordinates and converted, because the card
                // becomes a child of the header. It starts one card height above the visible top
                // edge, waits half a second and then slides to the centre.
                card->setPosition(header_.convertToNodeSpace(origin + Vec2(visible.width / 2, visible.height + cs.height)));
                header_.addChild(card, 8, HeaderMenuLayer::kTagScratchCard);
                const Vec2 centre = header_.convertToNodeSpace(origin + Vec2(visible.width / 2, visible.height / 2));
                card->runAction(Sequence::create(DelayTime::create(0.5f),
                                                 EaseBackInOut::create(MoveTo::create(0.5f, centre))));
            }
            return;
        }
        // True means a hostess popup is already open, so the messenger ad must not be laid over
        // it; false falls through to the ad.
        if (sceneId == SceneId::Room && checkLime()) return;
    }

    // The messenger ad, also while the clock check has failed.
    if (Util::isTutorialDone(28) && sceneId == SceneId::Room) checkLimeAd();
}

void DailyChecks::showGoldWingMessage(const std::string& message, int goldWing) {
    // Credited with the step that cleared the reward's marker, so that no scene change and no end
    // of the process during the popup's animation can lose it.
    if (goldWing != 0) Util::addGoldWing(goldWing);
    openGoldWingPopup(message, goldWing);
}

// Shows an amount that has already been credited; the caller must have added the wings before, as
// showGoldWingMessage and the No.1 hostess's OK do.
void DailyChecks::openGoldWingPopup(const std::string& message, int goldWing) {
    Popup* popup =
        Popup::placeOn(&header_, 8, HeaderMenuLayer::kTagGoldWingPopup, 1.5f, 1.2f, HeaderMenuLayer::kTagPanel);
    // Leaving before the ad is hidden matters: without a popup there would be no OK to bring it
    // back.
    if (!popup) return;
    const Size ps = popup->panelSize();

    hideCasinoAd();
    popup->slideIn();

    Label* messageLabel = GameLabel::create(message, 16, Color4B::BLACK, TextHAlignment::CENTER);
    messageLabel->setPosition(Vec2(ps.width / 2, ps.height - messageLabel->getContentSize().height - 10));
    popup->panel()->addChild(messageLabel, 1, HeaderMenuLayer::kTagMessage);

    Sprite* picture = frameSprite("img_gold.png");
    const Size pic = sizeOf(picture);
    const Vec2 picPos(ps.width / 2, ps.height / 2 + pic.height / 2);
    if (picture) {
        picture->setPosition(picPos);
        popup->panel()->addChild(picture, 1);
    }

    Label* amount = GameLabel::create(Util::formatText(header_.texts_.text(13), {goldWing}), 14, Color4B::BLACK, TextHAlignment::CENTER);
    // The picture's height cancels out, so the label's top edge sits 10 below the middle of the
    // panel. With a panel 200 high and a label 20 high, its centre is at 100 - 10 - 10 = 80.
    amount->setPosition(Vec2(ps.width / 2, picPos.y - pic.height / 2 - amount->getContentSize().height / 2 - 10));
    popup->panel()->addChild(amount, 1, HeaderMenuLayer::kTagMessage + 1);

    Popup::Button ok{"button4.png", [] { PopupParts::playTapSound(); }, [] { showCasinoAd(); },
                     HeaderMenuLayer::kTagOkButton, "OK"};
    popup->addButtonRow({ok}, 30, 20, HeaderMenuLayer::kTagOkMenu);
}

Popup* DailyChecks::openLimePanel(const char* picture, float delay, int tag) {
    Popup* popup = Popup::createFromFile(picture, HeaderMenuLayer::kTagPanel);
    if (!popup) return nullptr;
    placeCover(&header_, popup, -1, 7, tag);
    const Size layer = popup->getContentSize();
    Node* panel = popup->panel();
    // The panel waits one panel height above the layer's top edge. With a layer 480 high and a
    // panel 200 high it travels from 680 to 240, and whatever the caller adds to it afterwards
    // rides along.
    panel->setPosition(Vec2(layer.width / 2, layer.height + popup->panelSize().height));
    hideCasinoAd();
    panel->runAction(Sequence::create(
        DelayTime::create(delay), EaseBackInOut::create(MoveTo::create(0.5f, Vec2(layer.width / 2, layer.height / 2)))));
    return popup;
}

// The OK of a hostess popup: one button row at the button's own height.
void DailyChecks::addLimeOk(Popup* popup, std::function<void()> onTap, std::function<void()> afterClose) {
    const float height = PopupParts::frameHeight("button4.png");
    Popup::Button ok{"button4.png", std::move(onTap), std::move(afterClose), HeaderMenuLayer::kTagOkButton, "OK"};
    // If the frame reports no height, the row falls back to 30 instead of collapsing.
    popup->addButtonRow({ok}, height > 0 ? height : 30.0f, 20, HeaderMenuLayer::kTagOkMenu);
}

bool DailyChecks::checkLime() {
    Util::checkKyabaData();
    const int today = Util::getDateInteger(0);
    if (today <= Util::getLastLimeCheckDay()) return false;

    std::vector<int> presented = Util::getKyabaYesterdayMitsugiInfo();
    // Levels are tried from 3 down, and the first No.1 who is also in the presented list wins.
    // With a list of 4 and 7, a level 3 No.1 of 9 is passed over, a level 2 No.1 of 7 is taken,
    // and level 1 is not asked.
    for (int level = 3; level >= 1 && no1Girl_ == 0; --level) {
        const int no1 = Util::getKyabaYesterdayNo1(level);
        if (no1 != 0 && std::find(presented.begin(), presented.end(), no1) != presented.end()) no1Girl_ = no1;
    }
    if (no1Girl_ == 0 && !presented.empty()) {
        Util::shuffle(presented);
        presentGirl_ = presented.front();
    }
    // With nobody chosen from yesterday, a last date of today or later means no message; an older
    // one goes on to the last hostess.
    if (no1Girl_ == 0 && presentGirl_ == 0 && Util::getLastMistugiDate() > Util::getDateInteger(-1)) return false;

    int girl = no1Girl_ ? no1Girl_ : presentGirl_ ? presentGirl_ : Util::getLastMistugiGirlNo();
    if (girl == 0) return false;
    return showLimeMessage(girl);
}

bool DailyChecks::showLimeMessage(int girlNo) {
    // The reference is taken over here and released on every way out; the texts needed later are
    // copied into strings.
    auto girl = engine::adoptRef(Util::getKyabaData(girlNo));
    if (!girl) {
        engine::log("kyaba data missing => %d", girlNo);
        return false;
    }
    std::string message;
    if (girlNo == no1Girl_)
        message = girl->getLime();
    else if (girlNo == presentGirl_)
        message = girl->getLimeThanks();
    else
        message = girl->getLimeEigyo();
    const std::string name = girl->getName();

    Popup* popup = openLimePanel("lime_popup.png", 1.5f, HeaderMenuLayer::kTagLimePopup);
    if (!popup) return false;
    Node* panel = popup->panel();
    const Size ps = popup->panelSize();

    Sprite* icon = limeIcon(girlNo);
    const Size is = sizeOf(icon);
    const Vec2 iconPos(ps.width - is.width, is.height * 1.5f);
    if (icon) {
        icon->setPosition(iconPos);
        panel->addChild(icon, 1);
    }
    Label* nameLabel = GameLabel::create(name, 16, Color4B::BLACK, TextHAlignment::LEFT);
    // Labels are placed by their centre, hence the half widths. With an icon 40 wide centred at
    // 260 and a name 60 wide, the name is centred at 200 and ends 10 short of the icon.
    nameLabel->setPosition(Vec2(iconPos.x - is.width / 2 - nameLabel->getContentSize().width / 2 - 10, iconPos.y));
    panel->addChild(nameLabel, 1, HeaderMenuLayer::kTagMessage + 1);

    Label* messageLabel = GameLabel::create(message, 15, Color4B::BLACK, TextHAlignment::LEFT);
    const Size ms = messageLabel->getContentSize();
    messageLabel->setPosition(Vec2(ms.width / 2 + 10, ps.height - ms.height - 30));
    panel->addChild(messageLabel, 1, HeaderMenuLayer::kTagMessage);

    // Decided once and captured by value, so the credit on the tap and the popup after closing
    // cannot disagree.
    const bool no1 = girlNo == no1Girl_;
    addLimeOk(popup, [no1] {
        // The day is marked on the tap and not on opening, so a message that was not confirmed can
        // come up again the same day.
        Util::setLastLimeCheckDay(Util::getDateInteger(0));
        // The No.1 hostess's gold wing is credited with the day's mark, shown after the message.
        if (no1) Util::addGoldWing(1);
        PopupParts::playTapSound();
    }, [this, no1] {
        // The wing was credited on the tap, so the popup is opened directly; showGoldWingMessage
        // would pay it a second time. The ad stays hidden until that popup's own OK.
        if (no1)
            openGoldWingPopup(header_.texts_.text(9), 1);
        else
            showCasinoAd();
    });
    return true;
}

bool DailyChecks::checkLimeAd() {
    const bool hasAd = static_cast<bool>(engine::adoptRef(Util::getLimeAd()));
    const int girl = Util::getLastMistugiGirlNo();
    if (!hasAd) return false;
    // Without a hostess to send it, the ad is left stored, since only showLimeAdMessage deletes
    // it.
    if (girl == 0) return false;
    showLimeAdMessage(girl);
    return true;
}

void DailyChecks::showLimeAdMessage(int girlNo) {
    auto ad = engine::adoptRef(Util::getLimeAd());
    // Deleted before anything is shown, so an ad appears at most once; the reference held here
    // keeps its contents readable.
    Util::delLimeAd();
    if (!ad) return;
    const std::string adMessage = ad->getMessage();
    const std::string url = ad->getUrl();
    // The file name only tells whether a picture belongs to the ad; the picture itself is read
    // from a fixed path in the cache directory.
    const bool namesPicture = !ad->getImageFile().empty();

    std::string name;
    if (auto girl = engine::adoptRef(Util::getKyabaData(girlNo))) {
        name = girl->getName();
    } else {
        // Unlike the daily message, the ad is still shown without her record, just with an empty
        // name.
        engine::log("kyaba data missing => %d", girlNo);
    }

    Popup* popup = openLimePanel("lime_popup2.png", 0.75f, HeaderMenuLayer::kTagLimeAdPopup);
    if (!popup) return;
    Node* panel = popup->panel();
    const Size ps = popup->panelSize();

    Sprite* icon = limeIcon(girlNo);
    const Size is = sizeOf(icon);
    const Vec2 iconPos(is.width, ps.height - is.height / 2 - 10);
    if (icon) {
        icon->setPosition(iconPos);
        panel->addChild(icon, 1);
    }
    Label* nameLabel = GameLabel::create(name, 16, Color4B::BLACK, TextHAlignment::LEFT);
    nameLabel->setPosition(Vec2(iconPos.x + is.width / 2 + nameLabel->getContentSize().width / 2 + 10, iconPos.y));
    panel->addChild(nameLabel, 1, HeaderMenuLayer::kTagMessage + 1);

    Label* messageLabel = GameLabel::create(adMessage, 16, Color4B::BLACK, TextHAlignment::LEFT, ps.width - 15);
    messageLabel->setPosition(Vec2(ps.width / 2, ps.height / 2 + ps.height / 5));
    panel->addChild(messageLabel, 1, HeaderMenuLayer::kTagMessage);

    const std::string picturePath = AppPlatform::getCacheDirectoryPath() + kLimeAdImageFile;
    Sprite* picture = nullptr;
    Sprite* picturePressed = nullptr;
    if (namesPicture && FileUtils::getInstance()->isFileExist(picturePath)) {
        picture = Sprite::create(picturePath);
        // The normal and pressed states need a node each, because the tint below must affect only
        // the pressed one.
        picturePressed = Sprite::create(picturePath);
    }
    if (picture && picturePressed) {
        picturePressed->setColor(kPressedTint);
        // The address is captured by value because the ad is released when this method returns. A
        // tap opens the page and leaves the popup up for its OK.
        MenuItemSprite* link = MenuItemSprite::create(picture, picturePressed, [url](Ref*) {
            AppPlatform::openURL(url);
        });
        link->setTag(HeaderMenuLayer::kTagAdPicture);
        const Size pic = link->getContentSize();
        // The picture sits a little below the middle: with a panel 300 high and a picture 70 high,
        // its centre is at 150 - 20 = 130.
        const Vec2 picPos(ps.width / 2, ps.height / 2 - pic.height / 3.5f);
        Menu* linkMenu = Menu::create(link);
        linkMenu->setPosition(picPos);
        panel->addChild(linkMenu, 1);

        Label* caption = GameLabel::create(header_.texts_.text(17), 14, Color4B::BLACK, TextHAlignment::CENTER);
        caption->setPosition(Vec2(ps.width / 2, picPos.y - pic.height / 2 - caption->getContentSize().height / 2 - 5));
        panel->addChild(caption, 1, HeaderMenuLayer::kTagMessage + 2);
    } else if (namesPicture) {
        engine::log("lime ad image missing => %s", picturePath.c_str());
    }

    addLimeOk(popup, [] { PopupParts::playTapSound(); }, nullptr);
}
