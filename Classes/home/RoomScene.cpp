/*
 * Builds the home room and then runs it from taps and timers. Building reads the level and the
 * hand-over data first, since the repayment-day flag decides which figures, menus, timers and
 * tutorials the room gets. A tap first plays one waiting line of speech; with no line waiting it
 * goes to the repayment day or to the visit, and both act on the room through the RoomHost
 * interface. Nodes are found again by tag, mostly under the level background, so that picture must
 * be added before whatever is placed on it. Leaving for a fresh room or the story goes through
 * Screens.
 */
#include "home/RoomScene.h"

#include <cstdio>

#include "data/AppPlatform.h"
#include "data/HandOver.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "home/FamilyLayout.h"
#include "home/RoomParts.h"
#include "shell/FooterMenuLayer.h"
#include "shell/GoldWingAskLayer.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/ItemSelectLayer.h"
#include "shell/ModalLayer.h"
#include "shell/Popup.h"
#include "shell/parts/ScreenFrame.h"
#include "shell/parts/TutorialSlide.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/StageCurtains.h"
#include "shell/parts/ParticleBurst.h"
#include "shell/parts/SpeechBalloon.h"

using namespace engine;
using namespace RoomParts;

namespace {


}  // namespace

Scene* RoomScene::createScene() { return createSceneWith<RoomScene>(); }

RoomScene* RoomScene::create() { return createNode<RoomScene>(); }

RoomScene::~RoomScene() {
    // Only this room's own registration is cleared, so a delegate set by another screen stays in
    // place. Without this the platform would keep a pointer to a destroyed room.
    if (AppPlatform::getAdMovieDelegate() == this) AppPlatform::setAdMovieDelegate(nullptr);
}

Action* RoomScene::figureAnimation(const std::vector<std::string>& frames, float delay, unsigned loops,
                                   float pause) {
    // Names without a loaded frame are skipped, so a figure with one of its two pictures still
    // gets an action. Callers must check for null, which is returned when no frame is found.
    std::vector<SpriteFrame*> list;
    for (const std::string& name : frames)
        if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) list.push_back(f);
    if (list.empty()) return nullptr;
    Animation* animation = Animation::createWithSpriteFrames(list, delay, loops);
    animation->setRestoreOriginalFrame(true);
    // One round is the frames followed by the pause. The father's two frames at 0.75 s and a 3 s
    // pause make a round of 4.5 s.
    return RepeatForever::create(Sequence::create(Animate::create(animation), DelayTime::create(pause), nullptr));
}

std::string RoomScene::levelText(int id, int level10Id) const {
    return text(Util::getLevel() >= 10 ? level10Id : id);
}

Node* RoomScene::background() const { return getChildByTag(kTagBackground); }

void RoomScene::hideFooter() {
    if (Node* footer = getChildByTag(kTagFooter)) footer->setVisible(false);
}

// Any speaker other than the collector lands in the visitor's queue, and checkTalkQue later shows
// that queue with the visitor's tag.
void RoomScene::queueLine(int speakerTag, const std::string& line) {
    (speakerTag == kTagCollector ? collectorLines_ : visitorLines_).push_back(line);
}

