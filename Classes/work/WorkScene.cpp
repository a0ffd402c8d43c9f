/*
 * Builds the part-time work screen and decides what its job picture shows. init sets up the
 * picture, bars and touch listener, then asks the server for the time; nothing more appears until
 * the reply arrives. Only a reply within the tolerance clears timeCheckPending and leads on to the
 * forced shift, the running job or a new offer. startWork stores the chosen job and its end time
 * and has the work screen opened anew, where the same check leads to the countdown.
 */
#include "work/WorkScene.h"

#include "data/ServerRequest.h"
#include "data/Util.h"
#include "data/Week.h"
#include "data/WorkData.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "shell/FooterMenuLayer.h"
#include "shell/GoldWingAskLayer.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/ModalLayer.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/ScreenFrame.h"
#include "shell/parts/TutorialSlide.h"
#include "shell/parts/GameLabel.h"
#include "work/WorkRules.h"
#include "work/WorkStage.h"

using namespace engine;
using namespace WorkStage;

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
    // Paired with the unload in cleanup.
    Util::loadSpriteFrame({"work.plist"});

    ScreenFrame::addBackdrop(this, kTagBackground);
    loadTexts("worktext");
    // While this is set, startWork refuses to begin a job; only a passed time check clears it.
    timeCheckPending = true;
    timeErrorText = "";
    isDoublePay = false;

    // A job paid just before the app was stopped still has its key: its pay is stored, so it is
    // only cleared.
    if (Util::isWorkPaid()) {
        engine::log("job %d already paid", Util::getCurrentWorkNo());
        Util::setCurrentWorkNo(0);
    }
    // A running job keeps the level it was taken at, so its picture stays right even if the
    // player's level has changed since. The paid job must be cleared before this, or it would
    // still count as running. A job without a record falls back to the player's level.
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
        // The header's edge is in screen coordinates but the bar is a child of the picture, so the
        // height is converted first.
        const Vec2 top = picture->convertToNodeSpace(Vec2(0, ScreenFrame::headerBottom(header) - 10));
        ScreenFrame::addTitleBar(picture, text(1), 18, ps.width / 2, top.y, 5, kTagTitleBar, -1, true);
    }

    auto* listener = EventListenerTouchOneByOne::create();
    // Every touch is claimed, because onTouchEnded is delivered only for touches whose start
    // returned true.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch* touch, Event*) { onFigureTap(touch->getLocation()); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    // Comes last, since what the reply builds hangs on the job picture.
    checkServerTime();
    return true;
}

void WorkScene::checkServerTime() {
    // A reply is shown while the screen is kept, also under the shop, the status menu or a
    // screen they pushed (it appears on return); once the screen is removed it builds nothing.
    ServerRequest::get(ServerRequest::Service::Game, "/api/gettime.php")
        .tag("check time")
        .send(whileKept([this](const ServerReply& reply) {
            const SceneId scene = Util::getCurrentSceneId();
            // The shop writes its own scene id while it lies over this screen. Testing for Work
            // alone would drop a reply that came in then, and the screen would stay empty.
            if (scene != SceneId::Work && scene != SceneId::Shop && scene != SceneId::StatusMenu &&
                scene != SceneId::Options)
                return;
            onTimeReply(reply);
        }));
}

