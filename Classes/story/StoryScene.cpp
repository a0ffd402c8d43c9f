/*
 * Plays one story from its start to the screen that follows it. init takes the story type,
 * startType turns it into a scenario, pictures, music and state changes, and buildStage loads the
 * rows and puts up the background, box and skip button. From then on a tap leads through onTap to
 * showNextMessage, which types one row or changes the picture, and calls endStory when the rows
 * run out. tapLock_ blocks taps during fades, while ended_ and endings_ keep delayed callbacks
 * from reopening a story that is over. background_ and text_ are plain pointers to child nodes, so
 * text_ is cleared whenever its label is removed.
 */
#include "story/StoryScene.h"

#include <functional>

#include "data/AppPlatform.h"
#include "data/BossBattleInfo.h"
#include "data/HandOver.h"
#include "data/StoryData.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "shell/LabelRPG.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/ScreenFrame.h"
#include "story/StoryStage.h"

using namespace engine;
using namespace StoryStage;

namespace {

// Reads the record, changes only its status and stores it again. adoptRef takes over the reference
// that comes with the record, so it is released on return. Without a record nothing is written.
void writeBossStatus(int status) {
    auto info = engine::adoptRef(Util::getBossBattleInfo());
    if (!info) return;
    info->setStatus(status);
    Util::setBossBattleInfo(info.get());
}

}  // namespace

Scene* StoryScene::createScene() { return createSceneWith<StoryScene>(); }

StoryScene* StoryScene::create() { return createNode<StoryScene>(); }

StoryScene::~StoryScene() { clearRows(); }

bool StoryScene::init() {
    if (!GameScreen::init()) return false;
    loadTexts("story");
    const Size win = Director::getInstance()->getWinSize();
    Sprite* backdrop = pictureOr("background_large.png", win);
    backdrop->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(backdrop, kZBackdrop, kTagBackdrop);

    AudioEngine::getInstance()->stopBackgroundMusic();
    // Through another tune first, so the type's own music starts from its beginning.
    Util::setBackgroundMusic("ending_1.mp3");

    // The take must happen once, here: readType_ keeps the result for good, while storyType_ may
    // later move on to the ending.
    readType_ = HandOver::takeStoryType();
    storyType_ = readType_;
    engine::log("story_type => %d", toInt(readType_));

    if (!startType()) {
        engine::log("unexpected !!");
        // Both flags are set because no stage exists: showNextMessage and popToAlbum then do
        // nothing during the half second before the room is opened.
        ended_ = left_ = true;
        scheduleOnce([this](float) { replaceWith(0.75f, Screens::create(Screens::Kind::Room)); }, 0.5f, "toRoom");
        return true;
    }
    // The cut-in plays no rows, so it skips buildStage and with it the message box, the touch
    // handling and the skip button.
    if (storyType_ == kTypeCutIn) {
        showVSScene();
        return true;
    }
    buildStage();
    return true;
}

