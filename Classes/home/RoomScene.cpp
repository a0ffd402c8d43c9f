#include "home/RoomScene.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "data/AppPlatform.h"
#include "data/HandOver.h"
#include "data/Util.h"
#include "data/VisitorData.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/ParticleSystem.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "engine/node/Transition.h"
#include "engine/platform/UserDefault.h"
#include "home/StageCurtains.h"
#include "home/ZolvatResultScene.h"
#include "shell/FooterMenuLayer.h"
#include "shell/GoldWingAskLayer.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/ItemSelectLayer.h"
#include "shell/MessageLayer.h"
#include "shell/ModalLayer.h"
#include "shell/PopupParts.h"
#include "story/StoryScene.h"

using namespace engine;

namespace {

const char* const kFont = "fonts/RuzeroVarad.ttf";
const Color4B kBlack4(0, 0, 0, 255);
const Color4B kBlue4(0, 0, 255, 255);
const Color4B kRed4(255, 0, 0, 255);
constexpr int kPopupZ = 16;

std::string format1(const char* pattern, int value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, value);
    return buf;
}

Label* ttf(const std::string& text, float size, const Color4B& colour) {
    return PopupParts::ttfLabel(text, size, colour);
}

using PopupParts::frameSprite;
using PopupParts::pictureSprite;

// The arrow's appearance: hidden, shown a second later, then blinking for good.
void blinkLater(Node* node) {
    node->setVisible(false);
    node->runAction(Sequence::create(DelayTime::create(1.0f), Show::create(), CallFuncN::create([](Node* n) {
        n->runAction(RepeatForever::create(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f), nullptr)));
    }), nullptr));
}

// A popup button: the tap sound, then the action at once (no pulse, no tap guard).
MenuItemSprite* okButton(const char* frame, std::function<void(MenuItemSprite*)> onTap) {
    return PopupParts::tintedButton(frame, [onTap](Ref* sender) {
        PopupParts::playTapSound();
        onTap(static_cast<MenuItemSprite*>(sender));
    });
}

void addMenu(Node* panel, const std::vector<MenuItem*>& items, const Vec2& at, bool vertical = true,
                    float padding = 10, int tag = RoomScene::kTagPopupMenu) {
    std::vector<MenuItem*> present;
    for (MenuItem* i : items)
        if (i) present.push_back(i);
    Menu* menu = Menu::createWithArray(present);
    if (vertical) menu->alignItemsVerticallyWithPadding(padding);
    else menu->alignItemsHorizontallyWithPadding(padding);
    menu->setPosition(at);
    panel->addChild(menu, 1, tag);
}

}  // namespace

// --- Construction -----------------------------------------------------------------------------

Scene* RoomScene::createScene() { return createSceneWith<RoomScene>(); }

RoomScene* RoomScene::create() { return createNode<RoomScene>(); }

RoomScene::~RoomScene() {
    if (AppPlatform::getAdMovieDelegate() == this) AppPlatform::setAdMovieDelegate(nullptr);
}

Action* RoomScene::figureAnimation(const std::vector<std::string>& frames, float delay, unsigned loops,
                                   float pause) {
    std::vector<SpriteFrame*> list;
    for (const std::string& name : frames)
        if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) list.push_back(f);
    if (list.empty()) return nullptr;
    Animation* animation = Animation::createWithSpriteFrames(list, delay, loops);
    animation->setRestoreOriginalFrame(true);
    return RepeatForever::create(Sequence::create(Animate::create(animation), DelayTime::create(pause), nullptr));
}

std::string RoomScene::text(int id) const { return texts_.text(id); }

std::string RoomScene::levelText(int id, int level10Id) const {
    return text(Util::getLevel() >= 10 ? level10Id : id);
}

Node* RoomScene::background() const { return getChildByTag(kTagBackground); }

bool RoomScene::init() {
    Director* director = Director::getInstance();
    const Size win = director->getWinSize();
    if (!LayerColor::initWithColor(Color4B(255, 255, 255, 255), win.width, win.height)) return false;
    Util::setCurrentScene(SceneId::Room);

    visibleSize_ = director->getVisibleSize();
    visibleOrigin_ = director->getVisibleOrigin();
    texts_.load("roomtext");
    // The room's frames come with their own sheet (nothing when it is already loaded).
    Util::loadSpriteFrame({"room.plist"});

    Sprite* large = pictureSprite("background_large.png");
    large->setPosition(Vec2(visibleSize_.width / 2, visibleSize_.height / 2));
    addChild(large, 0);

    roomState_ = kStateIdle;
    isZolvat_ = visitorInRoom_ = videoRunning_ = bossMailStarted_ = false;
    visitorMoneyChange_ = 0;
    luckyHelper_ = Util::getRand(1, 6);
    helpersOffered_ = {1, 2, 3, 4, 5, 6};
    engine::log("valid helper => %d %s", luckyHelper_, getHelperName(luckyHelper_).c_str());
    helperTriesLeft_ = 5;
    const int level = Util::getLevel();
    monthlyInstalment_ = Util::getReturnMoneyOfMonth(level);

    isZolvat_ = HandOver::takeRepaymentDay();
    if (isZolvat_) Util::setCurrentScene(SceneId::Repayment);

    char name[64];
    std::snprintf(name, sizeof name, "level%d_bg.png", level);
    Sprite* bg = pictureSprite(name);
    bg->setPosition(visibleOrigin_ + Vec2(visibleSize_.width / 2, visibleSize_.height / 2));
    addChild(bg, 1, kTagBackground);

    buildFamily(level);

    HeaderMenuLayer* header = HeaderMenuLayer::create();
    if (header) {
        if (!isZolvat_) header->setMenu(true);
        addChild(header, 12, kTagHeader);
    }
    if (FooterMenuLayer* footer = FooterMenuLayer::create()) {
        footer->setMenu(toInt(SceneId::Room));
        addChild(footer, 9, kTagFooter);
        if (isZolvat_) footer->setVisible(false);
    }
    buildTitle(level);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch*, Event*) { onTouchEnded(); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    // The boss mail waits for a tap or 10 s; nothing else runs in this room.
    if (HandOver::peekStoryType() == StoryType::BossMail) {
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
        bar->showItem(Util::getCurrentScene(), 1);
        const Size bs = bar->getContentSize();
        const float headerBottom = header ? header->getPositionY() - header->getContentSize().height / 2 : visibleSize_.height;
        const Vec2 screen(bg->getContentSize().width - bs.width / 2 - 5, headerBottom - bs.height / 2);
        bar->setPosition(bg->convertToNodeSpace(screen));
        bg->addChild(bar, 9, kTagItemBar);
    }

    if (!isZolvat_ && actions < kActionsPerWeek) {
        if (Util::getUserDefaultInt("lucky_visitor_count") < 1) {
            if (Util::getUserDefaultInt("tutorial33") != 0)
                schedule([this](float dt) { visitorTimer(dt); }, 5.0f, "visitorTimer");
        } else {
            if (bar) bar->setVisible(false);
            schedule([this](float dt) { visitorTimer(dt); }, 2.0f, "visitorTimer");
            Sprite* icon = frameSprite("icon_item02.png");
            const Vec2 at = bar ? bar->getPosition() : Vec2(bg->getContentSize().width - 25, bg->getContentSize().height - 60);
            icon->setPosition(Vec2(at.x, at.y - icon->getContentSize().height / 2));
            bg->addChild(icon, 2, kTagLuckyIcon);
            icon->runAction(RepeatForever::create(Sequence::create(
                JumpBy::create(2.0f, Vec2::ZERO, 10, 5), DelayTime::create(1.0f), nullptr)));
        }
        schedule([this](float dt) { wifeTalkTimer(dt); }, 5.0f, "wifeTalkTimer");
        if (Util::isForceWork()) schedule([this](float dt) { checkWifeForceWork(dt); }, 0.5f, "checkWifeForceWork");
    }

    if (isZolvat_) {
        scheduleOnce([this](float dt) { startZolvatScene(dt); }, 0.75f, "startZolvatScene");
        if (level >= 10 && Util::getUserDefaultInt("tutorial53") == 0) {
            showTutorial("tutorial53");
            Util::setUserDefaultInt("tutorial53", 1);
        }
    }
    return true;
}