bool RoomScene::init() {
    Director* director = Director::getInstance();
    if (!GameScreen::init()) return false;
    setSceneId(SceneId::Room);
    writeSceneId();

    visibleSize_ = director->getVisibleSize();
    visibleOrigin_ = director->getVisibleOrigin();
    loadTexts("roomtext");
    // The room's frames come with their own sheet (nothing when it is already loaded).
    Util::loadSpriteFrame({"room.plist"});

    Sprite* large = pictureSprite("background_large.png");
    large->setPosition(Vec2(visibleSize_.width / 2, visibleSize_.height / 2));
    addChild(large, 0);

    roomState_ = kStateIdle;
    isZolvat_ = bossMailStarted_ = false;
    const int level = Util::getLevel();
    repayment_.setUp(level);

    // The flag has to be known before the family, header, footer and title are built, because each
    // of them is set up differently on repayment day.
    isZolvat_ = HandOver::takeRepaymentDay();
    if (isZolvat_) {
        setSceneId(SceneId::Repayment);
        writeSceneId();
    }

    char name[64];
    std::snprintf(name, sizeof name, "level%d_bg.png", level);
    Sprite* bg = pictureSprite(name);
    bg->setPosition(visibleOrigin_ + Vec2(visibleSize_.width / 2, visibleSize_.height / 2));
    // The tag must be set before buildFamily and buildTitle run: both fetch this node through
    // background(), and buildFamily uses it without a null check.
    addChild(bg, 1, kTagBackground);

    buildFamily(level);

    // The header comes before the title and the item bar, whose heights are both measured from its
    // lower edge.
    HeaderMenuLayer* header = attachHeader(12, kTagHeader);
    if (header && !isZolvat_) header->setMenu();
    if (FooterMenuLayer* footer = attachFooter(9, kTagFooter, SceneId::Room)) {
        if (isZolvat_) footer->setVisible(false);
    }
    buildTitle(level);

    auto* listener = EventListenerTouchOneByOne::create();
    // Returning true claims the touch; without that, onTouchEnded would not be delivered for it.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch*, Event*) { onTouchEnded(); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    // The boss mail waits for a tap or 10 s; nothing else runs in this room.
    if (HandOver::peekStoryType() == StoryType::BossMail) {
        // An invisible layer above the room's other children catches the tap. Both the tap and the
        // 10 s action call showBossMail, which lets only the first one through. The early return
        // below keeps tutorials, visitors and talk out of this room.
        ModalLayer* wait = ModalLayer::create();
        wait->setBackgroundOpacity(0);
        wait->setRemoveCB(this, [this](Ref*) { showBossMail(); });
        wait->setTouchRemove(true);
        addChild(wait, 16, kTagMailWait);
        runAction(Sequence::create(DelayTime::create(10.0f), CallFunc::create([this]() { showBossMail(); }), nullptr));
        return true;
    }

    const int actions = Util::getActionCount();
    if (!isZolvat_ && actions <= 6) chooseTutorial();

    ItemSelectLayer* bar = ItemSelectLayer::create();
    if (bar) {
        bar->showItem(Util::getCurrentSceneId(), ItemSelectLayer::kLayoutColumn);
        const Size bs = bar->getContentSize();
        const float headerBottom = header ? header->getPositionY() - header->getContentSize().height / 2 : visibleSize_.height;
        // The bar's right edge stays 5 units inside the background's width and its top touches the
        // header's lower edge. With a background 320 wide and a bar 40 wide, x is 320 - 20 - 5 =
        // 295. The point is then converted because the bar is a child of the background.
        const Vec2 screen(bg->getContentSize().width - bs.width / 2 - 5, headerBottom - bs.height / 2);
        bar->setPosition(bg->convertToNodeSpace(screen));
        bg->addChild(bar, 9, kTagItemBar);
    }

    if (!isZolvat_ && actions < kActionsPerWeek) {
        // Without a lucky visitor, knocks are tried every 5 s and only once tutorial 33 is done.
        // With one, they are tried every 2 s whatever the tutorial state.
        if (Util::getLuckyVisitorCount() < 1) {
            if (Util::isTutorialDone(33))
                schedule([this](float dt) { visitorTimer(dt); }, 5.0f, "visitorTimer");
        } else {
            // The bar is hidden, not removed, because its position still places the lucky icon
            // below. Without a bar the icon falls back to a spot near the background's top right
            // corner.
            if (bar) bar->setVisible(false);
            schedule([this](float dt) { visitorTimer(dt); }, 2.0f, "visitorTimer");
            Sprite* icon = frameSprite("icon_item02.png");
            const Vec2 at = bar ? bar->getPosition() : Vec2(bg->getContentSize().width - 25, bg->getContentSize().height - 60);
            icon->setPosition(Vec2(at.x, at.y - icon->getContentSize().height / 2));
            bg->addChild(icon, 2, kTagLuckyIcon);
            // The jump has no net movement, so the icon ends each round where it began: five hops
            // of height 10 in 2 s, then 1 s of rest.
            icon->runAction(RepeatForever::create(Sequence::create(
                JumpBy::create(2.0f, Vec2::ZERO, 10, 5), DelayTime::create(1.0f), nullptr)));
        }
        SpeechBalloon::talkEvery(this, "wifeTalkTimer", 5.0f, [this] { wifeTalkTimer(0); });
        // The check runs only in a room that was built while forced work was on; it unschedules
        // itself when the work ends.
        if (Util::isForceWork()) schedule([this](float dt) { checkWifeForceWork(dt); }, 0.5f, "checkWifeForceWork");
    }

    if (isZolvat_) {
        // Scheduled rather than called here, so the collector arrives after the room has been
        // built and shown.
        scheduleOnce([this](float dt) { startZolvatScene(dt); }, 0.75f, "startZolvatScene");
        if (level >= 10 && !Util::isTutorialDone(53)) {
            showTutorial(Util::tutorialKey(53));
            Util::setTutorialDone(53);
        }
    }
    return true;
}

