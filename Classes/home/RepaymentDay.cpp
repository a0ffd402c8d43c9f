/*
 * Runs the collector's visit in the home room, from his arrival to the fade to the result screen.
 * setUp must come first, as it fixes the instalment, the lucky helper and the tries; arrive then
 * places the figures, and decide opens either the cash popup or the short-of-money popup. The
 * latter leads to a helper behind a reward video, to gold wings or to giving up, and a failed
 * helper leads back to it. Every ending sets handedOver_ and stores its result in HandOver before
 * the fade, so only one ending takes effect.
 */
#include "home/RepaymentDay.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "data/AppPlatform.h"
#include "data/Util.h"
#include "engine/action/Animation.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "home/RoomHost.h"
#include "home/RoomParts.h"
#include "home/RoomScene.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/CaptionButton.h"
#include "shell/parts/CountTag.h"
#include "shell/parts/RewardVideoOffer.h"
#include "shell/parts/SpeechBalloon.h"
#include "shell/parts/GameLabel.h"

using namespace engine;
using namespace RoomParts;

namespace {

// Together with the object as target, this key identifies the timer, so scheduling and
// unscheduling must use the same one.
const char* const kGiveUpTimer = "giveUpHandOver";

void replaceWithResult() { Screens::fadeTo(Screens::Kind::ZolvatResult, 1.0f); }

}  // namespace

RepaymentDay::~RepaymentDay() {
    // The timer's callback holds a bare this, so a pending one must not outlive the object.
    if (giveUpTimer_) Director::getInstance()->getScheduler()->unschedule(kGiveUpTimer, this);
}

// Draws one lucky helper out of six but grants five tries, so one helper always stays unasked and
// may be the lucky one. The instalment is read once here, and the popups and the result all use
// this same sum.
void RepaymentDay::setUp(int level) {
    luckyHelper_ = Util::getRand(1, 6);
    helpersOffered_ = {1, 2, 3, 4, 5, 6};
    engine::log("valid helper => %d %s", luckyHelper_, helperName(luckyHelper_).c_str());
    triesLeft_ = 5;
    instalment_ = Util::getReturnMoneyOfMonth(level);
}

// Numbers 1 to 8 map to the texts 33 to 40; any other number falls back to 33, the name of helper
// 1.
std::string RepaymentDay::helperName(int n) const { return room_.roomText(n >= 1 && n <= 8 ? 32 + n : 33); }

void RepaymentDay::arrive() {
    Node* bg = room_.background();
    if (!bg) return;
    // The father standing in the room goes first, because his new picture is added below under the
    // same tag.
    bg->removeChildByTag(RoomScene::kTagFather);
    const int level = Util::getLevel();
    const Size B = bg->getContentSize();

    Sprite* collector = frameSprite("syakkintori_1.png");
    const Size cs = collector->getContentSize();
    // A collector 100 wide stands at x = 60: half his width plus a tenth of it as margin. The size
    // was read before any scaling, so the smaller figure from level 10 on is placed by its full
    // size.
    Vec2 at(cs.width / 2 + cs.width / 10, B.height - cs.height - 20);
    if (level >= 10) {
        collector->setScale(0.8f);
        at.x += 5;
    }
    collector->setPosition(at);
    bg->addChild(collector, 3, RoomScene::kTagCollector);
    if (Action* a = RoomScene::figureAnimation({"syakkintori_1.png", "syakkintori_2.png"}, 0.375f, 1, 1.0f))
        collector->runAction(a);

    char name[64];
    std::snprintf(name, sizeof name, "level%d_oyaji_3.png", level);
    Sprite* father = frameSprite(name);
    // The father shares the collector's x but sits lower by half his own height, and his z of 4
    // puts him in front of the collector's 3.
    father->setPosition(Vec2(at.x, at.y - father->getContentSize().height / 2));
    if (level >= 10) father->setScale(0.8f);
    bg->addChild(father, 4, RoomScene::kTagFather);

    // decide acts only in this state, so the popup cannot be opened before the collector stands in
    // the room.
    room_.setRoomState(RoomScene::kStateCollectorWaits);
    room_.queueLine(RoomScene::kTagCollector, room_.levelText(6, 41));
}

