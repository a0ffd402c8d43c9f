/*
 * Sets up a sumo bout from the bet handed over and carries it through the intro to the start of
 * the push phase. init() reads the bet and either shows a notice that leads back to the casino or
 * builds the ring and starts a timed chain: showIntroCard(), inDohyo(), readyBattle(), then two
 * cut-ins that end in startBattle(). Steps find their nodes by tag under the ring background
 * instead of keeping pointers, so tags and parents have to stay in step. battleState_ decides what
 * still reacts: taps count in the fight state, and the edge watch in update() ends at the last
 * corner.
 */
#include "sumo/SumoBattleScene.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "data/BossBattleInfo.h"
#include "data/HandOver.h"
#include "data/SumoData.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/SpriteFrame.h"
#include "engine/platform/FileUtils.h"
#include "shell/ModalLayer.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/BossBoard.h"
#include "shell/parts/CutIn.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

const char* const kSheets[] = {"sumo1.plist", "sumo2.plist", "sumo3.plist", "sumo4.plist"};
// Numbers passed to text(), so they have to stay in step with the "sumo_battle" set that init()
// loads.
constexpr int kTextEntry = 2;
constexpr int kTextCall = 3;
constexpr int kTextNoBout = 39;
// Counted from the slide-in's callback, not from the popup's creation; the fade of kCasinoFade
// seconds comes on top.
constexpr float kNoBoutStay = 5.0f;
constexpr float kCasinoFade = 2.5f;

}  // namespace

Scene* SumoBattleScene::createScene() { return createSceneWith<SumoBattleScene>(); }

SumoBattleScene* SumoBattleScene::create() { return createNode<SumoBattleScene>(); }

bool SumoBattleScene::init() {
    if (!GameScreen::init()) return false;
    const Rect visible = visibleRect();
    const Vec2 centre(visible.getMidX(), visible.getMidY());

    Sprite* backdrop = PopupParts::pictureSprite("background_large.png");
    backdrop->setPosition(centre);
    addChild(backdrop, 0);
    AudioEngine::getInstance()->stopBackgroundMusic();
    Util::setBackgroundMusic("");

    // The keys are taken in the order they are cleared: race, tickets, wrestler.
    raceNo_ = HandOver::takeRaceNo();
    sheetNum_ = HandOver::takeSheetNum();
    selectedSumoNo_ = HandOver::takeSelectedSumoNo();

    // Kept as a member so that onExit() unloads exactly the list that was loaded here.
    spriteSheets_.assign(std::begin(kSheets), std::end(kSheets));
    Util::loadSpriteFrame(spriteSheets_);
    // Set only after the load, so that onExit() never unloads sheets this screen did not load.
    sheetsLoaded_ = true;
    loadTexts("sumo_battle");

    // A refused bet and a background that cannot be created end the same way. init() still returns
    // true, because the screen has to exist to show the notice and lead the player away. The
    // return comes before the item is spent, so a bout that does not take place costs no item.
    Sprite* ring = readBet() ? Sprite::create(named("sumou%d_bg.png", raceNo_)) : nullptr;
    if (!ring) {
        showNoBout();
        return true;
    }
    ring->setPosition(centre);
    // Must be added before addFront(): ring() finds the background by this tag, and addFront()
    // does nothing without it.
    addChild(ring, kZRing, kTagRing);
    addFront();

    // In this state onTap() ignores taps, while readyBattle() may still go on, since it turns back
    // from the fight state upwards.
    battleState_ = kStateIntro;
    enemyPushCount_ = 0;
    isKumi_ = false;
    isEdge_ = false;
    isLeftHand_ = true;

    // The item chosen at the bet is spent here, once the bout is certain. With three of item 4
    // held, the count becomes 2 and isDoubleOdds_ is set. The stored choice goes back to 0 so that
    // the next bout does not spend another, while useItemNo_ keeps the number for this one.
    useItemNo_ = Util::getCurrentUseItemNo();
    if (useItemNo_ != 0) {
        if (useItemNo_ == 4) isDoubleOdds_ = true;
        Util::setUserItem(useItemNo_, Util::getUserItemNum(useItemNo_) - 1);
        Util::setCurrentUseItemNo(0);
    }

    auto* listener = EventListenerTouchOneByOne::create();
    // Returning true claims the touch; without the claim its end would not be delivered, and the
    // tap is counted on release.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch* touch, Event*) { onTap(touch->getLocation()); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    scheduleUpdate();

    // showIntroCard() finds this overlay by its tag and puts the wrestlers' cards on it; it is
    // removed just before inDohyo().
    if (ModalLayer* overlay = ModalLayer::create()) {
        overlay->setBackgroundOpacity(220);
        overlay->setPosition(Vec2(ring->getContentSize().width / 2, ring->getContentSize().height / 2));
        ring->addChild(overlay, kZOverlay, kTagOverlay);
    }
    // First link of the intro. Counted from the moment the screen runs its actions, the cards come
    // at 2 s, the overlay starts to fade at 5 s, inDohyo() runs at 6.75 s, readyBattle() about
    // 7.75 s and the first cut-in about 9.75 s. A change to one delay moves everything after it.
    runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] { showIntroCard(); }), nullptr));

    if (raceNo_ == kBossRace) addFaceWindows();
    return true;
}