void RoomScene::buildFamily(int level) {
    Node* bg = background();
    const Size B = bg->getContentSize();
    char name[64];

    // Father.
    std::snprintf(name, sizeof name, "level%d_oyaji_1.png", level);
    Sprite* father = frameSprite(name);
    Size S = father->getContentSize();
    float x, y;
    switch (level) {
        case 1: x = S.width / 2 + 5; y = B.height / 2 - S.height / 2.7f; break;
        case 2: x = S.width / 2 + 5; y = B.height / 2 - S.height / 3; break;
        case 3: x = S.width / 2 + 10; y = B.height / 2 - S.height / 8; break;
        case 4: x = B.width / 2 - S.width / 4; y = B.height / 2 - S.height / 3; break;
        case 6: x = B.width - S.width / 2 - 4; y = B.height / 2 - S.height / 4; break;
        case 7: x = S.width / 2; y = B.height / 2 - S.height / 2; break;
        case 8: x = S.width / 2 + 10; y = B.height / 2 - S.height / 8; break;
        case 9: x = B.width / 2; y = B.height / 2 + S.width / 14; break;  // a fourteenth of the width
        case 10: x = B.width / 2; y = B.height / 2 + S.height / 3; break;
        default: x = B.width / 2; y = B.height / 2 - S.height / 3; break;
    }
    father->setPosition(Vec2(static_cast<int>(x), static_cast<int>(y)));
    bg->addChild(father, level == 10 ? 5 : 7, kTagFather);
    {
        char f1[64], f2[64];
        std::snprintf(f1, sizeof f1, "level%d_oyaji_1.png", level);
        std::snprintf(f2, sizeof f2, "level%d_oyaji_2.png", level);
        if (Action* a = figureAnimation({f1, f2}, 0.75f, 1, 3.0f)) father->runAction(a);
    }

    // Wife.
    std::snprintf(name, sizeof name, "level%d_wife_1.png", level);
    Sprite* wife = frameSprite(name);
    S = wife->getContentSize();
    switch (level) {
        case 1: x = B.width / 2 + S.width / 2; y = B.height / 2 + S.height / 8; break;
        case 2: x = B.width - S.width / 2 - 10; y = B.height / 2 + S.height / 6; break;
        case 3: x = B.width - S.width / 2 - 5; y = B.height / 2 + S.height / 5; break;
        case 4: x = B.width - S.width / 2 - 5; y = B.height / 2 + S.height / 10; break;
        case 6: x = B.width / 2 + S.width / 4; y = B.height / 2 + S.height / 5; break;
        case 7: x = B.width - S.width / 1.2f; y = B.height / 2 + S.height / 2.5f; break;
        case 8: x = B.width / 2 + S.width / 3; y = B.height / 2 + S.height / 6; break;
        case 9: x = B.width - S.width / 2; y = B.height / 2 + S.height / 2.5f; break;
        case 10: x = B.width - S.width / 2; y = B.height / 2 - S.height / 4; break;
        default: x = B.width - S.width / 2 - 20; y = B.height / 2 + S.height / 5; break;
    }
    wife->setPosition(Vec2(static_cast<int>(x), static_cast<int>(y)));
    bg->addChild(wife, 6, kTagWife);
    {
        char f1[64], f2[64];
        std::snprintf(f1, sizeof f1, "level%d_wife_1.png", level);
        std::snprintf(f2, sizeof f2, "level%d_wife_2.png", level);
        const bool quick = level == 2;
        std::vector<std::string> frames;
        for (int i = 0; i < (quick ? 10 : 5); ++i) {
            frames.push_back(f1);
            frames.push_back(f2);
        }
        if (Action* a = figureAnimation(frames, 0.75f / (quick ? 10.0f : 2.0f), 1, 2.0f)) wife->runAction(a);
    }
    if (!isZolvat_ && (Util::isForceWork() || Util::getCurrentWorkNo() != 0)) wife->setVisible(false);

    // Child.
    std::snprintf(name, sizeof name, "level%d_child_1.png", level);
    Sprite* child = frameSprite(name);
    S = child->getContentSize();
    switch (level) {
        case 1: x = B.width / 2; y = B.height / 2; break;
        case 2: x = B.width / 2 + S.width / 3; y = B.height / 2 + S.height / 4; break;
        case 3: x = B.width / 2 - S.width / 4; y = B.height / 2 + S.height / 2; break;
        case 4: x = B.width / 2; y = B.height / 2 + S.height / 2; break;
        case 6: x = S.width / 2 + 10; y = B.height / 2 - S.height; break;
        case 7: x = B.width / 2 - S.width; y = B.height / 2 + S.height / 2.5f; break;
        case 8: x = B.width - S.width / 2 - 5; y = B.height / 2 - S.height / 4; break;
        case 9: x = S.width / 1.5f; y = B.height / 2 - S.height; break;
        case 10: x = S.width / 1.5f; y = B.height / 2 - S.height / 1.5f; break;
        default: x = S.width / 2 + 10; y = B.height / 2 - S.height / 4; break;
    }
    child->setPosition(Vec2(static_cast<int>(x), static_cast<int>(y)));
    bg->addChild(child, level == 3 ? 4 : (level == 8 ? 7 : 5), kTagChild);
    {
        char f1[64], f2[64];
        std::snprintf(f1, sizeof f1, "level%d_child_1.png", level);
        std::snprintf(f2, sizeof f2, "level%d_child_2.png", level);
        std::vector<std::string> frames;
        for (int i = 0; i < 5; ++i) {
            frames.push_back(f1);
            frames.push_back(f2);
        }
        if (Action* a = figureAnimation(frames, 0.75f, 1, 1.75f)) child->runAction(a);
    }
    if (isZolvat_ || Util::getCurrentWorkNo() != 0) child->setVisible(false);

    if (level == 9) {
        Sprite* board = frameSprite("level9_syougi.png");
        const Size bs = board->getContentSize();
        board->setPosition(Vec2(B.width - bs.width / 2 - 20, B.height / 2 - bs.height + 10));
        bg->addChild(board, 8);
    } else if (level == 1) {
        if (ParticleSystem* rain = ParticleSystemQuad::create("rain.plist")) {
            rain->setPosition(Vec2(B.width / 2, B.height));
            rain->setAutoRemoveOnFinish(true);
            bg->addChild(rain, 16);
        }
    }
}

