#include "StoryScene.h"

#include <cstdio>

#include "casino/ChouhanScene.h"
#include "data/AppPlatform.h"
#include "data/HandOver.h"
#include "data/Util.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Transition.h"
#include "engine/platform/UserDefault.h"
#include "data/BossBattleInfo.h"
#include "home/RoomScene.h"
#include "kabu/KabuScene.h"
#include "shell/TitleScene.h"
#include "sumo/SumoBattleScene.h"
#include "sumo/SumoScene.h"

using namespace engine;

namespace {

const char* nameOf(int shown) {
    switch (shown) {
        case 1: return "opening";
        case 2: return "game over";
        case 3: return "boss mail";
        case 5: return "battle start";
        case 6: return "cut-in";
        case 7: return "boss won";
        case 8: return "boss lost";
        case 9: return "level up";
        case 10: return "level down";
        case 11: return "album replay";
        case 12: return "ending";
        default: return "none";
    }
}

bool hasBossRecord() {
    return static_cast<bool>(engine::adoptRef(Util::getBossBattleInfo()));
}

// Reads the record, sets its status and writes it back; nothing when there is none.
void writeBossStatus(int status) {
    auto info = engine::adoptRef(Util::getBossBattleInfo());
    if (!info) return;
    info->setStatus(status);
    Util::setBossBattleInfo(info.get());
}

}  // namespace

Scene* StoryScene::createScene() { return createSceneWith<StoryScene>(); }

StoryScene* StoryScene::create() { return createNode<StoryScene>(); }