// The bet as handed over, checked against the save and master data before anything is spent:
// a bout that cannot be played is no bout.
bool SumoBattleScene::readBet() {
    // Zero in any of the three means there is no bet. A boss bout needs a ticket count other than
    // zero too, although its price is 0.
    if (selectedSumoNo_ == 0 || raceNo_ == 0 || sheetNum_ == 0) return false;
    // adopt() takes over the reference the lookup returns, so no release() is needed here.
    selectedSumoData_ = RefPtr<SumoData>::adopt(Util::getSumoData(selectedSumoNo_));
    if (!selectedSumoData_) {
        log("sumo data missing!! => %d", selectedSumoNo_);
        return false;
    }
    betPrice_ = betPriceOf(raceNo_);
    if (raceNo_ == kBossRace) {
        auto record = RefPtr<BossBattleInfo>::adopt(Util::getBossBattleInfo());
        if (!record) {
            log("boss battle missing!!");
            return false;
        }
        std::vector<int> unfought;
        // Opponents whose status is 0 are still open. If 17 has another status, the draw is
        // between 16 and 18.
        for (int no : {16, 17, 18})
            if (Util::getBossSumoStatus(no) == 0) unfought.push_back(no);
        if (unfought.empty()) {
            log("boss opponent missing!!");
            return false;
        }
        // Shuffling and taking the first gives each open opponent the same chance. front() needs a
        // list that is not empty, which the check above ensures.
        std::random_device device;
        std::mt19937 twister(device());
        std::shuffle(unfought.begin(), unfought.end(), twister);
        enemySumoNo_ = unfought.front();
    } else {
        // Ordinary races have a fixed opponent: race 2 meets 17, race 3 meets 18, and race 1 or
        // any other number meets 16.
        enemySumoNo_ = raceNo_ == 2 ? 17 : raceNo_ == 3 ? 18 : 16;
    }
    const std::string ring = named("sumou%d_bg.png", raceNo_);
    // Checked here so that a missing background refuses the bet early. init() still tests the
    // sprite, since a file can exist and yet fail to load.
    if (!FileUtils::getInstance()->isFileExist(ring)) {
        log("picture missing => %s", ring.c_str());
        return false;
    }
    return true;
}