void RoomScene::buildTitle(int level) {
    Node* bg = background();
    Node* header = getChildByTag(kTagHeader);
    Scale9Sprite* title = Scale9Sprite::createWithSpriteFrameName("titlebar.png");
    if (!bg || !title) return;
    Size ts = title->getContentSize();
    if (level == 10) {
        title->setContentSize(Size(ts.width * 1.2f, ts.height));
        ts = title->getContentSize();
    }
    const float headerBottom = header ? header->getPositionY() - header->getContentSize().height / 2 : visibleSize_.height;
    title->setPosition(bg->convertToNodeSpace(Vec2(visibleSize_.width / 2, headerBottom - 3 - ts.height / 2)));
    bg->addChild(title, 11, kTagTitle);
    if (Label* name = ttf(Util::getCurrentLifeLevelName(), 18, kBlack4)) {
        name->setPosition(Vec2(ts.width / 2, ts.height / 2));
        title->addChild(name);
    }
    if (isZolvat_) title->setVisible(false);
    else title->runAction(Sequence::create(DelayTime::create(3.0f), Hide::create(), nullptr));
}

void RoomScene::onExit() {
    stopAllActions();
    LayerColor::onExit();
}

void RoomScene::update(float) {}

void RoomScene::editBoxEditingDidBegin(EditBox*) {}
void RoomScene::editBoxEditingDidEnd(EditBox*) {}
void RoomScene::editBoxTextChanged(EditBox*, const std::string&) {}
void RoomScene::editBoxReturn(EditBox*) {}

// --- Tutorials --------------------------------------------------------------------------------

Sprite* RoomScene::addArrow(Node* parent, const Vec2& position, int z, int tag, bool downward) {
    Sprite* arrow = frameSprite("arrow_up.png");
    arrow->setFlippedY(downward);
    arrow->setPosition(position);
    parent->addChild(arrow, z, tag);
    blinkLater(arrow);
    return arrow;
}

void RoomScene::showTutorial(const std::string& key) {
    Node* bg = background();
    MessageLayer* message = bg ? MessageLayer::create() : nullptr;
    if (!message) return;
    message->setPosition(Vec2(bg->getContentSize().width / 2, visibleSize_.height + message->getContentSize().height));
    bg->addChild(message, 16);
    message->setTutorial(key);
    message->runAction(
        EaseBackInOut::create(MoveTo::create(0.5f, Vec2(message->getPositionX(), bg->getContentSize().height / 2))));
}

void RoomScene::chooseTutorial() {
    Node* footer = getChildByTag(kTagFooter);
    auto footerArrowY = [&](Sprite* probe) {
        const float fy = footer ? footer->getPositionY() + footer->getContentSize().height / 2 : 0;
        return fy + probe->getContentSize().height / 2;
    };
    if (Util::getUserDefaultInt("tutorial1") == 0) {
        showTutorial("tutorial1");
        Sprite* arrow = addArrow(this, Vec2::ZERO, 16, -1, true);
        arrow->setPosition(Vec2(arrow->getContentSize().width * 1.5f, footerArrowY(arrow)));
        return;
    }
    if (Util::getUserDefaultInt("tutorial15") == 0) {
        showTutorial("tutorial15");
        Sprite* arrow = addArrow(this, Vec2::ZERO, 16, -1, true);
        arrow->setPosition(Vec2(arrow->getContentSize().width * 5.2f, footerArrowY(arrow)));
        return;
    }

    const bool levelUp = HandOver::takeLevelUp();
    const bool levelDown = HandOver::takeLevelDown();
    const bool bossLose = HandOver::takeBossLose();

    if (bossLose) {
        showTutorial("tutorial55");
    } else if (levelUp) {
        if (Util::getUserDefaultInt("tutorial46") == 0) {
            showTutorial("tutorial46");
            Util::setUserDefaultInt("tutorial46", 1);
        } else if (Util::getLevel() >= 10 && Util::getUserDefaultInt("tutorial52") == 0) {
            showTutorial("tutorial52");
            Util::setUserDefaultInt("tutorial52", 1);
        }
    } else if (levelDown) {
        if (Util::getUserDefaultInt("tutorial47") == 0) {
            showTutorial("tutorial47");
            Util::setUserDefaultInt("tutorial47", 1);
        }
    } else if (Util::getUserDefaultInt("tutorial22") == 1 && Util::getUserDefaultInt("tutorial33") == 0) {
        const int owned = Util::getUserItemNum(2);
        if (owned < 1) Util::setUserItem(2, owned + 1);
        Node* bg = background();
        Node* header = getChildByTag(kTagHeader);
        ItemSelectLayer* bar = ItemSelectLayer::create();
        if (bg && bar) {
            bar->showItem(Util::getCurrentScene(), 1);
            const Size bs = bar->getContentSize();
            const float headerBottom =
                header ? header->getPositionY() - header->getContentSize().height / 2 : visibleSize_.height;
            const Vec2 screen(bg->getContentSize().width - bs.width / 2 - 5, headerBottom - bs.height / 2);
            bar->setPosition(bg->convertToNodeSpace(screen));
            bg->addChild(bar, 9);
            Sprite* arrow = addArrow(bar, Vec2::ZERO, 9, -1, false);
            arrow->setPosition(Vec2(bs.width / 2, -arrow->getContentSize().height / 2));
        }
        showTutorial("tutorial33");
    }
}