void RoomScene::buildFamily(int level) {
    Node* bg = background();
    const Size B = bg->getContentSize();
    char f1[64], f2[64];
    // Both name buffers are shared by all the figures, so everything that uses a figure's names
    // must come before the next framesOf call. At level 3, "wife" gives level3_wife_1.png and
    // level3_wife_2.png.
    auto framesOf = [&](const char* figure) {
        std::snprintf(f1, sizeof f1, "level%d_%s_1.png", level, figure);
        std::snprintf(f2, sizeof f2, "level%d_%s_2.png", level, figure);
    };
    auto placeOn = [&](Sprite* sprite, FamilyLayout::Figure figure, int tag) {
        const FamilyLayout::Place at = FamilyLayout::place(level, figure, sprite->getContentSize(), B);
        sprite->setPosition(at.position);
        bg->addChild(sprite, at.z, tag);
    };

    framesOf("oyaji");
    Sprite* father = frameSprite(f1);
    placeOn(father, FamilyLayout::Figure::Father, kTagFather);
    if (Action* a = figureAnimation({f1, f2}, 0.75f, 1, 3.0f)) father->runAction(a);

    framesOf("wife");
    Sprite* wife = frameSprite(f1);
    placeOn(wife, FamilyLayout::Figure::Wife, kTagWife);
    {
        // Normally five pairs of frames run at 0.375 s each, 3.75 s in all. At level 2 ten pairs
        // run at 0.075 s each, 1.5 s in all. Both are followed by a 2 s pause.
        const bool quick = level == 2;
        std::vector<std::string> frames;
        for (int i = 0; i < (quick ? 10 : 5); ++i) {
            frames.push_back(f1);
            frames.push_back(f2);
        }
        if (Action* a = figureAnimation(frames, 0.75f / (quick ? 10.0f : 2.0f), 1, 2.0f)) wife->runAction(a);
    }
    // She is hidden but stays in the tree, so wifeTalkTimer has to test her visibility and not
    // just her presence. On repayment day she is shown even during work.
    if (!isZolvat_ && (Util::isForceWork() || Util::getCurrentWorkNo() != 0)) wife->setVisible(false);

    framesOf("child");
    Sprite* child = frameSprite(f1);
    placeOn(child, FamilyLayout::Figure::Child, kTagChild);
    {
        std::vector<std::string> frames;
        for (int i = 0; i < 5; ++i) {
            frames.push_back(f1);
            frames.push_back(f2);
        }
        if (Action* a = figureAnimation(frames, 0.75f, 1, 1.75f)) child->runAction(a);
    }
    // Unlike the wife, the child is also hidden on repayment day, and forced work alone does not
    // hide it.
    if (isZolvat_ || Util::getCurrentWorkNo() != 0) child->setVisible(false);

    if (level == 9) {
        Sprite* board = frameSprite("level9_syougi.png");
        const Size bs = board->getContentSize();
        board->setPosition(Vec2(B.width - bs.width / 2 - 20, B.height / 2 - bs.height + 10));
        bg->addChild(board, 8);
    } else if (level == 1) {
        ParticleBurst::play(bg, "rain.plist", Vec2(B.width / 2, B.height), 16);
    }
}