// Shows the notice and then leaves for the casino. If the popup cannot be placed, the fade starts
// at once, so the player is never left on an empty screen.
void SumoBattleScene::showNoBout() {
    Popup* popup = Popup::placeOn(this, kZOverlay, kTagOverlay, 1.5f, 1.0f, kTagPanel);
    if (!popup) {
        Screens::fadeTo(Screens::Kind::Casino, kCasinoFade);
        return;
    }
    const Size ps = popup->panelSize();
    Label* line = popup->addLine(text(kTextNoBout), 14, Vec2(ps.width / 2, ps.height / 2));
    // The full panel width makes a long text wrap and gives the centring a width to work in; a
    // height of 0 leaves the number of lines free.
    line->setDimensions(ps.width, 0);
    line->setAlignment(TextHAlignment::CENTER);
    popup->slideIn([this] {
        runAction(Sequence::create(DelayTime::create(kNoBoutStay),
                                   CallFunc::create([] { Screens::fadeTo(Screens::Kind::Casino, kCasinoFade); }),
                                   nullptr));
    });
}

// Puts the boss's window in the top right corner and the player's in the top left, each with a row
// of stars for the wins so far. It reads the boss record again, because readBet() does not keep
// it, and adds nothing without it.
void SumoBattleScene::addFaceWindows() {
    Node* bg = ring();
    auto record = RefPtr<BossBattleInfo>::adopt(Util::getBossBattleInfo());
    if (!bg || !record) return;
    const Size rs = bg->getContentSize();
    // This sprite only serves to measure the window; the windows themselves come from addWindow().
    const Size window = PopupParts::partSprite("wipe_boss_bg.png")->getContentSize();
    const float y = rs.height - window.height / 2 - 10;
    BossBoard::Window boss;
    boss.face = BossBoard::bossFace(record->getBossNo(), BossBoard::kMoodStart);
    boss.centre = Vec2(rs.width - window.width / 2 - 10, y);
    // Gives 12, above the front picture at 10 and below the gauge at 15.
    boss.z = kZFaces - 1;
    boss.faceTag = kTagBossFace;
    BossBoard::addWindow(bg, boss)->setFlippedX(true);
    // Copied after z is set, so only the face, the place and the tag have to change for the
    // player.
    BossBoard::Window player = boss;
    player.face = BossBoard::playerFace(Util::getLevel(), BossBoard::kMoodStart);
    player.centre = Vec2(window.width / 2 + 10, y);
    player.faceTag = kTagPlayerFace;
    BossBoard::addWindow(bg, player)->setFlippedX(true);

    // One set of values is used twice: the rows share their height, 2 points under the windows,
    // and differ in centre, wins and tags. With a count of 2, the tags starting at 10001 and 20001
    // stay clear of each other.
    BossBoard::Stars stars;
    stars.count = 2;
    stars.z = kZStars;
    stars.topY = y - window.height / 2 - 2;
    stars.centreX = player.centre.x;
    stars.wins = record->getPlayerWin();
    stars.firstTag = kTagPlayerStar;
    BossBoard::addStars(bg, stars);
    stars.centreX = boss.centre.x;
    stars.wins = record->getBossWin();
    stars.firstTag = kTagBossStar;
    BossBoard::addStars(bg, stars);
}