// Changing the state at once makes a second call return at the guard, so the popups do not stack
// up. The money is read now, not at setUp, and having exactly the instalment is enough: with 5000
// due, 4999 leads to the short-of-money popup and 5000 to the cash popup.
void RepaymentDay::decide() {
    if (room_.roomState() != RoomScene::kStateCollectorWaits) return;
    room_.setRoomState(RoomScene::kStateConfirmOpen);
    room_.delFukidashi();
    if (Util::getMoney() < instalment_) showShortMoney();
    else showCashConfirm();
}

void RepaymentDay::showCashConfirm() {
    Node* bg = room_.background();
    if (!bg) return;
    Popup* popup = Popup::openOn(bg, RoomScene::kZPopup, RoomScene::kTagPopup, 1.3f, 1.0f, RoomScene::kTagPanel);
    if (!popup) return;
    const Size ps = popup->panelSize();
    popup->addLine(Util::formatText(room_.levelText(7, 42), {Util::formatNumber(instalment_)}), 16,
                   Vec2(ps.width / 2, ps.height - 50), kBlack4, RoomScene::kTagPopupLabel)
        ->setAlignment(TextHAlignment::CENTER);
    Popup::Button pay = Popup::tapButton("button3.png", -1, [this] { handOver(ZolvatResult::Cash); });
    // The popup stays up while the result screen fades in; further taps on the button end at the
    // handedOver_ check.
    pay.closes = false;
    popup->addButtonRow({pay}, 30, 10, RoomScene::kTagPopupMenu);
}

// The ending for cash, gold wings and a helper. It passes on the kind of payment and the sum but
// deducts nothing itself; giving up ends in giveUpDelayEnded instead, which stores no sum.
void RepaymentDay::handOver(ZolvatResult result) {
    // Once per room: a second result screen would read the instalment as already taken (0).
    if (handedOver_) return;
    handedOver_ = true;
    HandOver::setZolvatResult(result);
    HandOver::setZolvatMoney(instalment_);
    engine::log("zolvat result => %d", toInt(result));
    replaceWithResult();
}