void RoomScene::buildTitle(int level) {
    Node* bg = background();
    Node* header = getChildByTag(kTagHeader);
    if (!bg) return;
    // The top rank's name is longer: its bar is a fifth wider.
    Sprite* title =
        ScreenFrame::makeTitleBar(Util::getCurrentLifeLevelName(), 18, -1, true, level == 10 ? 1.2f : 1.0f);
    const Size ts = title->getContentSize();
    const float top = ScreenFrame::headerBottom(header) - 3;
    title->setPosition(bg->convertToNodeSpace(Vec2(visibleSize_.width / 2, top - ts.height / 2)));
    bg->addChild(title, 11, kTagTitle);
    // On repayment day the title is never seen; otherwise it shows for 3 s and then hides,
    // remaining a child of the background.
    if (isZolvat_) title->setVisible(false);
    else title->runAction(Sequence::create(DelayTime::create(3.0f), Hide::create(), nullptr));
}

void RoomScene::onEnter() {
    GameScreen::onEnter();
    // This also runs at the room's first entry, not just when a pushed screen leaves, so
    // roomEntered is called with no give-up pending as well.
    repayment_.roomEntered();
}

void RoomScene::onExit() {
    // Stops the actions run on the room node itself, such as the 10 s boss mail wait, whose
    // callback uses this room.
    stopAllActions();
    GameScreen::onExit();
}

void RoomScene::update(float) {}

void RoomScene::editBoxEditingDidBegin(EditBox*) {}
void RoomScene::editBoxEditingDidEnd(EditBox*) {}
void RoomScene::editBoxTextChanged(EditBox*, const std::string&) {}
void RoomScene::editBoxReturn(EditBox*) {}

Sprite* RoomScene::addArrow(Node* parent, const Vec2& position, int z, int tag, bool downward) {
    Sprite* arrow = frameSprite("arrow_up.png");
    // The picture points up, so an arrow that should point down is flipped. Callers that need the
    // arrow's own size for its place pass zero first and set the position afterwards.
    arrow->setFlippedY(downward);
    arrow->setPosition(position);
    parent->addChild(arrow, z, tag);
    PopupParts::blinkLater(arrow);
    return arrow;
}

void RoomScene::showTutorial(const std::string& key) { TutorialSlide::show(background(), key, 16); }