bool StoryScene::init() {
    if (!Layer::init()) return false;
    storyType_ = static_cast<int>(HandOver::takeStoryType());
    engine::log("story_type => %d", storyType_);

    const Size win = Director::getInstance()->getVisibleSize();
    line_ = Label::createWithTTF("", "fonts/RuzeroVarad.ttf", 20, Size::ZERO, TextHAlignment::CENTER);
    if (line_) {
        line_->setPosition(Vec2(win.width / 2, win.height / 2));
        addChild(line_, 1, kTagLine);
    }

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch*, Event*) { leadOn(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    startStory();
    return true;
}

// What a story changes when it starts; a type that cannot play goes back to the room.
void StoryScene::startStory() {
    const bool boss = storyType_ == 3 || storyType_ == 5 || storyType_ == 7 || storyType_ == 8;
    const bool known = boss || storyType_ == 1 || storyType_ == 2 || storyType_ == 6 || (storyType_ >= 9 && storyType_ <= 11);
    if (!known || (boss && !hasBossRecord())) {
        engine::log(known ? "story_type %d without a boss record" : "unexpected !!", storyType_);
        finished_ = true;
        scheduleOnce([this](float) { fadeTo(0.75f, RoomScene::createScene()); }, 0.5f, "toRoom");
        show(0);
        return;
    }
    switch (storyType_) {
        case 2:
            Util::setLevel(3);
            Util::setMoney(30000);
            break;
        case 7:
            if (auto info = engine::adoptRef(Util::getBossBattleInfo()))
                Util::setClearBoss(info->getBossNo(), info->getBattleKind());
            break;
        case 8: {
            Util::setMissCount(0);
            HandOver::setBossLose(true);
            break;
        }
        case 9: {
            const int level = Util::getLevel();
            Util::setLevelCount(level, Util::getLevelCount(level) + 1);
            if (level == 5 || level == 8 || level == 10) {
                auto info = engine::adoptRef(Util::getBossBattleInfo());
                if (info && info->getStatus() == BossBattleInfo::STATUS_ARMED) {
                    HandOver::setStoryType(StoryType::BossMail);
                }
            }
            break;
        }
        case 10: {
            const int level = Util::getLevel();
            Util::setLevelCount(level, Util::getLevelCount(level) + 1);
            break;
        }
        case 11: {
            engine::log("album level => %d", HandOver::takeAlbumLevel());
            break;
        }
        default:
            break;
    }
    show(storyType_);
}

// Puts up the line of what is playing and starts the wait after which it leads on by itself.
void StoryScene::show(int shown) {
    shown_ = shown;
    if (line_) {
        char text[96];
        std::snprintf(text, sizeof text, "StoryScene\n%s\nstory_type %d", nameOf(shown), storyType_);
        line_->setString(text);
    }
    if (finished_) return;
    unschedule("leadOn");
    scheduleOnce([this](float) { leadOn(); }, kLeadOnDelay, "leadOn");
}

// The end of what is on screen (a tap or the wait): each type's changes and the next screen.
void StoryScene::leadOn() {
    if (finished_) return;
    finished_ = true;
    unschedule("leadOn");
    switch (shown_) {
        case 1:
            fadeTo(0.75f, RoomScene::createScene());
            break;
        case 2:
            Util::setCurrentScene(SceneId::Room);
            fadeTo(0.75f, TitleScene::createScene());
            break;
        case 3:
            writeBossStatus(BossBattleInfo::STATUS_MAIL_READ);
            fadeTo(0.75f, RoomScene::createScene());
            AppPlatform::showInterstitialAd();
            break;
        case 5:
            writeBossStatus(BossBattleInfo::STATUS_BATTLE);
            finished_ = false;
            show(kShownCutIn);
            break;
        case kShownCutIn:
            endCutIn();
            break;
        case 7:
            Util::setBossBattleInfo(nullptr);
            if (Util::getLevel() >= 10) {
                finished_ = false;
                show(kShownEnding);
            } else {
                HandOver::setStoryType(StoryType::LevelUp);
                fadeTo(0.5f, StoryScene::createScene());
            }
            break;
        case 8:
            Util::setBossBattleInfo(nullptr);
            scheduleOnce(
                [this](float) {
                    fadeTo(0.5f, RoomScene::createScene());
                    AppPlatform::showInterstitialAd();
                },
                1.0f, "toRoom");
            break;
        case 9: {
            // The room first: its set-up may mark the tutorial steps the review rule reads.
            Scene* room = RoomScene::createScene();
            fadeTo(0.2f, room);
            askForAdOrReview();
            break;
        }
        case 10:
            fadeTo(0.2f, RoomScene::createScene());
            AppPlatform::showInterstitialAd();
            break;
        case 11:
            // Back to the album that pushed the player; a replay started on its own goes home.
            if (Director::getInstance()->getSceneStackSize() > 1)
                Director::getInstance()->popScene();
            else
                fadeTo(0.75f, RoomScene::createScene());
            break;
        case kShownEnding:
            // The fade of the cross-promotion page that closes the ending removes the record.
            Util::setBossBattleInfo(nullptr);
            fadeTo(0.75f, RoomScene::createScene());
            break;
        default:
            break;
    }
}

// The cut-in before a boss battle: the game of the record's battle kind, the room without one.
void StoryScene::endCutIn() {
    auto info = engine::adoptRef(Util::getBossBattleInfo());
    const int kind = info ? info->getBattleKind() : 0;
    Scene* next = nullptr;
    switch (kind) {
        case 1: {
            const int sumoNo = Util::getBossSumoBattleSelectSumoNo();
            if (sumoNo != 0) {
                HandOver::setSumoBet(sumoNo, 4, 1);
                next = SumoBattleScene::createScene();
            } else {
                next = SumoScene::createScene();
            }
            break;
        }
        case 2: next = ChouhanScene::createScene(); break;
        case 3: next = KabuScene::createScene(); break;
        default:
            if (info) engine::log("battle kind => %d", kind);
            next = RoomScene::createScene();
            break;
    }
    fadeTo(0.5f, next);
}

void StoryScene::fadeTo(float duration, Scene* next) {
    if (!next) return;
    Director::getInstance()->replaceScene(TransitionFade::create(duration, next, Color3B::BLACK));
}

void StoryScene::askForAdOrReview() {
    if (Util::getUserDefaultInt("tutorial46") == 0 ||
        (Util::getLevel() >= 10 && Util::getUserDefaultInt("tutorial52") == 0)) {
        AppPlatform::showInterstitialAd();
        return;
    }
    const int count = Util::getUserDefaultInt("review_count");
    if (count < 5 && count % 2 == 1)
        AppPlatform::requestReview();
    else
        AppPlatform::showInterstitialAd();
    Util::setUserDefaultInt("review_count", count + 1);
}
