/*
 * Carries a running job from its countdown to its pay-out. showWork builds the figure and the
 * panel, and updateWorkTime refreshes them every second from the stored end time; taps on the
 * figure and the quick end bought with gold wings act on that stored time, not on the view. Once
 * no time is left the end button appears: it asks about item 5 if the player owns one, then
 * showWorkEnd stores the pay and leads to the room. showWork must run first, since it sets the
 * jobLevel_ and jobSeconds_ that the taps and refreshes read.
 */
#include "work/WorkScene.h"

#include "data/ItemData.h"
#include "data/Util.h"
#include "data/WorkData.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/CountTag.h"
#include "shell/parts/Gauge.h"
#include "shell/parts/GameLabel.h"
#include "work/WorkRules.h"
#include "work/WorkStage.h"

using namespace engine;
using namespace WorkStage;

// Hours are dropped when zero and minutes only when the hours are zero too, while seconds always
// stay. 3605 gives 1, 0 and 5, so the zero minutes are kept; 65 gives 1 and 5; 42 gives the
// seconds alone.
std::string WorkScene::getRemainString(int seconds) const {
    const int h = seconds / 3600, m = (seconds % 3600) / 60, s = seconds % 60;
    std::string out;
    if (h > 0) out += Util::formatText(text(5), {h});
    if (m > 0 || h > 0) out += Util::formatText(text(6), {m});
    out += Util::formatText(text(7), {s});
    return out;
}

// Shared by the forced shift and the normal job. It returns null without a job picture or a frame
// image, and its callers then stop before they schedule anything. It also sets gaugeRoom_, so it
// has to run before a gauge width is worked out from that field. The remaining time starts empty
// and is filled in by the caller.
Node* WorkScene::buildPanel(const std::string& headline, std::function<void()> onEnd) {
    Node* picture = jobPicture();
    Scale9Sprite* panel = picture ? slicedFrame("menuuebg.png") : nullptr;
    if (!panel) return nullptr;
    const Size ps = picture->getContentSize();
    panel->setOpacity(150);
    panel->setContentSize(Size(visibleRect().size.width - 20, panel->getContentSize().height * 1.5f));
    panel->setPosition(Vec2(ps.width / 2, ps.height / 3));
    picture->addChild(panel, 3, kTagPanel);
    const Size pn = panel->getContentSize();

    // y is the lower edge of what has been placed so far, moving down from 8 points under the
    // panel's top. In a panel 100 high, a headline 20 high is centred at 82 and leaves y at 72; a
    // gauge frame 10 high is then centred at 62 and the remaining time at 45.
    float y = pn.height - 8;
    if (Label* line = GameLabel::create(headline, 14, kBlack)) {
        y -= line->getContentSize().height / 2;
        line->setPosition(Vec2(pn.width / 2, y));
        panel->addChild(line, 1, kTagJobLine);
        y -= line->getContentSize().height / 2;
    }
    Sprite* frame = Gauge::create(kTagGauge);
    const Size fs = frame->getContentSize();
    frame->setPosition(Vec2(pn.width / 2, y - 5 - fs.height / 2));
    panel->addChild(frame, 1, kTagGaugeFrame);
    gaugeRoom_ = Gauge::room(frame);
    if (Label* remain = GameLabel::create("", 14, kBlack)) {
        remain->setPosition(Vec2(pn.width / 2, frame->getPositionY() - fs.height / 2 - 12));
        panel->addChild(remain, 1, kTagRemainLabel);
    }
    MenuItemSprite* end = PopupParts::tintedButton("button3.png", [onEnd](Ref* sender) {
        // It leaves the screen: it acts once.
        static_cast<MenuItemSprite*>(sender)->setEnabled(false);
        PopupParts::playTapSound();
        onEnd();
    });
    if (end) {
        end->setTag(kTagEndButton);
        // The end button sits exactly where the gauge is, so whoever shows the button must hide
        // the frame as well.
        PopupParts::addMenu(panel, {end}, frame->getPosition(), kTagEndMenu, 0, false);
        end->setVisible(false);
    }
    return panel;
}

void WorkScene::setGauge(int width) {
    Node* panel = jobPicture() ? jobPicture()->getChildByTag(kTagPanel) : nullptr;
    Gauge::setWidth(panel ? panel->getChildByTag(kTagGaugeFrame) : nullptr, kTagGauge, static_cast<float>(width));
}

// The label is looked up on each call, so nothing happens when there is no panel.
void WorkScene::setRemainText(const std::string& line) {
    Node* panel = jobPicture() ? jobPicture()->getChildByTag(kTagPanel) : nullptr;
    if (auto* label = panel ? dynamic_cast<Label*>(panel->getChildByTag(kTagRemainLabel)) : nullptr)
        label->setString(line);
}