// --- Touches, balloons and popups -------------------------------------------------------------

void RoomScene::onTouchEnded() {
    if (checkTalkQue()) return;
    if (isZolvat_) {
        if (roomState_ == kStateCollectorWaits) {
            roomState_ = kStateConfirmOpen;
            delFukidashi();
            if (Util::getMoney() < monthlyInstalment_) showZolvatNG_Confirm();
            else showZolvatOK_Confirm();
        }
        return;
    }
    if (visitorInRoom_) {
        if (roomState_ == kStateVisitOver) {
            roomState_ = kStateGoingHome;
            delFukidashi();
            goHome();
        } else if (roomState_ == kStateVisitorAsked) {
            showVisitorAnswer();
        }
    }
}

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
    delFukidashi();
    Node* speaker = bg->getChildByTag(speakerTag);
    if (!speaker) return;

    Sprite* probe = Sprite::create("fukidashi_left.png");
    const Size P = probe ? probe->getContentSize() : Size(200, 100);
    const Vec2 s = speaker->getPosition();
    const Size S = speaker->getContentSize();
    const int level = Util::getLevel();
    std::string picture = "fukidashi2_left.png";
    Vec2 at;
    if (speakerTag == kTagCollector) {
        picture = "fukidashi2_right.png";
        at = Vec2(s.x + S.width / 2 + P.width / 3, s.y + P.height / 4);
    } else if (speakerTag == kTagVisitor) {
        picture = "fukidashi2_right.png";
        at = Vec2(s.x + S.width / 2 + P.width / 2, s.y + P.height / 3.5f);
    } else if (level == 1 || level == 6 || level == 8) {
        picture = "fukidashi_center.png";
        at = Vec2(s.x - 20, s.y + S.height / 2 + P.height / 2 - 30);
    } else if (level == 3) {
        at = Vec2(s.x - P.width / 2, s.y + P.height);
    } else {
        at = Vec2(s.x - P.width / 1.5f, s.y + P.height / 1.5f);
    }
    Scale9Sprite* balloon = Scale9Sprite::create(picture);
    if (!balloon) {
        engine::log("picture missing => %s", picture.c_str());
        return;
    }
    if (speakerTag == kTagVisitor && level == 10) at = at + Vec2(-20, 20);
    balloon->setPosition(at);
    bg->addChild(balloon, 10, kTagBalloon);

    const Size bs = balloon->getContentSize();
    if (Label* label = ttf(line, 14, kBlack4)) {
        label->setMaxLineWidth(bs.width - 40);
        label->setAlignment(TextHAlignment::LEFT);
        if (speakerTag == kTagCollector || speakerTag == kTagVisitor)
            label->setPosition(Vec2(bs.width - label->getContentSize().width / 2 - 10, bs.height / 2));
        else
            label->setPosition(Vec2(bs.width / 2, bs.height / 2));
        balloon->addChild(label, 1, kTagBalloonLabel);
    }
}

void RoomScene::delFukidashi() {
    if (Node* bg = background()) bg->removeChildByTag(kTagBalloon);
}

Node* RoomScene::openPopup(float widthFactor, float heightFactor, int opacity, int panelZ, float restY) {
    Node* bg = background();
    if (!bg) return nullptr;
    ModalLayer* modal = ModalLayer::create();
    if (opacity >= 0) modal->setBackgroundOpacity(opacity);
    bg->addChild(modal, kPopupZ, kTagPopup);
    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrameName("popup.png");
    if (!panel) {
        engine::log("frame missing => %s", "popup.png");
        return nullptr;
    }
    const Size natural = panel->getContentSize();
    panel->setContentSize(Size(natural.width * widthFactor, natural.height * heightFactor));
    panel->setPosition(Vec2(visibleSize_.width / 2, visibleSize_.height + panel->getContentSize().height));
    modal->addChild(panel, panelZ, kTagPanel);
    if (restY >= 0) PopupParts::slideTo(panel, restY, nullptr);
    return panel;
}

Node* RoomScene::popupPanel() const {
    Node* bg = background();
    Node* modal = bg ? bg->getChildByTag(kTagPopup) : nullptr;
    return modal ? modal->getChildByTag(kTagPanel) : nullptr;
}

// Slides the open popup's panel out, then removes its modal layer (when asked) and runs after.
// A panel already on its way out ignores further taps: a second OK during the slide would run
// its action twice (two rooms built, two popups opened).
void RoomScene::closePopup(std::function<void()> after, bool removeModal) {
    static const std::string kClosing = "closing";
    Node* bg = background();
    Node* modal = bg ? bg->getChildByTag(kTagPopup) : nullptr;
    Node* panel = modal ? modal->getChildByTag(kTagPanel) : nullptr;
    if (!panel || panel->getName() == kClosing) return;
    panel->setName(kClosing);
    const float y = modal->getContentSize().height + panel->getContentSize().height;
    PopupParts::slideTo(panel, y, [this, modal, removeModal, after = std::move(after)]() {
        std::function<void()> next = after;
        retain();
        if (removeModal) modal->removeFromParent();
        if (next) next();
        release();
    });
}