void WorkScene::timeFailed() {
    // The text is kept as well as shown, so that startWork can show it again.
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

// The order of the tests matters: the reply's text is read as a date only after a failed
// connection and an empty answer have been ruled out.
void WorkScene::onTimeReply(const ServerReply& reply) {
    if (reply.failed()) {
        engine::log("time check error : connection failed");
        timeFailed();
        return;
    }
    // No data brings neither a popup nor a time error. timeCheckPending stays set, so no offer or
    // job view is built on this visit.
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
    // A difference equal to the tolerance still passes.
    if (minutes > ServerClock::kToleranceMinutes) {
        engine::log("Time ERROR!! past min %d", minutes);
        timeErrorText = text(4);
        showPopup(text(3), timeErrorText);
        Util::setTimeError(true);
        freeFirstJobLock();
        return;
    }
    engine::log("Time OK!! past min %d", minutes);
    // Has to be cleared before the offer is built, as its start button depends on it.
    timeCheckPending = false;
    timeErrorText = "";
    // A forced shift comes before a stored job. The job's number is left alone, so the job shows
    // up again once the shift is over.
    if (Util::isForceWork())
        showForceWork();
    else if (Util::getCurrentWorkNo() != 0)
        showWork();
    else
        showWorkTimeSetting();
}

void WorkScene::showPopup(std::string title, std::string message) {
    Popup* popup = Popup::openOn(jobPicture(), kPopupZ, kTagTimePopup, 1.5f, 1.5f, kTagPopupPanel);
    if (!popup) return;
    const Size ps = popup->panelSize();
    Label* t = popup->addLine(title, 16, Vec2(ps.width / 2, 0), kBlack, kTagPopupTitle);
    t->setAlignment(TextHAlignment::CENTER);
    t->setPositionY(ps.height - 10 - t->getContentSize().height / 2);
    Label* m = popup->addLine(message, 16, Vec2(ps.width / 2, ps.height / 2), kBlue, kTagPopupMessage);
    // Long messages wrap, leaving 10 points free on either side.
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
    // Added to the screen itself at 20, while the picture lies at 1, so the prompt covers the
    // quick-end confirmation inside the picture.
    addChild(ask, 20, kTagBuyWing);
}

bool WorkScene::hasOffer() const {
    Node* picture = jobPicture();
    return picture && picture->getChildByTag(kTagOffer);
}

// The offer follows the player's current level. Without a job record for it, the screen stays as
// it is and only a log line is written.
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
    // The cover must already be a child of the picture here: the point goes to screen coordinates
    // and back into the cover's, which needs the cover's place in the tree.
    panel->setPosition(cover->convertToNodeSpace(picture->convertToWorldSpace(Vec2(ps.width / 2, ps.height / 2))));
    cover->addChild(panel, 1, kTagPopupPanel);
    const Size pn = panel->getContentSize();

    // The same rule as in showWorkEnd, so the offer names what the job will pay, apart from the
    // item's doubling and the money limit.
    const int pay = WorkRules::payForLevel(Util::getLevel());
    const std::string offer = Util::formatText(text(10), {job->getName(), job->getMin(), Util::formatNumber(pay)});
    if (Label* label = GameLabel::create(offer, 18, kBlack)) {
        label->setPosition(Vec2(pn.width / 2, pn.height - label->getContentSize().height / 2 - 10));
        GameLabel::markLastBracketed(label, kBlue3);
        panel->addChild(label, 1, kTagOfferText);
    }
    if (Label* prompt = GameLabel::create(text(11), 16, kBlack)) {
        prompt->setPosition(Vec2(pn.width / 2, pn.height / 2));
        panel->addChild(prompt, 1, kTagPopupMessage);
    }
    MenuItemSprite* start = PopupParts::tintedButton("button3.png", [this](Ref*) { startWork(); });
    if (!start) return;
    start->setTag(kTagStartButton);
    PopupParts::addMenu(panel, {start}, Vec2(pn.width / 2, start->getContentSize().height / 2 + 10), kTagPopupMenu, 0, false);

    // Showing the slide does not mark it as done; startWork does. It therefore returns with each
    // offer until a job is started.
    if (!Util::isTutorialDone(19)) {
        showTutorial(Util::tutorialKey(19).c_str());
        // A button shows one of its two images at a time, so each gets its own arrow and the hint
        // stays visible while the button is held.
        for (Node* image : {start->getNormalImage(), start->getSelectedImage()}) {
            Sprite* arrow = frameSprite("arrow_up.png");
            arrow->setPosition(Vec2(image->getContentSize().width / 2, -arrow->getContentSize().height / 2));
            image->addChild(arrow, 1, kTagArrow);
            PopupParts::blinkLater(arrow);
        }
    }
}

void WorkScene::startWork() {
    // The start button is not disabled, so this test is what makes a second tap harmless: the
    // first one has already set the number.
    if (Util::getCurrentWorkNo() != 0) return;
    if (timeCheckPending) {
        showPopup(text(3), timeErrorText);
        return;
    }
    RefPtr<WorkData> job = adoptRef(Util::getWorkDataByLevel(Util::getLevel()));
    if (!job) return;
    if (!Util::isTutorialDone(19)) Util::setTutorialDone(19);
    Util::setCurrentWorkNo(job->getNo());
    // The end time is given in seconds from now: 30 minutes are stored as 1800.
    Util::setWorkEndTime(job->getMin() * 60);
    // The number and end time must be stored by now, because the new screen's init picks its
    // picture by the number and its time check chooses the job view by it.
    Week::spendActionAfter([] { Screens::fadeTo(Screens::Kind::Work, 2.5f); });
}