void WorkScene::showWork() {
    Node* picture = jobPicture();
    RefPtr<WorkData> job = adoptRef(Util::getWorkData(Util::getCurrentWorkNo()));
    if (!picture) return;
    if (!job) {
        // An asset update dropped or renumbered the job: it is lost, and the offer comes back.
        engine::log("no record of job %d: job cleared", Util::getCurrentWorkNo());
        // The number has to be 0 before the offer is shown, because startWork ignores its button
        // while a job is set.
        Util::setCurrentWorkNo(0);
        showWorkTimeSetting();
        return;
    }
    // Both values are copied into members because this function's reference to the record ends
    // with it, while ticks and taps need them later. A job of 30 minutes gives 1800 seconds.
    jobLevel_ = job->getLevel();
    jobSeconds_ = job->getMin() * 60;
    const int remaining = Util::getCurrentWorkRemainSec();
    const Size ps = picture->getContentSize();
    if (Node* title = picture->getChildByTag(kTagTitleBar)) title->setVisible(false);

    Sprite* figure = pictureSprite(numbered("level%d_jobwife_1.png", jobLevel_));
    figure->setPosition(Vec2(ps.width / 2, ps.height / 2));
    picture->addChild(figure, 2, kTagFigure);
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithFile(numbered("level%d_jobwife_1.png", jobLevel_));
    animation->addSpriteFrameWithFile(numbered("level%d_jobwife_2.png", jobLevel_));
    animation->setDelayPerUnit(0.75f);
    // Two images of 0.75 s each make a loop of 1.5 s. If neither image could be added, the figure
    // simply stands still.
    if (!animation->getFrames().empty()) figure->runAction(RepeatForever::create(Animate::create(animation)));

    // The headline names the single pay; whether it is doubled is settled only at the end of the
    // job.
    const std::string pay = Util::formatText(text(29), {Util::formatNumber(WorkRules::payForLevel(jobLevel_))});
    Node* panel = buildPanel(Util::formatText("%s(%s/%d%s)", {job->getName(), pay, job->getMin(), text(8)}), [this]() {
        // The item is counted when the button is pressed, not when the panel is built, so one
        // bought during the job still brings up the question.
        if (Util::getUserItemNum(5) >= 1)
            showConfirmItemUse();
        else
            showWorkEnd();
    });
    if (!panel) return;
    Node* frame = panel->getChildByTag(kTagGaugeFrame);
    Node* endMenu = panel->getChildByTag(kTagEndMenu);

    // The job ended before this visit: the panel goes straight to the state updateWorkTime would
    // leave it in, with neither timer nor quick-end button.
    if (remaining < 1) {
        setRemainText(text(9));
        setGauge(static_cast<int>(frame->getContentSize().width));
        frame->setVisible(false);
        if (endMenu) endMenu->getChildByTag(kTagEndButton)->setVisible(true);
    } else {
        setRemainText(getRemainString(remaining));
        setGauge(Gauge::widthFor(gaugeRoom_, jobSeconds_, remaining));
        // This slide needs slide 20 to be done already, and slide 20 is only started further down
        // and after a delay. One visit to this view therefore never starts both.
        if (Util::isTutorialDone(20) && !Util::isTutorialDone(30)) {
            showTutorial(Util::tutorialKey(30).c_str());
            Util::setOnlyButton(0);
            Util::setTutorialDone(30);
        }
        schedule([this](float dt) { updateWorkTime(dt); }, 1.0f, "updateWorkTime");
        MenuItemSprite* quick = PopupParts::tintedButton("button18.png", [this](Ref*) {
            PopupParts::playTapSound();
            showConfirmQuickEnd();
        });
        if (quick) {
            quick->setTag(kTagQuickButton);
            PopupParts::addMenu(panel, {quick}, Vec2(panel->getContentSize().width / 2, 10 + quick->getContentSize().height / 2),
                                kTagQuickMenu, 0, false);
        }
    }

    // This stands outside the branch above, so it also applies to a finished job. The done mark is
    // set together with the slide, not before the delay, so a slide that never came up is still
    // due on the next visit.
    if (!Util::isTutorialDone(20)) {
        runAction(Sequence::create(DelayTime::create(3.0f), CallFunc::create([this]() {
            showTutorial(Util::tutorialKey(20).c_str());
            Util::setOnlyButton(0);
            Util::setTutorialDone(20);
        }), nullptr));
    }
}