void RoomScene::showMessagePopup(const std::string& line, const Color3B& colour) {
    showLinePopup(line, Color4B(colour.r, colour.g, colour.b, 255), [this]() { checkTalkQue(); });
}

// One left-aligned line and an OK that slides the popup out, removes it and runs next.
void RoomScene::showLinePopup(const std::string& line, const Color4B& colour, std::function<void()> next) {
    Node* bg = background();
    if (!bg) return;
    Node* panel = openPopup(1.5f, 1.0f, -1, 1, bg->getContentSize().height / 2);
    if (!panel) return;
    const Size ps = panel->getContentSize();
    if (Label* label = ttf(line, 15, colour)) {
        label->setAlignment(TextHAlignment::LEFT);
        label->setPosition(Vec2(ps.width / 2, ps.height - 50));
        panel->addChild(label, 1, kTagPopupLabel);
    }
    addMenu(panel, {okButton("button4.png", [this, next = std::move(next)](MenuItemSprite*) {
                closePopup(next, true);
            })},
            Vec2(ps.width / 2, 30));
}

std::string RoomScene::getHelperName(int n) const { return text(n >= 1 && n <= 8 ? 32 + n : 33); }

void RoomScene::goHome() {
    scheduleOnce([](float) {
        Director::getInstance()->replaceScene(TransitionFade::create(1.0f, RoomScene::createScene(), Color3B::BLACK));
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
    bar->showItem(Util::getCurrentScene(), 1);
    const Size bs = bar->getContentSize();
    const Vec2 screen(bg->convertToWorldSpace(bar->getPosition()).x,
                      header->getPositionY() - header->getContentSize().height / 2 - bs.height / 2 + 6);
    bar->setPosition(bg->convertToNodeSpace(screen));
}

// --- Timers -----------------------------------------------------------------------------------

void RoomScene::wifeTalkTimer(float) {
    Node* bg = background();
    if (!bg) return;
    Node* wife = bg->getChildByTag(kTagWife);
    if (!wife || !wife->isVisible() || bg->getChildByTag(kTagVisitor) || bg->getChildByTag(kTagDoor)) return;
    if (Util::getRand(0, 2) == 0) return;
    showFukidashi(Util::getWifeTalk(Util::getLevel()), kTagWife);
    if (Node* balloon = bg->getChildByTag(kTagBalloon))
        balloon->runAction(Sequence::create(DelayTime::create(3.0f), RemoveSelf::create(), nullptr));
}

void RoomScene::checkWifeForceWork(float) {
    if (!Util::isForceWork() || Util::getForceWorkTimeRemainSec() >= 1) return;
    unschedule("checkWifeForceWork");
    Util::setForceWork(false);
    Node* bg = background();
    if (!bg) return;
    Node* panel = openPopup(1.5f, 1.0f, -1, 1, bg->getContentSize().height / 2);
    if (!panel) return;
    const Size ps = panel->getContentSize();
    if (Label* label = ttf(text(4), 15, kBlack4)) {
        label->setMaxLineWidth(ps.width - 20);
        label->setAlignment(TextHAlignment::CENTER);
        label->setPosition(Vec2(ps.width / 2, ps.height - 50));
        panel->addChild(label, 1, kTagPopupLabel);
    }
    addMenu(panel, {okButton("button4.png", [this](MenuItemSprite*) {
                closePopup([]() {
                    Director::getInstance()->replaceScene(
                        TransitionFade::create(2.5f, RoomScene::createScene(), Color3B::BLACK));
                }, false);
            })},
            Vec2(ps.width / 2, 30));
}

void RoomScene::showBossMail() {
    if (bossMailStarted_) return;
    bossMailStarted_ = true;
    StageCurtains::close(this, kTagCurtains, visibleSize_,
                         [] { Director::getInstance()->replaceScene(StoryScene::createScene()); });
}

// --- Visitors ---------------------------------------------------------------------------------

void RoomScene::visitorTimer(float) {
    Node* bg = background();
    if (!bg || visitorInRoom_) return;
    if (Util::getUserDefaultInt("tutorial33") == 0 || bg->getChildByTag(kTagDoor)) return;
    if (Util::getRand(0, 2) == 0) return;

    delFukidashi();
    const int level = Util::getLevel();
    MenuItemSprite* door = PopupParts::tintedButton(level >= 8 ? "houmon3.png" : "houmon1.png",
                                                    [this](Ref*) { onDoorTapped(); });
    if (!door) {
        engine::log("frame missing => %s", level >= 8 ? "houmon3.png" : "houmon1.png");
        return;
    }
    const Size ds = door->getContentSize();
    Menu* menu = Menu::create(door, nullptr);
    door->setPosition(Vec2::ZERO);
    menu->setPosition(Vec2(ds.width / 2, bg->getContentSize().height / 2 + 2 * ds.height));
    bg->addChild(menu, 10, kTagDoor);

    if (Util::getUserDefaultInt("tutorial16") != 0) {
        menu->runAction(Sequence::create(DelayTime::create(5.0f), RemoveSelf::create(), nullptr));
    } else {
        showTutorial("tutorial16");
        Sprite* arrow = addArrow(bg, Vec2::ZERO, 2, kTagDoorArrow, false);
        arrow->setPosition(Vec2(menu->getPositionX(),
                                menu->getPositionY() - ds.height / 2 - arrow->getContentSize().height / 2));
    }
}

VisitorData* RoomScene::drawVisitor(bool forcedGift) {
    const int level = Util::getLevel();
    VisitorData* visitor = Util::getVisitorData(level);
    if (!visitor || !forcedGift || visitor->getRate() > 0) return visitor;
    // A forced gift draws among the visitors who bring one; without any the visit goes on as drawn.
    if (VisitorData* gift = Util::getGiftVisitorData(level)) {
        visitor->release();
        return gift;
    }
    engine::log("no gift visitor for level => %d", level);
    return visitor;
}

void RoomScene::onDoorTapped() {
    PopupParts::playTapSound();
    delFukidashi();
    if (visitorInRoom_) return;
    visitorInRoom_ = true;

    Node* bg = background();
    if (Node* footer = getChildByTag(kTagFooter)) footer->setVisible(false);
    const bool firstVisit = Util::getUserDefaultInt("tutorial16") == 0;
    if (bg) {
        bg->removeChildByTag(kTagDoor);
        if (firstVisit) {
            bg->removeChildByTag(kTagDoorArrow);
            Util::setOnlyButton(0);
        }
    }

    const int level = Util::getLevel();
    const int lucky = Util::getUserDefaultInt("lucky_visitor_count");
    const int money = Util::getMoney();
    const bool forced = lucky >= 1 || money < 1 || firstVisit;
    auto visitor = engine::adoptRef(drawVisitor(forced));
    if (!visitor) {
        showMessagePopup(text(3), Color3B::BLACK);
        roomState_ = kStateVisitOver;
        return;
    }
    if (lucky >= 1 && visitor->getRate() > 0) {
        Util::setUserDefaultInt("lucky_visitor_count", lucky - 1);
        engine::log("lucky count %d", lucky - 1);
    }
    if (firstVisit) Util::setUserDefaultInt("tutorial16", 1);

    // The change, in float arithmetic truncated toward zero, then kept within the money's range so
    // the popup shows what was applied.
    const float rate = visitor->getRate();
    int applied = 0;
    if (rate != 0) {
        const float base = rate > 0 ? static_cast<float>(Util::getReturnMoneyOfMonth(level)) : static_cast<float>(money);
        const int amount = static_cast<int>(rate * base / 100.0f);
        const int64_t wanted = static_cast<int64_t>(money) + amount;
        const int64_t clamped = std::min<int64_t>(std::max<int64_t>(wanted, 0), Util::MONEY_LIMIT);
        applied = static_cast<int>(clamped - money);
        if (applied != amount) engine::log("visitor change clamped => %d of %d", applied, amount);
        if (applied != 0) Util::setMoney(static_cast<int>(clamped));
    }

    if (bg) {
        char f1[64], f2[64];
        std::snprintf(f1, sizeof f1, "raihousya%d_1.png", visitor->getNo());
        std::snprintf(f2, sizeof f2, "raihousya%d_2.png", visitor->getNo());
        Sprite* person = frameSprite(f1);
        const Size ps = person->getContentSize();
        const Size B = bg->getContentSize();
        Vec2 at(ps.width / 2 + ps.width / 10, B.height / 2 + B.height / 5);
        if (level == 10) {
            person->setScale(0.8f);
            at.x += 5;
        }
        person->setPosition(at);
        bg->addChild(person, 3, kTagVisitor);
        if (Action* a = figureAnimation({f1, f2}, 0.75f, 1, 1.0f)) person->runAction(a);
        showFukidashi(visitor->getAsk(), kTagVisitor);
    }
    visitorMoneyChange_ = applied;
    visitorAnswer_ = visitor->getAnswer();
    roomState_ = kStateVisitorAsked;
}

void RoomScene::showVisitorAnswer() {
    delFukidashi();
    if (visitorMoneyChange_ >= 1)
        showMessagePopup(Util::formatText(text(1), {Util::formatNumber(visitorMoneyChange_)}), Color3B(0, 0, 255));
    else if (visitorMoneyChange_ < 0)
        showMessagePopup(Util::formatText(text(2), {Util::formatNumber(-visitorMoneyChange_)}), Color3B(255, 0, 0));
    else
        showMessagePopup(text(3), Color3B::BLACK);
    if (!visitorAnswer_.empty()) visitorLines_.push_back(visitorAnswer_);
    roomState_ = kStateVisitOver;
}

// --- Repayment day ----------------------------------------------------------------------------

void RoomScene::startZolvatScene(float) {
    Node* bg = background();
    if (!bg) return;
    bg->removeChildByTag(kTagFather);
    const int level = Util::getLevel();
    const Size B = bg->getContentSize();

    Sprite* collector = frameSprite("syakkintori_1.png");
    const Size cs = collector->getContentSize();
    Vec2 at(cs.width / 2 + cs.width / 10, B.height - cs.height - 20);
    if (level >= 10) {
        collector->setScale(0.8f);
        at.x += 5;
    }
    collector->setPosition(at);
    bg->addChild(collector, 3, kTagCollector);
    if (Action* a = figureAnimation({"syakkintori_1.png", "syakkintori_2.png"}, 0.375f, 1, 1.0f))
        collector->runAction(a);

    char name[64];
    std::snprintf(name, sizeof name, "level%d_oyaji_3.png", level);
    Sprite* father = frameSprite(name);
    father->setPosition(Vec2(at.x, at.y - father->getContentSize().height / 2));
    if (level >= 10) father->setScale(0.8f);
    bg->addChild(father, 4, kTagFather);

    roomState_ = kStateCollectorWaits;
    collectorLines_.push_back(levelText(6, 41));
}

void RoomScene::showZolvatOK_Confirm() {
    Node* bg = background();
    if (!bg) return;
    Node* panel = openPopup(1.3f, 1.0f, -1, 1, bg->getContentSize().height / 2);
    if (!panel) return;
    const Size ps = panel->getContentSize();
    if (Label* label = ttf(Util::formatText(levelText(7, 42), {Util::formatNumber(monthlyInstalment_)}), 16, kBlack4)) {
        label->setAlignment(TextHAlignment::CENTER);
        label->setPosition(Vec2(ps.width / 2, ps.height - 50));
        panel->addChild(label, 1, kTagPopupLabel);
    }
    addMenu(panel, {okButton("button3.png", [this](MenuItemSprite*) {
                if (popupPanel()) zolvatSuccess(toInt(ZolvatResult::Cash));
            })},
            Vec2(ps.width / 2, 30));
}

void RoomScene::zolvatSuccess(int result) {
    // Once per room: a second result screen would read the instalment as already taken (0).
    if (handedOver_) return;
    handedOver_ = true;
    HandOver::setZolvatResult(static_cast<ZolvatResult>(result));
    HandOver::setZolvatMoney(monthlyInstalment_);
    engine::log("zolvat result => %d", result);
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, ZolvatResultScene::createScene()));
}