void RoomScene::chooseTutorial() {
    Node* footer = getChildByTag(kTagFooter);
    // Puts the arrow's centre half its height above the footer's top edge, so its tip rests on the
    // footer. A footer centred at 30 and 60 high with an arrow 40 high gives 30 + 30 + 20 = 80.
    auto footerArrowY = [&](Sprite* probe) {
        const float fy = footer ? footer->getPositionY() + footer->getContentSize().height / 2 : 0;
        return fy + probe->getContentSize().height / 2;
    };
    // Tutorials 1 and 15 come before everything else. They are not marked done here, so they
    // return with each qualifying room until they are, and their early returns leave the level and
    // boss hand-overs below untouched.
    if (!Util::isTutorialDone(1)) {
        showTutorial(Util::tutorialKey(1));
        Sprite* arrow = addArrow(this, Vec2::ZERO, 16, -1, true);
        arrow->setPosition(Vec2(arrow->getContentSize().width * 1.5f, footerArrowY(arrow)));
        return;
    }
    if (!Util::isTutorialDone(15)) {
        showTutorial(Util::tutorialKey(15));
        Sprite* arrow = addArrow(this, Vec2::ZERO, 16, -1, true);
        arrow->setPosition(Vec2(arrow->getContentSize().width * 5.2f, footerArrowY(arrow)));
        return;
    }

    // All three are taken before the choice, whichever wins. A lost boss battle goes before a
    // level up, and that before a level down. One room shows at most one of these tutorials: a
    // first level up that reaches level 10 shows 46, and 52 is left for a later level up.
    const bool levelUp = HandOver::takeLevelUp();
    const bool levelDown = HandOver::takeLevelDown();
    const bool bossLose = HandOver::takeBossLose();

    if (bossLose) {
        showTutorial(Util::tutorialKey(55));
    } else if (levelUp) {
        if (!Util::isTutorialDone(46)) {
            showTutorial(Util::tutorialKey(46));
            Util::setTutorialDone(46);
        } else if (Util::getLevel() >= 10 && !Util::isTutorialDone(52)) {
            showTutorial(Util::tutorialKey(52));
            Util::setTutorialDone(52);
        }
    } else if (levelDown) {
        if (!Util::isTutorialDone(47)) {
            showTutorial(Util::tutorialKey(47));
            Util::setTutorialDone(47);
        }
    } else if (Util::isTutorialDone(22) && !Util::isTutorialDone(33)) {
        // The tutorial needs one of item 2 to point at, so a player with none is given one: 0
        // becomes 1. Tutorial 33 is not marked done here, so init starts no 5 s visitor timer in
        // this room.
        const int owned = Util::getUserItemNum(2);
        if (owned < 1) Util::setUserItem(2, owned + 1);
        Node* bg = background();
        Node* header = getChildByTag(kTagHeader);
        ItemSelectLayer* bar = ItemSelectLayer::create();
        if (bg && bar) {
            bar->showItem(Util::getCurrentSceneId(), ItemSelectLayer::kLayoutColumn);
            const Size bs = bar->getContentSize();
            const float headerBottom =
                header ? header->getPositionY() - header->getContentSize().height / 2 : visibleSize_.height;
            const Vec2 screen(bg->getContentSize().width - bs.width / 2 - 5, headerBottom - bs.height / 2);
            bar->setPosition(bg->convertToNodeSpace(screen));
            bg->addChild(bar, 9);
            Sprite* arrow = addArrow(bar, Vec2::ZERO, 9, -1, false);
            // The arrow is a child of the bar, so a negative y puts it just under the bar's lower
            // edge, pointing up at it.
            arrow->setPosition(Vec2(bs.width / 2, -arrow->getContentSize().height / 2));
        }
        showTutorial(Util::tutorialKey(33));
    }
}

void RoomScene::onTouchEnded() {
    // Each tap says one line and does nothing else. The collector's decision or the visit's next
    // step is reached only once both queues are empty.
    if (checkTalkQue()) return;
    if (isZolvat_) {
        repayment_.decide();
        return;
    }
    visit_.onTap();
}

// Says the next waiting line, the collector's before the visitor's, and tells whether there was
// one. The line is copied before pop_front, which destroys the stored string.
bool RoomScene::checkTalkQue() {
    if (!collectorLines_.empty()) {
        const std::string line = collectorLines_.front();
        collectorLines_.pop_front();
        showFukidashi(line, kTagCollector);
        return true;
    }
    if (!visitorLines_.empty()) {
        const std::string line = visitorLines_.front();
        visitorLines_.pop_front();
        showFukidashi(line, kTagVisitor);
        return true;
    }
    return false;
}

