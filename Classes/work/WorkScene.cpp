#include "work/WorkScene.h"

#include <algorithm>
#include <cstdio>

#include "data/ItemData.h"
#include "data/ServerRequest.h"
#include "data/TextSpan.h"
#include "data/Util.h"
#include "data/Week.h"
#include "data/WorkData.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "shell/FooterMenuLayer.h"
#include "shell/GoldWingAskLayer.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/ModalLayer.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/ScreenFrame.h"
#include "shell/parts/TutorialSlide.h"
#include "work/WorkRules.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/Gauge.h"
#include "shell/parts/CountTag.h"
#include "shell/parts/SpeechBalloon.h"

using namespace engine;

namespace {

const Color4B kBlack(0, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color3B kBlue3(0, 0, 255);
constexpr int kPopupZ = 10;
constexpr int kTutorialZ = 30;
constexpr int kForceShiftSeconds = 300;

using PopupParts::frameSprite;
using PopupParts::pictureSprite;

Scale9Sprite* slicedFrame(const std::string& name) {
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrameName(name);
    if (!s) engine::log("frame missing => %s", name.c_str());
    return s;
}

Label* ttf(const std::string& text, float size, const Color4B& colour) {
    return GameLabel::create(text, size, colour);
}

std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

}  // namespace

// Set-up.

Scene* WorkScene::createScene() { return createSceneWith<WorkScene>(); }

WorkScene* WorkScene::create() { return createNode<WorkScene>(); }

Node* WorkScene::jobPicture() const { return getChildByTag(kTagJobPicture); }

// The sheet goes back once the screen is gone for good (a screen of its kind replacing it holds
// its own load).
void WorkScene::cleanup() {
    Util::unloadSpriteFrame({"work.plist"});
    GameScreen::cleanup();
}

bool WorkScene::init() {
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    Util::loadSpriteFrame({"work.plist"});

    ScreenFrame::addBackdrop(this, kTagBackground);
    loadTexts("worktext");
    timeCheckPending = true;
    timeErrorText = "";
    isDoublePay = false;

    // A job paid just before the app was stopped still has its key: its pay is stored, so it is
    // only cleared.
    if (Util::isWorkPaid()) {
        engine::log("job %d already paid", Util::getCurrentWorkNo());
        Util::setCurrentWorkNo(0);
    }
    int level = Util::getLevel();
    if (const int running = Util::getCurrentWorkNo()) {
        if (RefPtr<WorkData> job = adoptRef(Util::getWorkData(running))) level = job->getLevel();
    }
    Sprite* picture = pictureSprite(numbered("job%d_bg.png", level));
    picture->setPosition(Vec2(visibleRect().getMidX(), visibleRect().getMidY()));
    addChild(picture, 1, kTagJobPicture);

    HeaderMenuLayer* header = attachHeader();
    if (header) header->setMenu();
    attachFooter();

    if (!Util::isTutorialDone(15)) {
        Util::setTutorialDone(15);
        Util::setOnlyButton(0);
    }

    // The title bar hangs 10 points under the header.
    {
        const Size ps = picture->getContentSize();
        const Vec2 top = picture->convertToNodeSpace(Vec2(0, ScreenFrame::headerBottom(header) - 10));
        ScreenFrame::addTitleBar(picture, text(1), 18, ps.width / 2, top.y, 5, kTagTitleBar, -1, true);
    }

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch* touch, Event*) { onFigureTap(touch->getLocation()); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    checkServerTime();
    return true;
}

// Server time check.

void WorkScene::checkServerTime() {
    // A reply is shown while the screen is kept, also under the shop, the status menu or a
    // screen they pushed (it appears on return); once the screen is removed it builds nothing.
    ServerRequest::get(ServerRequest::Service::Game, "/api/gettime.php")
        .tag("check time")
        .send(whileKept([this](const ServerReply& reply) {
            const SceneId scene = Util::getCurrentSceneId();
            if (scene != SceneId::Work && scene != SceneId::Shop && scene != SceneId::StatusMenu &&
                scene != SceneId::Options)
                return;
            onTimeReply(reply);
        }));
}

void WorkScene::timeFailed() {
    timeErrorText = text(2);
    showPopup(text(3), timeErrorText);
    Util::setTimeError(true);
    freeFirstJobLock();
}

// The first job's tutorial locks every bar button but work until the job view's tutorial frees
// it; a check that does not pass builds no job view, so it frees the lock itself (the job keeps
// running and the tutorial comes on the next visit).
void WorkScene::freeFirstJobLock() {
    if (Util::getUserDefaultInt("tutorial20") == 0) Util::setOnlyButton(0);
}

void WorkScene::onTimeReply(const ServerReply& reply) {
    if (reply.failed()) {
        engine::log("time check error : connection failed");
        timeFailed();
        return;
    }
    if (reply.isNoData()) {
        freeFirstJobLock();
        return;
    }
    int minutes = 0;
    if (!ServerClock::minutesApart(reply.text, minutes)) {
        // The maintenance answer or anything else that is no date: no comparison was possible.
        engine::log("time check error : bad reply");
        timeFailed();
        return;
    }
    if (minutes > ServerClock::kToleranceMinutes) {
        engine::log("Time ERROR!! past min %d", minutes);
        timeErrorText = text(4);
        showPopup(text(3), timeErrorText);
        Util::setTimeError(true);
        freeFirstJobLock();
        return;
    }
    engine::log("Time OK!! past min %d", minutes);
    timeCheckPending = false;
    timeErrorText = "";
    if (Util::isForceWork())
        showForceWork();
    else if (Util::getCurrentWorkNo() != 0)
        showWork();
    else
        showWorkTimeSetting();
}

// Popups.

void WorkScene::showPopup(std::string title, std::string message) {
    Popup* popup = Popup::openOn(jobPicture(), kPopupZ, kTagTimePopup, 1.5f, 1.5f, kTagPopupPanel);
    if (!popup) return;
    const Size ps = popup->panelSize();
    Label* t = popup->addLine(title, 16, Vec2(ps.width / 2, 0), kBlack, kTagPopupTitle);
    t->setAlignment(TextHAlignment::CENTER);
    t->setPositionY(ps.height - 10 - t->getContentSize().height / 2);
    Label* m = popup->addLine(message, 16, Vec2(ps.width / 2, ps.height / 2), kBlue, kTagPopupMessage);
    m->setMaxLineWidth(ps.width - 20);
    m->setAlignment(TextHAlignment::CENTER);
    // Closing changes nothing else: the screen stays without an offer or a job view.
    popup->addButtonRow({Popup::tapButton("button4.png", kTagOkButton, nullptr)}, 40, 0, kTagPopupMenu);
}

void WorkScene::showTutorial(const char* key) { TutorialSlide::show(jobPicture(), key, kTutorialZ, kTagTutorial); }

void WorkScene::showBuyWing() {
    GoldWingAskLayer* ask = GoldWingAskLayer::create();
    if (!ask) return;
    ask->setPosition(Vec2(visibleRect().getMidX(), visibleRect().getMidY()));
    addChild(ask, 20, kTagBuyWing);
}

// Job offer and start.

bool WorkScene::hasOffer() const {
    Node* picture = jobPicture();
    return picture && picture->getChildByTag(kTagOffer);
}

void WorkScene::showWorkTimeSetting() {
    Node* picture = jobPicture();
    RefPtr<WorkData> job = adoptRef(Util::getWorkDataByLevel(Util::getLevel()));
    if (!picture || !job) {
        engine::log("no job for level %d", Util::getLevel());
        return;
    }
    const Size ps = picture->getContentSize();
    ModalLayer* cover = ModalLayer::create();
    picture->addChild(cover, kPopupZ, kTagOffer);
    Scale9Sprite* panel = slicedFrame("menuuebg.png");
    if (!panel) return;
    panel->setOpacity(150);
    panel->setContentSize(Size(visibleRect().size.width - 20, panel->getContentSize().height * 2));
    panel->setPosition(cover->convertToNodeSpace(picture->convertToWorldSpace(Vec2(ps.width / 2, ps.height / 2))));
    cover->addChild(panel, 1, kTagPopupPanel);
    const Size pn = panel->getContentSize();

    const int pay = WorkRules::payForLevel(Util::getLevel());
    const std::string offer = Util::formatText(text(10), {job->getName(), job->getMin(), Util::formatNumber(pay)});
    if (Label* label = ttf(offer, 18, kBlack)) {
        label->setPosition(Vec2(pn.width / 2, pn.height - label->getContentSize().height / 2 - 10));
        const TextSpan span = TextSpan::lastBracketed(offer);
        for (int i = span.first; i <= span.last; ++i)
            if (Sprite* letter = label->getLetter(i)) letter->setColor(kBlue3);
        panel->addChild(label, 1, kTagOfferText);
    }
    if (Label* prompt = ttf(text(11), 16, kBlack)) {
        prompt->setPosition(Vec2(pn.width / 2, pn.height / 2));
        panel->addChild(prompt, 1, kTagPopupMessage);
    }
    MenuItemSprite* start = PopupParts::tintedButton("button3.png", [this](Ref*) { startWork(); });
    if (!start) return;
    start->setTag(kTagStartButton);
    PopupParts::addMenu(panel, {start}, Vec2(pn.width / 2, start->getContentSize().height / 2 + 10), kTagPopupMenu, 0, false);

    if (!Util::isTutorialDone(19)) {
        showTutorial(Util::tutorialKey(19).c_str());
        for (Node* image : {start->getNormalImage(), start->getSelectedImage()}) {
            Sprite* arrow = frameSprite("arrow_up.png");
            arrow->setPosition(Vec2(image->getContentSize().width / 2, -arrow->getContentSize().height / 2));
            image->addChild(arrow, 1, kTagArrow);
            PopupParts::blinkLater(arrow);
        }
    }
}

void WorkScene::startWork() {
    if (Util::getCurrentWorkNo() != 0) return;
    if (timeCheckPending) {
        showPopup(text(3), timeErrorText);
        return;
    }
    RefPtr<WorkData> job = adoptRef(Util::getWorkDataByLevel(Util::getLevel()));
    if (!job) return;
    if (!Util::isTutorialDone(19)) Util::setTutorialDone(19);
    Util::setCurrentWorkNo(job->getNo());
    Util::setWorkEndTime(job->getMin() * 60);
    Week::spendActionAfter([] { Screens::fadeTo(Screens::Kind::Work, 2.5f); });
}

// Job view.

std::string WorkScene::getRemainString(int seconds) const {
    const int h = seconds / 3600, m = (seconds % 3600) / 60, s = seconds % 60;
    std::string out;
    if (h > 0) out += Util::formatText(text(5), {h});
    if (m > 0 || h > 0) out += Util::formatText(text(6), {m});
    out += Util::formatText(text(7), {s});
    return out;
}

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