void RoomScene::showZolvatNG_Confirm() {
    Node* bg = background();
    if (!bg) return;
    ModalLayer* modal = ModalLayer::create();
    modal->setBackgroundOpacity(200);
    bg->addChild(modal, kPopupZ, kTagPopup);
    const Size ms = modal->getContentSize();
    const Size B = bg->getContentSize();

    static const char* const kPictures[] = {"zolvat5.png", "zolvat4.png", "zolvat3.png",
                                            "zolvat2.png", "zolvat1.png", "zolvat_start.png"};
    const int tries = std::max(0, std::min(5, helperTriesLeft_));
    Sprite* picture = pictureSprite(kPictures[tries]);
    const Size pic = picture->getContentSize();
    picture->setPosition(Vec2(ms.width / 2, ms.height / 2 - (ms.height - B.height) / 2 + pic.height / 4));
    modal->addChild(picture, 1);

    Sprite* balloon = frameSprite("zolvat_fukidashi.png");
    const Size bs = balloon->getContentSize();
    balloon->setPosition(Vec2(ms.width - bs.width / 2 - 5, picture->getPositionY() + pic.height / 2 - bs.height / 2 + 10));
    modal->addChild(balloon, 2, kTagCollectorBalloon);
    if (Label* line = ttf(text(17 - tries), 16, kBlack4)) {
        line->setAlignment(TextHAlignment::CENTER);
        line->setPosition(Vec2(bs.width / 2, bs.height / 2));
        balloon->addChild(line);
    }

    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrameName("popup.png");
    if (!panel) {
        engine::log("frame missing => %s", "popup.png");
        return;
    }
    panel->setContentSize(Size(panel->getContentSize().width * 1.4f, panel->getContentSize().height * 1.15f));
    const Size ps = panel->getContentSize();
    panel->setPosition(Vec2(visibleSize_.width / 2, visibleSize_.height + ps.height));
    modal->addChild(panel, 5, kTagPanel);
    const float restY = visibleSize_.height > 480 ? ms.height / 2 - ps.height / 2 - 10 : ms.height / 2 - ps.height / 2 + 20;
    PopupParts::slideTo(panel, restY, nullptr);

    Label* title = ttf(levelText(18, 45), 16, kBlack4);
    if (title) {
        title->setAlignment(TextHAlignment::CENTER);
        title->setPosition(Vec2(ps.width / 2, ps.height - title->getContentSize().height / 2 - 10));
        panel->addChild(title, 1, kTagPopupLabel);
        if (Label* amount = ttf(Util::formatText(levelText(19, 46), {Util::formatNumber(monthlyInstalment_)}), 16, kRed4)) {
            amount->setAlignment(TextHAlignment::CENTER);
            amount->setPosition(Vec2(ps.width / 2, title->getPositionY() - title->getContentSize().height / 2 - 5 -
                                                       amount->getContentSize().height / 2));
            panel->addChild(amount, 1);
        }
    }

    auto barButton = [](std::function<void(MenuItemSprite*)> onTap) { return okButton("kounyuubar.png", std::move(onTap)); };
    auto centredLabel = [](MenuItemSprite* bar, const std::string& line) {
        if (!bar) return;
        if (Label* label = ttf(line, 14, kBlue4)) {
            const Size s = bar->getContentSize();
            label->setPosition(Vec2(s.width / 2, s.height / 2));
            bar->addChild(label, 1);
        }
    };

    std::vector<MenuItem*> items;
    if (helperTriesLeft_ >= 1 && AppPlatform::isAdMovie()) {
        MenuItemSprite* help = barButton([this, modal](MenuItemSprite* self) {
            self->setEnabled(false);
            if (!modal->getParent()) return;
            modal->retain();
            showHelpConfirm();
            modal->removeFromParent();
            modal->release();
        });
        centredLabel(help, text(21));
        if (help) help->setTag(kTagHelpButton);
        items.push_back(help);
    }
    MenuItemSprite* wings = barButton([this](MenuItemSprite* self) {
        if (Util::getGoldWing() < Util::getLevel()) {
            showBuyWing();
            return;
        }
        self->setEnabled(false);
        zolvatSuccess(toInt(ZolvatResult::GoldWings));
    });
    if (wings) {
        wings->setTag(kTagGoldWingButton);
        const Size s = wings->getContentSize();
        Sprite* icon = frameSprite("icon_gold.png");
        icon->setPosition(Vec2(2 * icon->getContentSize().width, s.height / 2));
        wings->addChild(icon, 1);
        Node* previous = icon;
        if (Label* times = ttf("X", 12, kRed4)) {
            times->setPosition(Vec2(previous->getPositionX() + previous->getContentSize().width / 2 + times->getContentSize().width,
                                    icon->getPositionY()));
            wings->addChild(times, 1);
            previous = times;
        }
        if (Label* count = ttf(format1("%d", Util::getLevel()), 14, kRed4)) {
            count->setPosition(Vec2(previous->getPositionX() + previous->getContentSize().width / 2 + count->getContentSize().width,
                                    icon->getPositionY()));
            wings->addChild(count, 1);
        }
        if (Label* label = ttf(text(22), 14, kBlue4)) {
            label->setPosition(Vec2(s.width / 2 + label->getContentSize().width / 2, icon->getPositionY()));
            wings->addChild(label, 1);
        }
    }
    items.push_back(wings);
    MenuItemSprite* giveUp = barButton([this, modal](MenuItemSprite* self) {
        self->setEnabled(false);
        Node* panelNow = modal->getChildByTag(kTagPanel);
        if (!panelNow) return;
        const float y = modal->getContentSize().height + panelNow->getContentSize().height;
        PopupParts::slideTo(panelNow, y, [this, modal]() {
            if (Node* balloonNow = modal->getChildByTag(kTagCollectorBalloon)) {
                balloonNow->removeAllChildren();
                if (Label* line = ttf(text(24), 16, kBlack4)) {
                    line->setAlignment(TextHAlignment::CENTER);
                    line->setPosition(Vec2(balloonNow->getContentSize().width / 2, balloonNow->getContentSize().height / 2));
                    balloonNow->addChild(line);
                }
            }
            runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this]() {
                if (handedOver_) return;
                handedOver_ = true;
                HandOver::setZolvatResult(ZolvatResult::GaveUp);
                engine::log("zolvat result => %d", -1);
                Director::getInstance()->replaceScene(TransitionFade::create(1.0f, ZolvatResultScene::createScene()));
            }), nullptr));
        });
    });
    centredLabel(giveUp, text(23));
    if (giveUp) giveUp->setTag(kTagGiveUpButton);
    items.push_back(giveUp);
    addMenu(panel, items, Vec2(ps.width / 2, 70));
}