// Table 1: the scenario, background, first picture, music, skip button and what the type
// changes when it starts.
bool StoryScene::startType() {
    const Boss boss = readBoss();
    const int level = Util::getLevel();
    const bool bossStory = storyType_ == kTypeBossMail || storyType_ == kTypeBattleStart ||
                           storyType_ == kTypeBossWon || storyType_ == kTypeBossLost;
    // The boss number is part of the scenario and of the picture names, so these four types cannot
    // play without a record.
    if (bossStory && !boss.exists) {
        engine::log("story_type %d without a boss record", toInt(storyType_));
        return false;
    }
    switch (storyType_) {
        case kTypeOpening:
            scenario_ = 0;
            backgroundName_ = "level5_org_bg.png";
            firstPicture_ = "opening1.png";
            Util::setBackgroundMusic("home_1st.mp3");
            break;
        case kTypeGameOver: {
            // The same number picks the text and the picture: 2 gives scenario 92 and
            // gameover2.png. pictureOf gets the 2 back as 92 - 90, so the first row finds its
            // picture already shown.
            const int r = Util::getRand(1, 3);
            scenario_ = 90 + r;
            backgroundName_ = "level1_bg.png";
            firstPicture_ = withNumber("gameover%d.png", r);
            Util::setBackgroundMusic("home.mp3");
            Util::setLevel(3);
            Util::setMoney(30000);
            break;
        }
        case kTypeBossMail:
        case kTypeBattleStart:
            // The hundreds hold the boss and the last digit the kind of story: boss 3 has 301 for
            // the mail, 302 for the battle start, 303 for a win and 304 for a loss. pictureOf
            // relies on this when it divides by 100.
            scenario_ = boss.no * 100 + (storyType_ == kTypeBossMail ? 1 : 2);
            backgroundName_ = withNumber("level%d_bg.png", level);
            firstPicture_ = withNumber(storyType_ == kTypeBossMail ? "mail_from_boss%d.png" : "start_battle_boss%d.png",
                                       boss.no);
            Util::setBackgroundMusic("");
            break;
        case kTypeCutIn:
            return true;
        case kTypeBossWon:
            scenario_ = boss.no * 100 + 3;
            backgroundName_ = withNumber("level%d_bg.png", level);
            firstPicture_ = withNumber("win_battle_boss%d.png", boss.no);
            Util::setBackgroundMusic("home.mp3");
            Util::setClearBoss(boss.no, boss.kind);
            break;
        case kTypeBossLost: {
            scenario_ = boss.no * 100 + 4;
            backgroundName_ = withNumber("level%d_bg.png", level);
            firstPicture_ = withNumber("lose_battle_boss%d.png", boss.no);
            Util::setBackgroundMusic("zolvat.mp3");
            Util::setMissCount(0);
            HandOver::setBossLose(true);
            break;
        }
        case kTypeLevelUp:
        case kTypeLevelDown: {
            scenario_ = level;
            // Shows a background other than the current level's: with level 5 after a rise it is
            // level4_bg.png, with level 3 after a fall it is level5_bg.png.
            backgroundName_ = withNumber("level%d_bg.png", storyType_ == kTypeLevelUp ? level - 1 : level + 2);
            Util::setBackgroundMusic("home.mp3");
            // The count is read before it is raised, so the first story at a level has no skip
            // button and later ones do. Rises and falls share the one count for a level.
            const int count = Util::getLevelCount(level);
            if (count > 0) skipFrame_ = "button8.png";
            Util::setLevelCount(level, count + 1);
            // Queues the boss mail for the next story screen. This screen has already taken its
            // own type, so the new value does not affect it.
            if (storyType_ == kTypeLevelUp && (level == 5 || level == 8 || level == 10) && boss.exists &&
                boss.status == BossBattleInfo::STATUS_ARMED) {
                HandOver::setStoryType(StoryType::BossMail);
            }
            break;
        }
        case kTypeAlbum: {
            // The scenarios skip 3, so from level 3 on the number moves up by one: levels 1 and 2
            // play 1 and 2, level 3 plays 4, level 9 plays 10, and level 10 plays the ending. The
            // -1 for other levels makes buildStage load nothing.
            albumLevel_ = HandOver::takeAlbumLevel();
            engine::log("album level => %d", albumLevel_);
            // A level outside the album's buttons plays nothing: the replay finds no rows.
            if (albumLevel_ < 1 || albumLevel_ > 10)
                scenario_ = -1;
            else
                scenario_ = albumLevel_ <= 2 ? albumLevel_ : albumLevel_ == 10 ? kScenarioEnding : albumLevel_ + 1;
            backgroundName_ = withNumber("level%d_bg.png", albumLevel_);
            if (albumLevel_ == 10) firstPicture_ = "ending1.png";
            Util::setBackgroundMusic("home.mp3");
            skipFrame_ = "button13.png";
            break;
        }
        // The ending lands here too: it can be entered only from endStory, not as a type handed
        // over at creation.
        default:
            return false;
    }
    if (storyType_ == kTypeBossMail || storyType_ == kTypeBattleStart) makuOpen();
    return true;
}

void StoryScene::buildStage() {
    if (scenario_ >= 0) loadRows();

    const Rect area = visibleRect();
    Sprite* background = pictureOr(backgroundName_, area.size);
    background->setPosition(Vec2(area.getMidX(), area.getMidY()));
    addChild(background, kZBackground, kTagBackground);
    background_ = background;
    const Size size = background->getContentSize();
    addDarkSheet(background);

    ScreenFrame::swallowTouches(this, [this] { onTap(); });

    // Taps are locked and the story counts as ended, so an empty scenario shows its bare
    // background for a second and then leaves without running endStory and its state changes.
    if (rows_.empty()) {
        engine::log("story without rows => %d", scenario_);
        ended_ = true;
        lockTaps();
        scheduleOnce(
            [this](float) {
                // A replay returns to the album that pushed it; every other story goes home.
                if (storyType_ == kTypeAlbum) {
                    popToAlbum();
                } else {
                    left_ = true;
                    Director::getInstance()->replaceScene(Screens::create(Screens::Kind::Room));
                }
            },
            1.0f, "noRows");
        return;
    }
    const bool behindCurtain = storyType_ == kTypeBossMail || storyType_ == kTypeBattleStart;
    // A true result means the picture node now exists, so the lookup that hides it cannot return
    // null. The order of the tests matters: the picture is created for every type that names one,
    // but hidden only for the two behind the curtain.
    if (!firstPicture_.empty() && changeSceneImage(firstPicture_) && behindCurtain)
        background->getChildByTag(kTagScenePicture)->setVisible(false);
    Node* box = messageBox();
    if (behindCurtain) box->setVisible(false);
    if (!skipFrame_.empty()) {
        if (MenuItemSprite* skip = button(skipFrame_, true, [this](Ref* sender) { onSkip(sender); })) {
            Menu* menu = Menu::create(skip, nullptr);
            const Rect boxRect = box->getBoundingBox();
            // Sets the button half its height below the box: with the box's bottom edge at 100 and
            // a button 40 high, y is 80.
            menu->setPosition(Vec2(size.width / 2, boxRect.getMinY() - skip->getContentSize().height / 2));
            background->addChild(menu, 3, kTagSkipMenu);
        }
    }
}