// The time step is ignored because the remaining time is read afresh from the store. Late or
// skipped ticks therefore add no drift, and onFigureTap can call this directly for an immediate
// refresh.
void WorkScene::updateWorkTime(float) {
    Node* picture = jobPicture();
    Node* panel = picture ? picture->getChildByTag(kTagPanel) : nullptr;
    if (!panel) return;
    const int remaining = Util::getCurrentWorkRemainSec();
    if (remaining < 1) {
        setRemainText(text(9));
        if (Node* endMenu = panel->getChildByTag(kTagEndMenu)) endMenu->getChildByTag(kTagEndButton)->setVisible(true);
        if (Node* frame = panel->getChildByTag(kTagGaugeFrame)) frame->setVisible(false);
        // The quick-end button goes too, so that no wings are offered for a job that is already
        // over.
        if (Node* quick = panel->getChildByTag(kTagQuickMenu)) quick->getChildByTag(kTagQuickButton)->setVisible(false);
        unschedule("updateWorkTime");
        return;
    }
    setRemainText(getRemainString(remaining));
    setGauge(Gauge::widthFor(gaugeRoom_, jobSeconds_, remaining));
}

// Called for every touch that ends on the screen. Only showWork adds a figure, so during an offer
// or a forced shift this returns at the first test.
void WorkScene::onFigureTap(const Vec2& world) {
    Node* picture = jobPicture();
    Node* figure = picture ? picture->getChildByTag(kTagFigure) : nullptr;
    // The figure's box is in the picture's coordinates, so the touch has to be converted to them
    // before the two are compared.
    if (!figure || !figure->getBoundingBox().containsPoint(picture->convertToNodeSpace(world))) return;
    if (Util::getCurrentWorkRemainSec() <= 0) return;
    Util::shortenWork(1);
    // Refreshing here shows the gain without waiting for the next tick, and brings up the end
    // button at once if the tap used up the last of the time.
    updateWorkTime(0);

    Sprite* drop = frameSprite("baitoase1.png");
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithName("baitoase1.png");
    animation->addSpriteFrameWithName("baitoase2.png");
    // The drop lives for 0.3 s, so it changes to its second image at 0.1875 s and is gone before
    // the loop of 0.375 s starts over.
    animation->setDelayPerUnit(0.1875f);
    if (!animation->getFrames().empty()) drop->runAction(RepeatForever::create(Animate::create(animation)));
    const WorkRules::DropPlace place = WorkRules::dropPlace(jobLevel_);
    const Size ds = drop->getContentSize(), ps = picture->getContentSize();
    // The casts cut the position to whole points. At level 1, with a picture 300 wide and a drop
    // 15 wide, x is 150 + 7.5 and becomes 157.
    drop->setPosition(Vec2(static_cast<float>(static_cast<int>(ps.width / 2 + ds.width * place.x)),
                           static_cast<float>(static_cast<int>(ps.height / 2 + ds.height * place.y))));
    drop->setFlippedX(place.mirrored);
    picture->addChild(drop, 4, kTagSweatDrop);
    // Quick taps can leave several drops under the same tag; each removes itself, so none has to
    // be looked up.
    drop->runAction(Sequence::create(DelayTime::create(0.3f), RemoveSelf::create(), nullptr));
}

void WorkScene::showConfirmQuickEnd() {
    // The price is fixed when the confirmation opens. The countdown goes on behind it, but the
    // number shown is the number charged.
    const int cost = WorkRules::quickEndCost(Util::getCurrentWorkRemainSec());
    Popup* popup = Popup::openOn(jobPicture(), kPopupZ, kTagQuickConfirm, 1.5f, 1.0f, kTagPopupPanel);
    if (!popup) return;
    const Size pn = popup->panelSize();
    Label* first = popup->addLine(text(12), 16, Vec2(pn.width / 2, 0), kBlack);
    first->setPositionY(pn.height - 15 - first->getContentSize().height / 2);
    CountTag::Style style;
    style.icon = "icon_gold.png";
    style.times = "X";
    style.countColor = kBlue;
    style.countTag = kTagCost;
    CountTag::make(Util::formatText("%d", {cost}), style)
        .addAt(popup->panel(), Vec2(pn.width / 2 - 30, pn.height / 2 + 10), {CountTag::Flow::Stepped, 30});
    popup->addLine(text(13), 16, Vec2(pn.width / 2, pn.height / 2 - 20), kBlack);
    // Yes closes only when the wings suffice; short, the prompt opens over the confirmation.
    auto yes = [this, popup, cost] {
        // The balance is read at the tap, so wings gained through the prompt count when yes is
        // pressed again.
        const int wings = Util::getGoldWing();
        if (wings < cost) {
            showBuyWing();
            return;
        }
        if (auto* button = dynamic_cast<MenuItem*>(popup->panel()->getChildByTag(kTagPopupMenu)->getChildByTag(kTagYesButton)))
            button->setEnabled(false);
        // A job that ended by itself meanwhile is not charged for.
        if (Util::getCurrentWorkRemainSec() >= 1) {
            Util::setGoldWing(wings - cost);
            // Only the stored end time changes here. The next updateWorkTime tick finds no time
            // left and swaps the gauge for the end button.
            Util::setWorkEndTime(0);
        }
        popup->close();
    };
    Popup::Button yesButton = Popup::tapButton("button1.png", kTagYesButton, yes);
    // The handler closes the popup itself, which is what lets the confirmation stay open under the
    // wing prompt.
    yesButton.closes = false;
    popup->addButtonRow({yesButton, Popup::tapButton("button2.png", kTagNoButton)},
                        40, 10, kTagPopupMenu);
}