void RoomScene::showHelpConfirm() {
    Node* bg = background();
    if (!bg) return;
    Node* panel = openPopup(1.5f, 1.7f, -1, 1, bg->getContentSize().height / 2);
    if (!panel) return;
    const Size ps = panel->getContentSize();

    Label* first = ttf(text(27), 16, kBlack4);
    float width = ps.width - 20;
    float bottom = ps.height - 50;
    if (first) {
        first->setAlignment(TextHAlignment::LEFT);
        first->setPosition(Vec2(ps.width / 2, ps.height - 50));
        panel->addChild(first, 1, kTagPopupLabel);
        width = first->getContentSize().width;
        bottom = first->getPositionY() - first->getContentSize().height / 2;
    }
    if (Label* second = ttf(text(28), 16, kBlack4)) {
        second->setMaxLineWidth(width);
        second->setAlignment(TextHAlignment::CENTER);
        second->setPosition(Vec2(ps.width / 2, bottom - 5 - second->getContentSize().height / 2));
        panel->addChild(second, 1);
        bottom = second->getPositionY() - second->getContentSize().height / 2;
    }
    if (Label* third = ttf(Util::formatText(text(29), {helperTriesLeft_}), 14, kRed4)) {
        third->setMaxLineWidth(width);
        third->setAlignment(TextHAlignment::CENTER);
        third->setPosition(Vec2(ps.width / 2, bottom - 5 - third->getContentSize().height / 2));
        panel->addChild(third, 1);
    }

    const float keyHeight = [] {
        Sprite* probe = Sprite::createWithSpriteFrameName("kyabajonumber.png");
        return probe ? probe->getContentSize().height : 0.0f;
    }();
    for (int row = 0; row < 3; ++row) {
        std::vector<MenuItem*> buttons;
        for (int k = 0; k < 2; ++k) {
            const size_t index = static_cast<size_t>(row * 2 + k);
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
            if (asked) normal->setColor(Color3B(100, 100, 100));
            MenuItemSprite* button = MenuItemSprite::create(normal, pressed, [this, helper](Ref* sender) {
                PopupParts::playTapSound();
                static_cast<MenuItemSprite*>(sender)->setEnabled(false);
                const std::string name = getHelperName(helper);
                engine::log("selected name => %s", name.c_str());
                if (std::find(helpersAsked_.begin(), helpersAsked_.end(), helper) != helpersAsked_.end()) return;
                helperTriesLeft_ -= 1;
                helpersAsked_.push_back(helper);
                roomState_ = kStateCollectorWaits;
                chosenHelper_ = helper;
                AudioEngine::getInstance()->pauseBackgroundMusic();
                schedule([this](float dt) { checkAdMovie(dt); }, 0.5f, "checkAdMovie");
                videoRunning_ = true;
                startAdMovie();
                closePopup(nullptr, true);
            });
            button->setTag(helper);
            if (Label* name = ttf(getHelperName(helper), 18, kBlack4)) {
                name->setPosition(Vec2(size.width / 2, size.height / 2));
                button->addChild(name, 1);
            }
            buttons.push_back(button);
        }
        addMenu(panel, buttons, Vec2(ps.width / 2, ps.height / 2 + 20 - row * (1.4f * keyHeight + 20)), false, 40,
                kTagHelperRow + row);
    }
    addMenu(panel, {okButton("button4.png", [this](MenuItemSprite*) {
                closePopup([this]() { showZolvatNG_Confirm(); }, true);
            })},
            Vec2(ps.width / 2, 30), true, 10, kTagBackMenu);
}