// Builds the popup anew at each visit, so the picture, the collector's line and the choices follow
// the tries left at that moment. It is reached from decide, from the helper list's back button and
// after each failed helper.
void RepaymentDay::showShortMoney() {
    Node* bg = room_.background();
    if (!bg) return;
    Popup* popup = Popup::placeOn(bg, RoomScene::kZPopup, RoomScene::kTagPopup, 1.4f, 1.15f, RoomScene::kTagPanel);
    if (!popup) return;
    popup->setBackgroundOpacity(200);
    const Size ms = popup->getContentSize();
    const Size B = bg->getContentSize();
    const Size visible = room_.visibleSize();

    static const char* const kPictures[] = {"zolvat5.png", "zolvat4.png", "zolvat3.png",
                                            "zolvat2.png", "zolvat1.png", "zolvat_start.png"};
    // The clamp keeps the index inside the six pictures. Five tries give zolvat_start.png and text
    // 12, two give zolvat3.png and text 15, and none gives zolvat5.png and text 17.
    const int tries = std::max(0, std::min(5, triesLeft_));
    Sprite* picture = pictureSprite(kPictures[tries]);
    const Size pic = picture->getContentSize();
    // The height terms reduce to B.height / 2 + pic.height / 4, whatever the popup's own height:
    // with 600, 480 and 200 this is 300 - 60 + 50 = 290.
    picture->setPosition(Vec2(ms.width / 2, ms.height / 2 - (ms.height - B.height) / 2 + pic.height / 4));
    popup->addChild(picture, 1);

    SpeechBalloon::Look collectorSays;
    collectorSays.picture = "zolvat_fukidashi.png";
    collectorSays.fontSize = 16;
    collectorSays.color = kBlack4;
    const float top = picture->getPositionY() + pic.height / 2;
    // The position is passed as a function because it needs the balloon's size, which it receives
    // as bs.
    SpeechBalloon::show(
        popup, room_.roomText(17 - tries), collectorSays,
        [ms, top](const Size& bs) { return Vec2(ms.width - bs.width / 2 - 5, top - bs.height / 2 + 10); }, 2,
        RoomScene::kTagCollectorBalloon);

    // The panel stands above the picture and the balloon.
    Node* panel = popup->panel();
    popup->reorderChild(panel, 5);
    const Size ps = popup->panelSize();
    // The panel starts above the visible area and slides down from there. On screens up to 480
    // high it comes to rest 30 points higher relative to the popup's middle than on taller ones.
    panel->setPosition(Vec2(visible.width / 2, visible.height + ps.height));
    popup->slideInTo(visible.height > 480 ? ms.height / 2 - ps.height / 2 - 10 : ms.height / 2 - ps.height / 2 + 20);

    // Both labels are created at zero and moved afterwards, since their positions depend on their
    // own heights.
    Label* title = popup->addLine(room_.levelText(18, 45), 16, Vec2::ZERO, kBlack4, RoomScene::kTagPopupLabel);
    title->setAlignment(TextHAlignment::CENTER);
    title->setPosition(Vec2(ps.width / 2, ps.height - title->getContentSize().height / 2 - 10));
    Label* amount = popup->addLine(Util::formatText(room_.levelText(19, 46), {Util::formatNumber(instalment_)}), 16,
                                   Vec2::ZERO, kRed4);
    amount->setAlignment(TextHAlignment::CENTER);
    amount->setPosition(Vec2(ps.width / 2, title->getPositionY() - title->getContentSize().height / 2 - 5 -
                                               amount->getContentSize().height / 2));

    // Once one of the panel's choices is made (a helper, the wings, the give-up), the others
    // ignore taps. Too few wings is no choice: the prompt opens and the panel stays.
    auto chosen = std::make_shared<bool>(false);
    std::vector<Popup::Button> buttons;
    // Without tries or without video ads the help button is not built, and the same flag must then
    // skip its caption below. The wings and the give-up remain in either case.
    const bool offerHelp = triesLeft_ >= 1 && AppPlatform::isAdMovie();
    if (offerHelp) {
        // The callbacks run after this function has returned, so they hold the flag through a
        // shared pointer and all see the same value.
        Popup::Button help = Popup::tapButton("kounyuubar.png", -1, [this, popup, chosen] {
            if (*chosen) return;
            *chosen = true;
            // The popup holds the button being tapped, so the extra reference keeps it alive until
            // its removal is done. It is removed through its pointer because the helper popup,
            // opened just before, is given the same tag.
            popup->retain();
            showHelperChoice();
            popup->removeFromParent();
            popup->release();
        });
        help.closes = false;
        help.tag = RoomScene::kTagHelpButton;
        buttons.push_back(help);
    }
    Popup::Button wings = Popup::tapButton("kounyuubar.png", -1, [this, chosen] {
        if (*chosen) return;
        // The price is one gold wing per level, the same number the cost tag shows: at level 4,
        // three wings open the purchase prompt and four are accepted. The flag is set only after
        // this test, so the player can buy wings and tap again.
        if (Util::getGoldWing() < Util::getLevel()) {
            room_.showBuyWing();
            return;
        }
        *chosen = true;
        handOver(ZolvatResult::GoldWings);
    });
    wings.closes = false;
    wings.tag = RoomScene::kTagGoldWingButton;
    buttons.push_back(wings);
    Popup::Button quit = Popup::tapButton("kounyuubar.png", -1, [this, popup, chosen, collectorSays] {
        if (*chosen) return;
        *chosen = true;
        // The panel closes first; only then does the collector's line change to text 24, at the
        // old balloon's place, and the give-up delay begin. The balloon is looked up by its tag at
        // that moment, and if it is gone the give-up still goes ahead.
        popup->closeKeepingCover([this, popup, collectorSays] {
            if (Node* balloonNow = popup->getChildByTag(RoomScene::kTagCollectorBalloon))
                SpeechBalloon::show(popup, room_.roomText(24), collectorSays, balloonNow->getPosition(), 2,
                                    RoomScene::kTagCollectorBalloon);
            giveUp();
        });
    });
    quit.closes = false;
    quit.tag = RoomScene::kTagGiveUpButton;
    buttons.push_back(quit);
    Menu* menu = popup->addButtonColumn(buttons, 70, 10, RoomScene::kTagPopupMenu);

    // Captions are added once the menu exists, because the buttons can be found by their tags only
    // then.
    if (offerHelp) CaptionButton::addCaption(menu->getChildByTag(RoomScene::kTagHelpButton), {room_.roomText(21), 14, kBlue4});
    CaptionButton::addCaption(menu->getChildByTag(RoomScene::kTagGiveUpButton), {room_.roomText(23), 14, kBlue4});
    if (Node* bar = menu->getChildByTag(RoomScene::kTagGoldWingButton)) {
        const Size s = bar->getContentSize();
        CountTag::Style style;
        style.icon = "icon_gold.png";
        style.times = "X";
        style.timesSize = 12;
        style.countSize = 14;
        style.timesColor = style.countColor = kRed4;
        CountTag cost = CountTag::make(std::to_string(Util::getLevel()), style);
        cost.addAt(bar, Vec2(2 * cost.icon->getContentSize().width, s.height / 2), {CountTag::Flow::Trailing});
        if (Label* label = GameLabel::create(room_.roomText(22), 14, kBlue4)) {
            label->setPosition(Vec2(s.width / 2 + label->getContentSize().width / 2, s.height / 2));
            bar->addChild(label, 1);
        }
    }
}