    float y = pn.height - 8;
    if (Label* line = ttf(headline, 14, kBlack)) {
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
    if (Label* remain = ttf("", 14, kBlack)) {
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
        PopupParts::addMenu(panel, {end}, frame->getPosition(), kTagEndMenu, 0, false);
        end->setVisible(false);
    }
    return panel;
}

void WorkScene::setGauge(int width) {
    Node* panel = jobPicture() ? jobPicture()->getChildByTag(kTagPanel) : nullptr;
    Gauge::setWidth(panel ? panel->getChildByTag(kTagGaugeFrame) : nullptr, kTagGauge, static_cast<float>(width));
}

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
        Util::setCurrentWorkNo(0);
        showWorkTimeSetting();
        return;
    }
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
    if (!animation->getFrames().empty()) figure->runAction(RepeatForever::create(Animate::create(animation)));

    const std::string pay = Util::formatText(text(29), {Util::formatNumber(WorkRules::payForLevel(jobLevel_))});
    Node* panel = buildPanel(Util::formatText("%s(%s/%d%s)", {job->getName(), pay, job->getMin(), text(8)}), [this]() {
        if (Util::getUserItemNum(5) >= 1)
            showConfirmItemUse();
        else
            showWorkEnd();
    });
    if (!panel) return;
    Node* frame = panel->getChildByTag(kTagGaugeFrame);
    Node* endMenu = panel->getChildByTag(kTagEndMenu);

    if (remaining < 1) {
        setRemainText(text(9));
        setGauge(static_cast<int>(frame->getContentSize().width));
        frame->setVisible(false);
        if (endMenu) endMenu->getChildByTag(kTagEndButton)->setVisible(true);
    } else {
        setRemainText(getRemainString(remaining));
        setGauge(Gauge::widthFor(gaugeRoom_, jobSeconds_, remaining));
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

    if (!Util::isTutorialDone(20)) {
        runAction(Sequence::create(DelayTime::create(3.0f), CallFunc::create([this]() {
            showTutorial(Util::tutorialKey(20).c_str());
            Util::setOnlyButton(0);
            Util::setTutorialDone(20);
        }), nullptr));
    }
}