void RoomScene::showFukidashi(const std::string& line, int speakerTag) {
    Node* bg = background();
    if (!bg) return;
    // The old balloon goes before the speaker is looked up. If the speaker is not in the room, the
    // line is dropped and no balloon is left.
    delFukidashi();
    Node* speaker = bg->getChildByTag(speakerTag);
    if (!speaker) return;

    // This sprite is only measured, never added. The offsets below are fractions of its size, or
    // of 200 by 100 if the picture can't be loaded.
    Sprite* probe = Sprite::create("fukidashi_left.png");
    const Size P = probe ? probe->getContentSize() : Size(200, 100);
    const Vec2 s = speaker->getPosition();
    const Size S = speaker->getContentSize();
    const int level = Util::getLevel();
    std::string picture = "fukidashi2_left.png";
    Vec2 at;
    if (speakerTag == kTagCollector) {
        picture = "fukidashi2_right.png";
        // The guests' balloons go to their right. A collector at (60, 150) and 80 wide, with a 200
        // by 100 probe, gives x = 60 + 40 + 66.7 = 166.7 and y = 150 + 25 = 175.
        at = Vec2(s.x + S.width / 2 + P.width / 3, s.y + P.height / 4);
    } else if (speakerTag == kTagVisitor) {
        picture = "fukidashi2_right.png";
        at = Vec2(s.x + S.width / 2 + P.width / 2, s.y + P.height / 3.5f);
    } else if (level == 1 || level == 6 || level == 8) {
        // At these levels a family member's balloon sits above the speaker; at the others it goes
        // to the upper left.
        picture = "fukidashi_center.png";
        at = Vec2(s.x - 20, s.y + S.height / 2 + P.height / 2 - 30);
    } else if (level == 3) {
        at = Vec2(s.x - P.width / 2, s.y + P.height);
    } else {
        at = Vec2(s.x - P.width / 1.5f, s.y + P.height / 1.5f);
    }
    if (speakerTag == kTagVisitor && level == 10) at = at + Vec2(-20, 20);
    SpeechBalloon::Look look;
    look.picture = picture;
    look.nineSlice = true;
    look.align = TextHAlignment::LEFT;
    look.wrapInset = 40;
    // The guests' line keeps to the balloon's right side.
    if (speakerTag == kTagCollector || speakerTag == kTagVisitor) look.rightInset = 10;
    SpeechBalloon::show(bg, line, look, at, 10, kTagBalloon, kTagBalloonLabel);
}

void RoomScene::delFukidashi() { SpeechBalloon::remove(background(), kTagBalloon); }

Popup* RoomScene::popup() const {
    Node* bg = background();
    return bg ? dynamic_cast<Popup*>(bg->getChildByTag(kTagPopup)) : nullptr;
}

void RoomScene::showMessagePopup(const std::string& line, const Color3B& colour) {
    // Closing the popup says the next waiting line at once, without a further tap on the room.
    showLinePopup(line, Color4B(colour.r, colour.g, colour.b, 255), [this]() { checkTalkQue(); });
}

// If there is no background or the popup can't be opened, next is not run, so a caller must not
// count on it for work that has to happen.
void RoomScene::showLinePopup(const std::string& line, const Color4B& colour, std::function<void()> next) {
    Node* bg = background();
    if (!bg) return;
    Popup* popup = Popup::openOn(bg, kZPopup, kTagPopup, 1.5f, 1.0f, kTagPanel);
    if (!popup) return;
    const Size ps = popup->panelSize();
    popup->addLine(line, 15, Vec2(ps.width / 2, ps.height - 50), colour, kTagPopupLabel)
        ->setAlignment(TextHAlignment::LEFT);
    popup->addButtonRow({Popup::tapButton("button4.png", -1, nullptr, std::move(next))}, 30, 10, kTagPopupMenu);
}

std::string RoomScene::getHelperName(int n) const { return repayment_.helperName(n); }

void RoomScene::goHome() {
    // The short delay lets the calling handler finish before the fade to a newly built room
    // starts.
    scheduleOnce([](float) {
        Screens::fadeTo(Screens::Kind::Room, 1.0f);
    }, 0.25f, "goHome");
}

void RoomScene::showBuyWing() {
    GoldWingAskLayer* ask = GoldWingAskLayer::create();
    if (!ask) return;
    ask->setPosition(Vec2(visibleSize_.width / 2, visibleSize_.height / 2));
    addChild(ask, 17, kTagBuyWing);
}

void RoomScene::updateItem() {
    Node* bg = background();
    auto* bar = bg ? dynamic_cast<ItemSelectLayer*>(bg->getChildByTag(kTagItemBar)) : nullptr;
    Node* header = getChildByTag(kTagHeader);
    if (!bg || !bar || !header) return;
    // The contents are refreshed before the size is read, since the height is worked out from that
    // size. With the header at 460 and 40 high and a bar 100 high, y is 460 - 20 - 50 + 6 = 396,
    // which is 6 above the place init uses.
    bar->showItem(Util::getCurrentSceneId(), ItemSelectLayer::kLayoutColumn);
    const Size bs = bar->getContentSize();
    // The bar's own x and the height under the header, converted as one screen point.
    const Vec2 screen(bar->getPositionX(),
                      header->getPositionY() - header->getContentSize().height / 2 - bs.height / 2 + 6);
    bar->setPosition(bg->convertToNodeSpace(screen));
}