void StoryScene::onExit() {
    GameScreen::onExit();
    stopAllActions();
}

// The message box: the "ending_pop.png" frame centred, its top 10 below the background's middle.
Node* StoryScene::messageBox() {
    // Creates the box on first use and hands back the same node afterwards, so callers may ask for
    // it before every row.
    if (Node* box = background_->getChildByTag(kTagMessageBox)) return box;
    const Size size = background_->getContentSize();
    Sprite* box = pictureOr("ending_pop.png", Size(300, 100), true);
    const Size boxSize = box->getContentSize();
    box->setPosition(Vec2(size.width / 2, size.height / 2 - 10 - boxSize.height / 2));
    background_->addChild(box, 2, kTagMessageBox);
    return box;
}

bool StoryScene::changeSceneImage(const std::string& name) {
    if (name.empty() || name == sceneImage_ || !background_) return false;
    // The first call creates the picture at three quarters of the background's height, for example
    // y 300 of 400. Later calls only swap the image, so position and visibility stay as they were.
    auto* picture = dynamic_cast<Sprite*>(background_->getChildByTag(kTagScenePicture));
    if (!picture) {
        const Size size = background_->getContentSize();
        picture = pictureOr(name, Size(0, 0));
        picture->setPosition(Vec2(size.width / 2, size.height * 0.75f));
        background_->addChild(picture, 1, kTagScenePicture);
    } else {
        Util::replaceSpriteImage(picture, name);
    }
    // Stored even when the file is missing, so the row goes on to its message.
    sceneImage_ = name;
    return true;
}

// A tap during typing completes the line and a tap after that moves on, so no line is passed
// before it was shown in full.
void StoryScene::onTap() {
    if (tapLock_) return;
    if (text_ && text_->isMessageRemain()) {
        text_->showAllMessage();
        return;
    }
    showNextMessage();
}

// Emptying the list makes showNextMessage go straight to endStory, so a skipped story still gets
// its closing state changes and its next screen. A replay has none to make and returns at once.
void StoryScene::onSkip(Ref* sender) {
    pressOnce(sender);
    if (storyType_ == kTypeAlbum) {
        returnToAlbum();
        return;
    }
    clearRows();
    showNextMessage();
}

// Table 3: the scene picture a row asks for ("" keeps the current one).
std::string StoryScene::pictureOf(const StoryData* row) const {
    // Undoes the numbering from startType: scenario 203 gives 203 / 100 = 2, so
    // win_battle_boss2.png. Part 0 in the level stories and the album means the row asks for no
    // picture.
    const int part = row->getPart();
    const int s = scenario_;
    switch (storyType_) {
        case kTypeOpening: return withNumber("opening%d.png", part);
        case kTypeGameOver: return withNumber("gameover%d.png", s - 90);
        case kTypeBossMail: return withNumber("mail_from_boss%d.png", s / 100);
        case kTypeBattleStart: return withNumber("start_battle_boss%d.png", s / 100);
        case kTypeBossWon: return withNumber("win_battle_boss%d.png", s / 100);
        case kTypeBossLost: return withNumber("lose_battle_boss%d.png", s / 100);
        case kTypeLevelUp: return part != 0 ? withNumber("levelup%d.png", s) : "";
        case kTypeLevelDown: return part != 0 ? withNumber("leveldown%d.png", s) : "";
        case kTypeAlbum:
            if (part == 0) return "";
            if (s == kScenarioEnding) return withNumber("ending%d.png", part);
            return withNumber(s < 3 ? "leveldown%d.png" : "levelup%d.png", s);
        case kTypeEnding: return withNumber("ending%d.png", part);
        default: return "";
    }
}