void RoomScene::showFailPopupToNG_Confirm(std::string line) {
    showLinePopup(line, kBlack4, [this]() { showZolvatNG_Confirm(); });
}

void RoomScene::startAdMovie() { AppPlatform::startAdMovie(); }

void RoomScene::checkAdMovie(float) {
    if (!videoRunning_) return;
    engine::log("check admovie");
    if (!AppPlatform::isAdMovieEnd()) return;
    videoRunning_ = false;
    unschedule("checkAdMovie");
    if (AppPlatform::isAdMovieReward()) completeAdMovie();
    else cancelAdMovie();
}

void RoomScene::completeAdMovie() {
    AppPlatform::sendTrackingEvent("tracking_event_id_zolvat_movie");
    scheduleOnce([this](float dt) { completeAdMovieAfter(dt); }, 0.2f, "completeAdMovieAfter");
}

void RoomScene::completeAdMovieAfter(float) {
    unschedule("completeAdMovieAfter");
    AppPlatform::setAdMovieDelegate(nullptr);
    AudioEngine::getInstance()->resumeBackgroundMusic();
    Node* bg = background();
    if (!bg) return;
    if (chosenHelper_ == luckyHelper_) {
        Node* panel = openPopup(1.5f, 1.0f, -1, 1, bg->getContentSize().height / 2);
        if (!panel) return;
        const Size ps = panel->getContentSize();
        if (Label* label = ttf(levelText(30, 43), 15, kBlack4)) {
            label->setMaxLineWidth(ps.width - 10);
            label->setAlignment(TextHAlignment::CENTER);
            label->setPosition(Vec2(ps.width / 2, ps.height - 50));
            panel->addChild(label, 1, kTagPopupLabel);
        }
        addMenu(panel, {okButton("button4.png", [this](MenuItemSprite*) {
                    closePopup([this]() {
                        if (Node* b = background())
                            if (b->getChildByTag(kTagPopup)) zolvatSuccess(toInt(ZolvatResult::Helper));
                    }, false);
                })},
                Vec2(ps.width / 2, 30));
    } else {
        showFailPopupToNG_Confirm(levelText(31, 44));
        roomState_ = kStateCollectorWaits;
    }
}

void RoomScene::cancelAdMovie() {
    AppPlatform::setAdMovieDelegate(nullptr);
    AudioEngine::getInstance()->resumeBackgroundMusic();
    showFailPopupToNG_Confirm(text(32));
    roomState_ = kStateCollectorWaits;
}