void RoomScene::wifeTalkTimer(float) {
    Node* bg = background();
    if (!bg) return;
    Node* wife = bg->getChildByTag(kTagWife);
    // She keeps quiet while hidden and while a visitor or the door is there, so her balloon does
    // not replace the visitor's; both use the same tag.
    if (!wife || !wife->isVisible() || bg->getChildByTag(kTagVisitor) || bg->getChildByTag(kTagDoor)) return;
    if (Util::getRand(0, 2) == 0) return;
    showFukidashi(Util::getWifeTalk(Util::getLevel()), kTagWife);
    // The wife was found above, so showFukidashi has just made this balloon. Its 3 s end before
    // the next 5 s turn.
    SpeechBalloon::endAfter(bg->getChildByTag(kTagBalloon), 3.0f);
}

void RoomScene::checkWifeForceWork(float) {
    if (!Util::isForceWork() || Util::getForceWorkTimeRemainSec() >= 1) return;
    // The timer and the flag are cleared before the popup opens, so it appears once and the work
    // is over even if no popup can be shown. The room built after the OK then reads the cleared
    // flag.
    unschedule("checkWifeForceWork");
    Util::setForceWork(false);
    Node* bg = background();
    if (!bg) return;
    Popup* popup = Popup::openOn(bg, kZPopup, kTagPopup, 1.5f, 1.0f, kTagPanel);
    if (!popup) return;
    const Size ps = popup->panelSize();
    Label* label = popup->addLine(text(4), 15, Vec2(ps.width / 2, ps.height - 50), kBlack4, kTagPopupLabel);
    label->setMaxLineWidth(ps.width - 20);
    label->setAlignment(TextHAlignment::CENTER);
    // The cover stays while the room is built anew.
    Popup::Button ok = Popup::tapButton("button4.png", -1, nullptr, [] {
        Screens::fadeTo(Screens::Kind::Room, 2.5f);
    });
    ok.keepsCover = true;
    popup->addButtonRow({ok}, 30, 10, kTagPopupMenu);
}

void RoomScene::showBossMail() {
    // The tap and the 10 s wait can both arrive; the second would close the curtains and replace
    // the scene again.
    if (bossMailStarted_) return;
    bossMailStarted_ = true;
    StageCurtains::close(this, kTagCurtains, visibleSize_,
                         [] {
                             // The scene is replaced only when the story could be created;
                             // otherwise this room stays on.
                             if (Scene* story = Screens::create(Screens::Kind::Story))
                                 Director::getInstance()->replaceScene(story);
                         });
}

void RoomScene::visitorTimer(float) { visit_.knock(); }

void RoomScene::startZolvatScene(float) { repayment_.arrive(); }
void RoomScene::showZolvatOK_Confirm() { repayment_.showCashConfirm(); }
void RoomScene::showZolvatNG_Confirm() { repayment_.showShortMoney(); }
// The number is cast without a range check, so callers must pass a value of ZolvatResult.
void RoomScene::zolvatSuccess(int result) { repayment_.handOver(static_cast<ZolvatResult>(result)); }
void RoomScene::showHelpConfirm() { repayment_.showHelperChoice(); }
void RoomScene::showFailPopupToNG_Confirm(std::string line) { repayment_.showFailThenShortMoney(line); }
// This goes straight to the platform, while the other video calls below are passed on to the
// repayment day.
void RoomScene::startAdMovie() { AppPlatform::startAdMovie(); }
void RoomScene::checkAdMovie(float) { repayment_.checkAdMovie(); }
void RoomScene::completeAdMovie() { repayment_.completeAdMovie(); }
void RoomScene::completeAdMovieAfter(float) { repayment_.completeAdMovieAfter(); }
void RoomScene::cancelAdMovie() { repayment_.cancelAdMovie(); }