// Handles the front row in one or two taps. If the row needs another picture, only the picture
// changes and the row stays in the list; the next tap finds the picture equal to sceneImage_,
// types the message and removes the row. That is why changeSceneImage must store the name even
// when the file is missing: otherwise the same row would ask for its picture again at each tap.
void StoryScene::showNextMessage() {
    if (!background_ || ended_) return;
    if (rows_.empty()) {
        endStory();
        return;
    }
    // This copy holds its own reference, so the row can still be read after it is erased from the
    // list below.
    const RefPtr<StoryData> row = rows_.front();
    Node* box = messageBox();
    box->removeChildByTag(kTagFace);
    box->removeChildByTag(kTagText);
    text_ = nullptr;

    const std::string picture = pictureOf(row.get());
    if (!picture.empty() && picture != sceneImage_) {
        // The picture changes behind a black cover first; the row's message waits for the next tap.
        if (scenario_ == kScenarioEnding && row->getPart() == 3) Util::setBackgroundMusic("ending_1.mp3");
        if (scenario_ == kScenarioEnding && row->getPart() == 4) Util::setBackgroundMusic("ending_2.mp3");
        lockTaps();
        // The skip button still works during the fade and can end the story. The count taken here
        // then differs from endings_, and the old fade leaves the lock alone. ended_ would not be
        // enough, since endStory clears it again when the ending follows.
        const unsigned ending = endings_;
        coverThen([this, picture, ending] {
            changeSceneImage(picture);
            Node* cover = getChildByTag(kTagCover);
            if (!cover) return;
            cover->runAction(Sequence::create(FadeTo::create(kCoverSeconds, 0), CallFunc::create([this, ending] {
                                                  if (ending == endings_ && !ended_) tapLock_ = false;
                                              }),
                                              RemoveSelf::create(), nullptr));
        });
        return;
    }
    rows_.erase(rows_.begin());
    if (row->getImageName() != "0") addFace(box, row->getImageName());
    text_ = typeInto(box, row->getMessage());
    // Holds taps for half a second, about ten characters of typing, so a quick second tap does not
    // complete the new line at once.
    lockTaps();
    releaseTapsLater(kLineLockSeconds, "lineLock");
}

void StoryScene::lockTaps() { tapLock_ = true; }

void StoryScene::releaseTapsLater(float seconds, const std::string& key) {
    const unsigned ending = endings_;
    scheduleOnce(
        [this, ending](float) {
            if (ending == endings_ && !ended_) tapLock_ = false;
        },
        seconds, key);
}

Node* StoryScene::coverThen(const std::function<void()>& then) {
    // Keeps to one cover at a time, because callers look it up by its tag. The cover is left fully
    // black after then has run, so the callback has to fade it out or change the scene.
    removeChildByTag(kTagCover);
    const Rect area = visibleRect();
    Sprite* cover = pictureOr("black.png", Director::getInstance()->getWinSize());
    cover->setPosition(Vec2(area.getMidX(), area.getMidY()));
    const Size win = Director::getInstance()->getWinSize();
    const Size size = cover->getContentSize();
    // Stretches the picture over the whole window: a cover 320 wide in a window 640 wide gets a
    // scale of 2. An empty size is skipped to avoid dividing by zero.
    if (size.width > 0 && size.height > 0) cover->setScale(win.width / size.width, win.height / size.height);
    cover->setOpacity(0);
    addChild(cover, kZCover, kTagCover);
    cover->runAction(Sequence::create(FadeTo::create(kCoverSeconds, 255), CallFunc::create(then), nullptr));
    return cover;
}