void SumoBattleScene::showIntroCard() {
    Node* bg = ring();
    Node* overlay = bg ? bg->getChildByTag(kTagOverlay) : nullptr;
    if (!overlay) return;
    sound("hyoushigi3.mp3");
    const Size os = overlay->getContentSize();
    // Returns the sprite so that the height of a name picture can place the wrestler below it.
    // Opacity starts at 0 so that nothing flashes up before the fade-in.
    auto fadeIn = [overlay](const std::string& name, const Vec2& at) {
        Sprite* sprite = PopupParts::partSprite(name);
        sprite->setPosition(at);
        sprite->setOpacity(0);
        overlay->addChild(sprite, 1);
        sprite->runAction(FadeIn::create(0.75f));
        return sprite;
    };
    // On an overlay of 320 by 480 the names stand at x 80 and 240, y 360. Under a name 40 high the
    // wrestler's centre is at 360 - 20 - 96 = 244.
    const float top = os.height * 0.75f;
    Sprite* name = fadeIn(named("shikona%d.png", selectedSumoNo_), Vec2(os.width * 0.25f, top));
    fadeIn(named("rikisi%d_10.png", selectedSumoNo_),
           Vec2(os.width * 0.25f, top - name->getContentSize().height / 2 - os.height * 0.2f));
    Sprite* enemyName = fadeIn(named("shikona%d.png", enemySumoNo_), Vec2(os.width * 0.75f, top));
    fadeIn(named("rikisi%d_10.png", enemySumoNo_),
           Vec2(os.width * 0.75f, top - enemyName->getContentSize().height / 2 - os.height * 0.2f));

    // The callbacks look the nodes up again instead of capturing them, as they may be gone by
    // then. The second delay equals the fade's length, so the overlay is removed when its
    // background has faded; change the two together.
    runAction(Sequence::create(DelayTime::create(3.0f), CallFunc::create([this] {
                                   Node* bg = ring();
                                   auto* cover = bg ? bg->getChildByTag<ModalLayer*>(kTagOverlay) : nullptr;
                                   if (cover && cover->getBackgroudSprite())
                                       cover->getBackgroudSprite()->runAction(FadeOut::create(1.75f));
                               }),
                               DelayTime::create(1.75f), CallFunc::create([this] {
                                   if (Node* bg = ring()) bg->removeChildByTag(kTagOverlay);
                                   inDohyo();
                               }),
                               nullptr));
}

// Places the wrestlers, the referee and the item icon without looking for earlier ones, so it
// expects a ring that does not hold them yet; otherwise two nodes would share a tag and lookups
// would find just one.
void SumoBattleScene::inDohyo() {
    isKumi_ = false;
    isEdge_ = false;
    Node* bg = ring();
    if (!bg) return;
    const Size rs = bg->getContentSize();

    Sprite* player = PopupParts::partSprite(pose(selectedSumoNo_, 1));
    const Size ps = player->getContentSize();
    // The player's picture measures both sides. With a ring 320 wide and a picture 80 wide, the
    // centres are at 120 and 200, so the two stand edge to edge.
    const float y = rs.height / 2 + ps.height / 10;
    player->setPosition(Vec2(rs.width / 2 - ps.width / 2, y));
    bg->addChild(player, kZPlayer, kTagPlayer);
    Sprite* enemy = PopupParts::partSprite(pose(enemySumoNo_, 1));
    enemy->setPosition(Vec2(rs.width / 2 + ps.width / 2, y));
    bg->addChild(enemy, kZEnemy, kTagEnemy);

    Sprite* gyoji = PopupParts::partSprite(named("gyoji%d_1.png", gyojiNo()));
    gyoji->setPosition(Vec2(rs.width / 2, y + ps.height / 2 + gyoji->getContentSize().height / 2));
    bg->addChild(gyoji, kZGyoji, kTagGyoji);

    // The item is already spent, but useItemNo_ still names it. In a boss bout the face windows
    // fill the top corners, so the icon goes to the left and one icon height lower.
    if (useItemNo_ != 0) {
        Sprite* icon = PopupParts::partSprite(named("icon_item%02d.png", useItemNo_));
        const Size is = icon->getContentSize();
        if (raceNo_ == kBossRace)
            icon->setPosition(Vec2(is.width / 2, rs.height - 3 * is.height));
        else
            icon->setPosition(Vec2(rs.width - is.width / 2, rs.height - 2 * is.height));
        bg->addChild(icon, kZItemIcon, kTagItemIcon);
        icon->runAction(RepeatForever::create(
            Sequence::create(JumpBy::create(2.0f, Vec2::ZERO, 10, 5), DelayTime::create(1.0f), nullptr)));
    }

    jikkyo(text(kTextEntry));
    scheduleOnce([this](float elapsed) { readyBattle(elapsed); }, 1.0f, "readyBattle");
}