// The result screen follows the give-up after the delay, by the director's clock; when the room
// is covered by a pushed screen then, it follows as soon as the room is back on stage.
void RepaymentDay::giveUp() {
    // A second call while the delay runs, or after a result is fixed, must not start another
    // timer.
    if (handedOver_ || giveUpTimer_) return;
    giveUpTimer_ = true;
    Director::getInstance()->getScheduler()->schedule([this](float) { giveUpDelayEnded(); }, this, kGiveUpDelay, 0,
                                                      0.0f, false, kGiveUpTimer);
}

// Called by the timer, and again by roomEntered when the room was covered at that time. The timer
// flag is cleared first, as the timer has fired and the destructor has nothing left to unschedule.
void RepaymentDay::giveUpDelayEnded() {
    giveUpTimer_ = false;
    if (handedOver_) return;
    // Replacing the screen now would hit the one pushed over the room, so the ending is only noted
    // as due.
    if (!room_.isOnStage()) {
        giveUpDue_ = true;
        return;
    }
    handedOver_ = true;
    HandOver::setZolvatResult(ZolvatResult::GaveUp);
    engine::log("zolvat result => %d", -1);
    replaceWithResult();
}

void RepaymentDay::roomEntered() {
    if (!giveUpDue_) return;
    // Cleared before the call, because giveUpDelayEnded sets it again if the room is still not on
    // stage.
    giveUpDue_ = false;
    giveUpDelayEnded();
}