void WorkScene::updateWorkTime(float) {
    Node* picture = jobPicture();
    Node* panel = picture ? picture->getChildByTag(kTagPanel) : nullptr;
    if (!panel) return;
    const int remaining = Util::getCurrentWorkRemainSec();
    if (remaining < 1) {
        setRemainText(text(9));
        if (Node* endMenu = panel->getChildByTag(kTagEndMenu)) endMenu->getChildByTag(kTagEndButton)->setVisible(true);
        if (Node* frame = panel->getChildByTag(kTagGaugeFrame)) frame->setVisible(false);
        if (Node* quick = panel->getChildByTag(kTagQuickMenu)) quick->getChildByTag(kTagQuickButton)->setVisible(false);
        unschedule("updateWorkTime");
        return;
    }
    setRemainText(getRemainString(remaining));
    setGauge(Gauge::widthFor(gaugeRoom_, jobSeconds_, remaining));
}

void WorkScene::onFigureTap(const Vec2& world) {
    Node* picture = jobPicture();
    Node* figure = picture ? picture->getChildByTag(kTagFigure) : nullptr;
    if (!figure || !figure->getBoundingBox().containsPoint(picture->convertToNodeSpace(world))) return;
    if (Util::getCurrentWorkRemainSec() <= 0) return;
    Util::shortenWork(1);
    updateWorkTime(0);

    Sprite* drop = frameSprite("baitoase1.png");
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithName("baitoase1.png");
    animation->addSpriteFrameWithName("baitoase2.png");
    animation->setDelayPerUnit(0.1875f);
    if (!animation->getFrames().empty()) drop->runAction(RepeatForever::create(Animate::create(animation)));
    const WorkRules::DropPlace place = WorkRules::dropPlace(jobLevel_);
    const Size ds = drop->getContentSize(), ps = picture->getContentSize();
    drop->setPosition(Vec2(static_cast<float>(static_cast<int>(ps.width / 2 + ds.width * place.x)),
                           static_cast<float>(static_cast<int>(ps.height / 2 + ds.height * place.y))));
    drop->setFlippedX(place.mirrored);
    picture->addChild(drop, 4, kTagSweatDrop);
    drop->runAction(Sequence::create(DelayTime::create(0.3f), RemoveSelf::create(), nullptr));
}