void SumoBattleScene::readyBattle(float) {
    // Keeps a late timer from starting a second chain once the fight is on. The unschedule below
    // uses the same key as inDohyo(), so a direct call also cancels a pending timer.
    if (battleState_ >= kStateFight) return;
    unschedule("readyBattle");
    showGyojiFukidashi(text(kTextCall));
    Node* bg = ring();
    if (!bg) return;
    if (Node* board = bg->getChildByTag(kTagJikkyo)) board->setVisible(false);
    const Vec2 middle(bg->getContentSize().width / 2, bg->getContentSize().height / 2);
    runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this, middle] {
                                   // The second cut-in is described first because the first one's
                                   // ending captures it. The capture is a copy, since this
                                   // callback has long returned when the first cut-in ends.
                                   CutIn::Spec second;
                                   second.picture = "sumou_cutin2.png";
                                   second.at = middle;
                                   second.z = kZCutIn;
                                   second.sound = "drum-japanese2.mp3";
                                   second.soundAt = CutIn::SoundAt::Settled;
                                   second.hold = 1.5f;
                                   second.removes = true;
                                   second.then = [this] {
                                       if (ring()) startBattle();
                                   };
                                   CutIn::Spec first;
                                   first.picture = "sumou_cutin1.png";
                                   first.at = middle;
                                   first.z = kZCutIn;
                                   first.hold = 1.0f;
                                   first.removes = true;
                                   first.then = [this, second] { CutIn::play(ring(), second); };
                                   CutIn::play(ring(), first);
                               }),
                               nullptr));
}

// Runs from init() on, but does nothing until inDohyo() has placed both wrestlers. With the front
// picture centred at 160 and 320 wide, and wrestlers 80 wide, the player is at the edge at x 40 or
// less and the opponent at 280 or more. The player is tested first, so if both are there it counts
// as a pinch.
void SumoBattleScene::update(float) {
    if (battleState_ >= kStateLastCorner) return;
    Node* bg = ring();
    Node* player = bg ? bg->getChildByTag(kTagPlayer) : nullptr;
    Node* enemy = bg ? bg->getChildByTag(kTagEnemy) : nullptr;
    Node* front = bg ? bg->getChildByTag(kTagFront) : nullptr;
    if (!player || !enemy || !front) return;
    const float left = front->getPositionX() - front->getContentSize().width / 2;
    const float right = front->getPositionX() + front->getContentSize().width / 2;
    if (player->getPositionX() <= left + player->getContentSize().width / 2) {
        isEdge_ = true;
        // Stops the watch before the pinch or chance begins, or the next frame would start it
        // again. Whoever resumes pushing has to schedule it anew.
        unscheduleUpdate();
        showPinchOrChance(false);
    } else if (enemy->getPositionX() >= right - enemy->getContentSize().width / 2) {
        isEdge_ = true;
        unscheduleUpdate();
        showPinchOrChance(true);
    }
}

void SumoBattleScene::onTap(const Vec2& worldPoint) {
    Node* bg = ring();
    if (!bg || !Util::isTutorialDone(40) || battleState_ != kStateFight) return;
    playerPush();
    // The hand is a child of the ring, so the touch point has to be in the ring's coordinates. For
    // a tap at (100, 200) and a hand of 60 by 80, the left hand's centre is (70, 240) and the
    // right hand's (130, 240).
    const Vec2 at = bg->convertToNodeSpace(worldPoint);
    Sprite* hand = PopupParts::partSprite("sumou_hand.png");
    const Size hs = hand->getContentSize();
    if (isLeftHand_) {
        hand->setFlippedX(true);
        hand->setPosition(Vec2(at.x - hs.width / 2, at.y + hs.height / 2));
    } else {
        hand->setPosition(Vec2(at.x + hs.width / 2, at.y + hs.height / 2));
    }
    isLeftHand_ = !isLeftHand_;
    // Hands share one tag, so the old one goes before the new one is added. Fast taps thus replace
    // the hand instead of piling up sprites.
    if (Node* previous = bg->getChildByTag(kTagHand)) {
        previous->stopAllActions();
        previous->removeFromParent();
    }
    hand->setOpacity(150);
    hand->setScale(0.1f);
    bg->addChild(hand, kZHand, kTagHand);
    // Without a further tap the hand removes itself after 2.3 seconds.
    hand->runAction(Sequence::create(ScaleTo::create(0.1f, 1.25f), ScaleTo::create(0.1f, 0.75f),
                                     ScaleTo::create(0.1f, 1.0f), DelayTime::create(2.0f), RemoveSelf::create(),
                                     nullptr));
}