// Lists the helpers in three rows of two. Choosing a new one spends a try and starts the video;
// the answer comes later in completeAdMovieAfter or videoClosedEarly.
void RepaymentDay::showHelperChoice() {
    Node* bg = room_.background();
    if (!bg) return;
    Popup* popup = Popup::openOn(bg, RoomScene::kZPopup, RoomScene::kTagPopup, 1.5f, 1.7f, RoomScene::kTagPanel);
    if (!popup) return;
    const Size ps = popup->panelSize();

    Label* first = popup->addLine(room_.roomText(27), 16, Vec2(ps.width / 2, ps.height - 50), kBlack4, RoomScene::kTagPopupLabel);
    first->setAlignment(TextHAlignment::LEFT);
    // The first line's width becomes the wrapping width of the two below, and bottom carries the
    // lower edge down, so each line starts 5 points under the one before however many rows it
    // wraps to.
    const float width = first->getContentSize().width;
    float bottom = first->getPositionY() - first->getContentSize().height / 2;
    Label* second = popup->addLine(room_.roomText(28), 16, Vec2::ZERO, kBlack4);
    second->setMaxLineWidth(width);
    second->setAlignment(TextHAlignment::CENTER);
    second->setPosition(Vec2(ps.width / 2, bottom - 5 - second->getContentSize().height / 2));
    bottom = second->getPositionY() - second->getContentSize().height / 2;
    Label* third = popup->addLine(Util::formatText(room_.roomText(29), {triesLeft_}), 14, Vec2::ZERO, kRed4);
    third->setMaxLineWidth(width);
    third->setAlignment(TextHAlignment::CENTER);
    third->setPosition(Vec2(ps.width / 2, bottom - 5 - third->getContentSize().height / 2));

    const float keyHeight = PopupParts::frameHeight("kyabajonumber.png");
    for (int row = 0; row < 3; ++row) {
        std::vector<MenuItem*> buttons;
        for (int k = 0; k < 2; ++k) {
            const size_t index = static_cast<size_t>(row * 2 + k);
            // Guards the list's end, so a shorter list leaves gaps instead of reading past it.
            if (index >= helpersOffered_.size()) continue;
            const int helper = helpersOffered_[index];
            Scale9Sprite* normal = Scale9Sprite::createWithSpriteFrameName("kyabajonumber.png");
            Scale9Sprite* pressed = Scale9Sprite::createWithSpriteFrameName("kyabajonumber.png");
            if (!normal || !pressed) continue;
            const Size size(normal->getContentSize().width * 1.4f, normal->getContentSize().height * 1.4f);
            normal->setContentSize(size);
            pressed->setContentSize(size);
            pressed->setColor(Color3B(100, 100, 100));
            const bool asked = std::find(helpersAsked_.begin(), helpersAsked_.end(), helper) != helpersAsked_.end();
            // A helper already asked is shown grey but can still be tapped. The tap then only
            // plays the sound and disables the button: no try is spent and the popup stays open.
            if (asked) normal->setColor(Color3B(100, 100, 100));
            MenuItemSprite* button = MenuItemSprite::create(normal, pressed, [this, helper, popup](Ref* sender) {
                // A helper is the popup's last tap: another one during the slide out asks nobody.
                if (popup->isClosing()) return;
                auto* item = static_cast<MenuItemSprite*>(sender);
                engine::log("selected name => %s", helperName(helper).c_str());
                if (std::find(helpersAsked_.begin(), helpersAsked_.end(), helper) != helpersAsked_.end()) {
                    PopupParts::playTapSound();
                    item->setEnabled(false);
                    return;
                }
                // The try is spent and the helper marked before the video starts, so a video
                // closed early costs both.
                triesLeft_ -= 1;
                helpersAsked_.push_back(helper);
                room_.setRoomState(RoomScene::kStateCollectorWaits);
                // Must be set before the video is accepted, because completeAdMovieAfter compares
                // it with the lucky helper.
                chosenHelper_ = helper;
                video().accept(item, nullptr);
                popup->close();
            });
            button->setTag(helper);
            if (Label* name = GameLabel::create(helperName(helper), 18, kBlack4)) {
                name->setPosition(Vec2(size.width / 2, size.height / 2));
                button->addChild(name, 1);
            }
            buttons.push_back(button);
        }
        Menu* menu = Menu::createWithArray(buttons);
        menu->alignItemsHorizontallyWithPadding(40);
        // Rows are one enlarged button plus 20 apart: with a frame height of 40 that is 76, so
        // they lie at +20, -56 and -132 from the panel's middle.
        menu->setPosition(Vec2(ps.width / 2, ps.height / 2 + 20 - row * (1.4f * keyHeight + 20)));
        popup->panel()->addChild(menu, 1, RoomScene::kTagHelperRow + row);
    }
    // Going back spends no try; the short-of-money popup is simply built again.
    popup->addButtonRow({Popup::tapButton("button4.png", -1, nullptr, [this] { showShortMoney(); })}, 30, 10,
                        RoomScene::kTagBackMenu);
}