void WorkScene::showConfirmItemUse() {
    RefPtr<ItemData> item = adoptRef(Util::getItemData(5));
    if (!item) {
        // Without the item's record the job must still be paid.
        showWorkEnd();
        return;
    }
    // The count is only for display; nothing is taken from it here.
    const int count = Util::getUserItemNum(5);
    engine::log("itemNo:%d   %s => %d個", 5, item->getName().c_str(), count);
    Popup* popup = Popup::openOn(this, kPopupZ, kTagItemConfirm, 1.5f, 1.4f, kTagPopupPanel);
    if (!popup) {
        // With no popup to ask in, the job is paid at the single rate and the item is kept.
        showWorkEnd();
        return;
    }
    popup->setLocalZOrder(20);
    Node* panel = popup->panel();
    const Size pn = popup->panelSize();
    // As in buildPanel, y moves down past each element: the name, the item picture with its count,
    // the detail text and the question.
    float y = pn.height - 15;
    Label* name = popup->addLine(item->getName(), 16, Vec2(pn.width / 2, 0), kBlue);
    y -= name->getContentSize().height / 2;
    name->setPositionY(y);
    y -= name->getContentSize().height / 2 + 5;
    CountTag::Style style;
    style.oneLabel = true;
    CountTag owned = CountTag::make(Util::formatNumber(count), style);
    owned.icon = pictureSprite(numbered("item%02d.png", 5));
    const float pictureHeight = owned.icon->getContentSize().height;
    owned.addAt(panel, Vec2(pn.width / 2 - 20, y - pictureHeight / 2), {CountTag::Flow::Stepped, 50});
    y -= pictureHeight + 5;
    Label* detail = popup->addLine(item->getDetail(), 14, Vec2(pn.width / 2, 0), kBlack);
    y -= detail->getContentSize().height / 2;
    detail->setPositionY(y);
    y -= detail->getContentSize().height / 2 + 5;
    Label* question = popup->addLine(text(14), 16, Vec2(pn.width / 2, 0), kBlue);
    question->setPositionY(y - question->getContentSize().height / 2);
    // The item is spent with the pay, in the same store write.
    auto pay = [this] { showWorkEnd(); };
    // Yes sets isDoublePay before showWorkEnd reads it. No goes straight to the same pay-out with
    // the flag still false, so either answer pays the job.
    popup->addButtonRow({Popup::tapButton("button1.png", kTagYesButton, [this] { isDoublePay = true; }, pay),
                         Popup::tapButton("button2.png", kTagNoButton, nullptr, pay)},
                        40, 20, kTagPopupMenu);
}

void WorkScene::showWorkEnd() {
    RefPtr<WorkData> job = adoptRef(Util::getWorkData(Util::getCurrentWorkNo()));
    Node* picture = jobPicture();
    if (!job || !picture) return;
    int pay = WorkRules::payForLevel(job->getLevel());
    // Doubling follows the rounding in payForLevel: an instalment of 10000 pays 1200, and with the
    // item 2400, not the 2500 a quarter of it would be.
    if (isDoublePay) pay *= 2;
    // Past the save data's limit the money stops there; the popup shows what was credited.
    const WorkRules::Credit credit = WorkRules::credit(Util::getMoney(), pay);
    // payWork is given the new balance, not the pay. It comes before the popup, so the money is
    // already stored while the message is still on screen.
    if (!Util::payWork(credit.money, isDoublePay)) return;  // the job stays to be paid next visit

    Popup* popup = Popup::openOn(picture, kPopupZ, kTagPayOut, 1.2f, 1.0f, kTagPopupPanel);
    if (!popup) {
        // The pay is stored by now, so without a popup only the message is lost.
        goToRoom();
        return;
    }
    const Size pn = popup->panelSize();
    Label* message = popup->addLine(Util::formatText(text(15), {Util::formatNumber(credit.credited)}), 16,
                                    Vec2(pn.width / 2, pn.height / 2 + 15), kBlue, kTagPopupMessage);
    message->setAlignment(TextHAlignment::CENTER);
    popup->addButtonRow({Popup::tapButton("button4.png", kTagOkButton, nullptr, [this] { goToRoom(); })}, 40, 0,
                        kTagPopupMenu);
}

// The way out for both the forced shift and a paid job.
void WorkScene::goToRoom() { Screens::fadeTo(Screens::Kind::Room, 2.5f); }