void SumoBattleScene::onExit() {
    if (sheetsLoaded_) {
        Util::unloadSpriteFrame(spriteSheets_);
        // Cleared so that a second exit does not unload the sheets twice.
        sheetsLoaded_ = false;
    }
    GameScreen::onExit();
}

// Null when init() ended with the no-bout notice, so callers check it.
Node* SumoBattleScene::ring() const { return getChildByTag(kTagRing); }

// Takes kTagPlayer or kTagEnemy. A null result may go straight into loopPoses(), which accepts it.
Sprite* SumoBattleScene::wrestler(int tag) const {
    Node* bg = ring();
    return bg ? bg->getChildByTag<Sprite*>(tag) : nullptr;
}

std::string SumoBattleScene::pose(int sumoNo, int pose) {
    return named("rikisi%d_%d.png", sumoNo, pose);
}

// The format may use one or two integers; printf ignores b when there is no place for it. A name
// longer than 63 characters is cut off. For example, "rikisi%d_%d.png" with 16 and 1 gives
// rikisi16_1.png.
std::string SumoBattleScene::named(const char* format, int a, int b) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// Leaves the sprite as it is unless both frames are in the cache. It does not stop a loop already
// running, so a caller that changes poses has to stop the old one first.
void SumoBattleScene::loopPoses(Sprite* sprite, int sumoNo, int first, int second, float seconds) {
    if (!sprite) return;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    SpriteFrame* a = cache->getSpriteFrameByName(pose(sumoNo, first));
    SpriteFrame* b = cache->getSpriteFrameByName(pose(sumoNo, second));
    if (!a || !b) return;
    sprite->setSpriteFrame(a);
    sprite->runAction(RepeatForever::create(Animate::create(Animation::createWithSpriteFrames({a, b}, seconds))));
}

// The boss race is number 4 but uses the referee pictures of race 3.
int SumoBattleScene::gyojiNo() const { return raceNo_ == kBossRace ? 3 : raceNo_; }

void SumoBattleScene::addFront() {
    Node* bg = ring();
    if (!bg) return;
    Sprite* front = Sprite::create(named("sumou%d_front.png", raceNo_));
    // Without the picture a sprite is still added under the tag, because update() measures the
    // ring's edges from it and does nothing when it is missing.
    if (!front) {
        log("picture missing => %s", named("sumou%d_front.png", raceNo_).c_str());
        front = PopupParts::partSprite("");
    }
    front->setPosition(Vec2(bg->getContentSize().width / 2, bg->getContentSize().height / 2));
    bg->addChild(front, kZFront, kTagFront);
}

void SumoBattleScene::addTutorial(const std::string& key) {
    TutorialSlide::showAfter(1.0f, ring(), key, kZOverlay, kTagTutorial);
}

void SumoBattleScene::sound(const char* file, bool loop) {
    if (Util::isSE()) AudioEngine::getInstance()->playEffect(file, loop);
}

// A price per ticket: five tickets in race 3 are worth 50000. The money itself is taken earlier by
// SumoScene::enterBout() at its own sheetPrice, so the two have to agree.
int SumoBattleScene::betPriceOf(int raceNo) {
    switch (raceNo) {
        case 2: return 1000;
        case 3: return 10000;
        case kBossRace: return 0;
        default: return 100;
    }
}