// The short-of-money popup returns only after the line popup, and by then it shows the reduced
// number of tries.
void RepaymentDay::showFailThenShortMoney(const std::string& line) {
    room_.showLinePopup(line, kBlack4, [this]() { showShortMoney(); });
}

// Creates the offer at first use and keeps it for later helpers. Its callbacks capture this and
// read chosenHelper_ when they run, so one offer serves every choice.
RewardVideoOffer& RepaymentDay::video() {
    if (!video_) {
        RewardVideoOffer::Settings settings;
        settings.onComplete = [this] { completeAdMovieAfter(); };
        settings.onClosedEarly = [this] { videoClosedEarly(); };
        settings.trackingEvent = "tracking_event_id_zolvat_movie";
        settings.trackAt = RewardVideoOffer::TrackAt::Completion;
        settings.disableFirst = false;
        settings.completionDelay = 0.2f;
        video_ = RewardVideoOffer::create(room_.screen(), std::move(settings));
    }
    return *video_;
}

// Tests the pointer instead of calling video(), so that asking does not create an offer;
// checkAdMovie does the same.
bool RepaymentDay::videoRunning() const { return video_ && video_->isWaiting(); }

void RepaymentDay::checkAdMovie() {
    if (video_) video_->poll();
}

// Goes through the offer rather than straight to the answer; the offer then calls
// completeAdMovieAfter through its onComplete callback.
void RepaymentDay::completeAdMovie() { video().complete(); }

// The helper's answer, once the video's end has resumed the music.
void RepaymentDay::completeAdMovieAfter() {
    Node* bg = room_.background();
    if (!bg) return;
    // Only the lucky helper leads to a result. Any other shows the failure line and returns to the
    // short-of-money popup, where the help button is missing once the tries are used up.
    if (chosenHelper_ == luckyHelper_) {
        Popup* popup = Popup::openOn(bg, RoomScene::kZPopup, RoomScene::kTagPopup, 1.5f, 1.0f, RoomScene::kTagPanel);
        if (!popup) return;
        const Size ps = popup->panelSize();
        Label* label = popup->addLine(room_.levelText(30, 43), 15, Vec2(ps.width / 2, ps.height - 50), kBlack4,
                                      RoomScene::kTagPopupLabel);
        label->setMaxLineWidth(ps.width - 10);
        label->setAlignment(TextHAlignment::CENTER);
        // The cover stays until the result screen comes.
        Popup::Button ok = Popup::tapButton("button4.png", -1, nullptr, [this] { handOver(ZolvatResult::Helper); });
        ok.keepsCover = true;
        popup->addButtonRow({ok}, 30, 10, RoomScene::kTagPopupMenu);
    } else {
        showFailThenShortMoney(room_.levelText(31, 44));
        room_.setRoomState(RoomScene::kStateCollectorWaits);
    }
}

// The counterpart of completeAdMovie: the offer reports back through onClosedEarly, which runs
// videoClosedEarly.
void RepaymentDay::cancelAdMovie() { video().closeEarly(); }

// Gives no hint whether the chosen helper was the lucky one. That helper stays marked as asked, so
// a lucky one lost this way cannot be chosen again.
void RepaymentDay::videoClosedEarly() {
    showFailThenShortMoney(room_.roomText(32));
    room_.setRoomState(RoomScene::kStateCollectorWaits);
}