// Quick end and pay-out.

void WorkScene::showConfirmQuickEnd() {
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
            Util::setWorkEndTime(0);
        }
        popup->close();
    };
    Popup::Button yesButton = Popup::tapButton("button1.png", kTagYesButton, yes);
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
    const int count = Util::getUserItemNum(5);
    engine::log("itemNo:%d   %s => %d個", 5, item->getName().c_str(), count);
    Popup* popup = Popup::openOn(this, kPopupZ, kTagItemConfirm, 1.5f, 1.4f, kTagPopupPanel);
    if (!popup) {
        showWorkEnd();
        return;
    }
    popup->setLocalZOrder(20);
    Node* panel = popup->panel();
    const Size pn = popup->panelSize();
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
    popup->addButtonRow({Popup::tapButton("button1.png", kTagYesButton, [this] { isDoublePay = true; }, pay),
                         Popup::tapButton("button2.png", kTagNoButton, nullptr, pay)},
                        40, 20, kTagPopupMenu);
}

void WorkScene::showWorkEnd() {
    RefPtr<WorkData> job = adoptRef(Util::getWorkData(Util::getCurrentWorkNo()));
    Node* picture = jobPicture();
    if (!job || !picture) return;
    int pay = WorkRules::payForLevel(job->getLevel());
    if (isDoublePay) pay *= 2;
    // Past the save data's limit the money stops there; the popup shows what was credited.
    const WorkRules::Credit credit = WorkRules::credit(Util::getMoney(), pay);
    if (!Util::payWork(credit.money, isDoublePay)) return;  // the job stays to be paid next visit

    Popup* popup = Popup::openOn(picture, kPopupZ, kTagPayOut, 1.2f, 1.0f, kTagPopupPanel);
    if (!popup) {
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

void WorkScene::goToRoom() { Screens::fadeTo(Screens::Kind::Room, 2.5f); }

// Forced shift.

void WorkScene::showForceWork() {
    Node* picture = jobPicture();
    if (!picture) return;
    const int remaining = Util::getForceWorkTimeRemainSec();
    const Size ps = picture->getContentSize();
    // Only the picture's own image turns black; its children keep their colours.
    picture->setColor(Color3B(0, 0, 0));
    if (Node* title = picture->getChildByTag(kTagTitleBar)) title->setVisible(false);
    const std::string line = text(16 + Util::getRand(0, 5));

    Sprite* start = pictureSprite("zolvat_start.png");
    start->setPosition(Vec2(ps.width / 2, ps.height / 2 + 30));
    picture->addChild(start, 2, kTagForceStart);
    SpeechBalloon::Look look;
    look.picture = "zolvat_fukidashi.png";
    look.fontSize = 16;
    const float startTop = start->getPositionY() + start->getContentSize().height / 2;
    SpeechBalloon::show(
        picture, line, look,
        [ps, startTop](const Size& bs) { return Vec2(ps.width - 5 - bs.width / 2, startTop + 10 - bs.height / 2); }, 3,
        kTagBalloon, kTagBalloonLabel);

    Node* panel = buildPanel(text(22), [this]() { goToRoom(); });
    if (!panel) return;
    Node* frame = panel->getChildByTag(kTagGaugeFrame);
    Node* button = panel->getChildByTag(kTagEndMenu) ? panel->getChildByTag(kTagEndMenu)->getChildByTag(kTagEndButton) : nullptr;
    const float fullWidth = frame->getContentSize().width;
    if (remaining < 1) {
        setRemainText(text(23));
        setGauge(static_cast<int>(fullWidth));
        frame->setVisible(false);
        if (button) button->setVisible(true);
        Util::setForceWork(false);
        return;
    }
    setRemainText(getRemainString(remaining));
    // The first width spans the whole frame from 4 points in; refreshes use the inner room.
    setGauge(Gauge::widthFor(fullWidth, kForceShiftSeconds, remaining));
    if (Node* gauge = frame->getChildByTag(kTagGauge)) gauge->setPositionX(4);
    schedule([this](float dt) { updateForceWorkTime(dt); }, 0.5f, "updateForceWorkTime");
}

void WorkScene::updateForceWorkTime(float) {
    Node* picture = jobPicture();
    Node* panel = picture ? picture->getChildByTag(kTagPanel) : nullptr;
    if (!panel) return;
    Node* frame = panel->getChildByTag(kTagGaugeFrame);
    const int remaining = Util::getForceWorkTimeRemainSec();
    if (remaining < 1) {
        Util::setForceWork(false);
        setRemainText(text(23));
        if (Node* endMenu = panel->getChildByTag(kTagEndMenu)) endMenu->getChildByTag(kTagEndButton)->setVisible(true);
        if (frame) frame->setVisible(false);
        unschedule("updateForceWorkTime");
        return;
    }
    setRemainText(getRemainString(remaining));
    setGauge(Gauge::widthFor(gaugeRoom_, kForceShiftSeconds, remaining));
    if (Node* gauge = frame ? frame->getChildByTag(kTagGauge) : nullptr) gauge->setPositionX(3);
}