// Table 2: the end of each type. Runs once; only the boss won at level 10 plays on (the ending).
void StoryScene::endStory() {
    // These steps come before the switch so that each type starts its exit with taps off and
    // earlier releases void. Raising endings_ covers releases held by a running fade, which
    // unschedule does not reach.
    ended_ = true;
    ++endings_;
    lockTaps();
    unschedule("lineLock");
    switch (storyType_) {
        case kTypeOpening:
            replaceWith(0.75f, Screens::create(Screens::Kind::Room));
            break;
        case kTypeGameOver:
            Util::setCurrentScene(SceneId::Room);
            replaceWith(0.75f, Screens::create(Screens::Kind::Title));
            break;
        case kTypeBossMail:
            writeBossStatus(BossBattleInfo::STATUS_MAIL_READ);
            replaceWith(0.75f, Screens::create(Screens::Kind::Room));
            AppPlatform::showInterstitialAd();
            break;
        case kTypeBattleStart:
            writeBossStatus(BossBattleInfo::STATUS_BATTLE);
            coverThen([this] { showVSScene(); });
            break;
        case kTypeBossWon:
            Util::setBossBattleInfo(nullptr);
            if (Util::getLevel() == 10) {
                // The ending follows in this screen; the key keeps 0.
                ended_ = false;
                // Type and scenario must be set before loadRows and showNextMessage, which read
                // them, and ended_ must be false or showNextMessage returns at once. endings_
                // keeps its new value, so releases left over from the boss story cannot unlock the
                // ending.
                tapLock_ = false;
                storyType_ = kTypeEnding;
                scenario_ = kScenarioEnding;
                loadRows();
                showNextMessage();
            } else {
                // The type must be handed over before the new scene is created, because init takes
                // it during creation.
                HandOver::setStoryType(StoryType::LevelUp);
                replaceWith(0.5f, StoryScene::createScene());
            }
            break;
        case kTypeBossLost: {
            // Slides the background down out of the window in one second. With the visible bottom
            // at 0 and a height of 960 its centre ends at -960 and its top edge at -480. The room
            // is scheduled for the same second, so it follows when the slide is over.
            const float height = background_->getContentSize().height;
            background_->runAction(
                MoveTo::create(1.0f, Vec2(background_->getPositionX(), visibleRect().getMinY() - height)));
            Util::setBossBattleInfo(nullptr);
            scheduleOnce(
                [this](float) {
                    replaceWith(0.5f, Screens::create(Screens::Kind::Room));
                    AppPlatform::showInterstitialAd();
                },
                1.0f, "toRoom");
            break;
        }
        case kTypeLevelUp:
        case kTypeLevelDown:
            coverThen([this] { endLevelStory(storyType_ == kTypeLevelUp); });
            break;
        case kTypeAlbum:
            // The replayed ending still has the album type here, so the scenario number is what
            // leads it to the sibling apps.
            if (scenario_ == kScenarioEnding) {
                showFadeForRozir();
            } else {
                coverThen([this] { returnToAlbum(); });
            }
            break;
        case kTypeEnding:
            showFadeForRozir();
            break;
        default:
            break;
    }
}

// The room is created first: its set-up may mark the tutorial steps the review rule reads.
void StoryScene::endLevelStory(bool levelUp) {
    Scene* room = Screens::create(Screens::Kind::Room);
    replaceWith(0.2f, room);
    if (!levelUp) {
        AppPlatform::showInterstitialAd();
        return;
    }
    // Asking for a review needs step 46 done and, from level 10 on, step 52 as well. Otherwise an
    // ad is shown and the counter does not move.
    if (!Util::isTutorialDone(46) ||
        (Util::getLevel() >= 10 && !Util::isTutorialDone(52))) {
        AppPlatform::showInterstitialAd();
        return;
    }
    const int count = Util::getUserDefaultInt("review_count");
    // Asks on the second and fourth pass only: counts 0, 2 and 4 show an ad, 1 and 3 ask for a
    // review, and from 5 on it is an ad again. The counter is raised after both.
    if (count < 5 && count % 2 == 1)
        AppPlatform::requestReview();
    else
        AppPlatform::showInterstitialAd();
    Util::setUserDefaultInt("review_count", count + 1);
}

void StoryScene::replaceWith(float fade, Scene* next) {
    left_ = true;
    Screens::fadeTo(next, fade);
}

// The skip and back buttons act once: the tap sound, and the button disables itself.
void StoryScene::pressOnce(Ref* sender) {
    PopupParts::playTapSound();
    if (auto* item = dynamic_cast<MenuItem*>(sender)) item->setEnabled(false);
}

void StoryScene::returnToAlbum() {
    Util::setBackgroundMusic("home.mp3");
    popToAlbum();
}

// Back to the album that pushed the replay, once; a replay started on its own goes home.
void StoryScene::popToAlbum() {
    // The skip button and the cover from endStory can both lead here in one replay. The flag makes
    // the second call do nothing, so the album itself is not popped as well.
    if (left_) return;
    if (Director::getInstance()->getSceneStackSize() < 2) {
        replaceWith(0.75f, Screens::create(Screens::Kind::Room));
        return;
    }
    left_ = true;
    Director::getInstance()->popScene();
}

// The scenario's rows; each record comes with the reader's reference, which the list takes over.
void StoryScene::loadRows() {
    // The list is emptied first because the ending loads its rows into the same screen that played
    // the boss story.
    rows_.clear();
    for (StoryData* row : Util::getStoryDataArray(scenario_)) rows_.push_back(adoptRef(row));
}

void StoryScene::clearRows() { rows_.clear(); }
