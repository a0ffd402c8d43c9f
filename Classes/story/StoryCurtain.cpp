/*
 * Stages the way into a boss battle. makuOpen parts two curtain halves and, after a pause, gives
 * the story back its music, taps, box and picture. showVSScene clears the scene, slides both
 * opponents in and passes the VS logo to CutIn, whose last callback runs openBossGame. That
 * replaces the scene with the game for the battle record. The steps are chained through actions
 * and callbacks on the scene's nodes, so removing a node also ends the steps that hang on it.
 */
#include "story/StoryScene.h"

#include "data/HandOver.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/ParticleSystem.h"
#include "engine/node/Sprite.h"
#include "shell/Screens.h"
#include "shell/parts/CutIn.h"
#include "shell/parts/ParticleBurst.h"
#include "story/StoryStage.h"

using namespace engine;
using namespace StoryStage;

namespace {

void playEffect(const char* file) {
    if (Util::isSE()) AudioEngine::getInstance()->playEffect(file);
}

}  // namespace

// The stage curtain of the boss mail and the battle start: closed at creation, open at 1.75 s,
// the story's taps, picture, box and music 3.0 s later.
void StoryScene::makuOpen() {
    // Taps stay locked through the opening and the pause after it, about 4.75 s in all, until the
    // callback below clears tapLock_.
    lockTaps();
    const Rect area = visibleRect();
    const float middle = area.getMidX();
    Sprite* left = pictureOr("maku.png", Size(area.size.width / 2, area.size.height));
    Sprite* right = pictureOr("maku.png", Size(area.size.width / 2, area.size.height));
    const float w = left->getContentSize().width;
    // The halves meet at the middle: with an area 640 wide from x 0 and halves of 320, their
    // centres are 160 and 480. The left one ends at -160, just outside the edge.
    left->setPosition(Vec2(middle - w / 2, area.getMidY()));
    right->setPosition(Vec2(middle + w / 2, area.getMidY()));
    addChild(left, kZCurtain, kTagCurtainLeft);
    addChild(right, kZCurtain, kTagCurtainRight);
    left->runAction(Sequence::create(DelayTime::create(1.0f),
                                     MoveTo::create(0.75f, Vec2(area.getMinX() - w / 2, area.getMidY())),
                                     RemoveSelf::create(), nullptr));
    right->runAction(Sequence::create(
        DelayTime::create(1.0f), MoveTo::create(0.75f, Vec2(area.getMaxX() + w / 2, area.getMidY())),
        CallFunc::create([this] {
            // Remembers the current count so the delayed callback can tell whether endings_ has
            // changed during the 3 seconds.
            const unsigned ending = endings_;
            // Scheduled on the scene, not added to the curtain's sequence, because the curtain
            // removes itself right after this call.
            scheduleOnce(
                [this, ending](float) {
                    // If the count has moved on or the story has ended, the callback does nothing,
                    // so it can't change the music or release a tap lock that now belongs to a
                    // later step.
                    if (ending != endings_ || ended_) return;
                    Util::setBackgroundMusic("zolvat.mp3");
                    // Released before the background check, so taps come back even when there is
                    // no background to show things on.
                    tapLock_ = false;
                    if (!background_) return;
                    if (Node* box = background_->getChildByTag(kTagMessageBox)) box->setVisible(true);
                    if (Node* picture = background_->getChildByTag(kTagScenePicture)) picture->setVisible(true);
                },
                3.0f, "curtainOpened");
        }),
        RemoveSelf::create(), nullptr));
}

// The VS cut-in: the boss and the father slide in, the VS logo zooms, then the boss game opens.
void StoryScene::showVSScene() {
    // Stops pending timers first, among them the curtain's 3 second callback, which would
    // otherwise start the story music during the cut-in.
    unscheduleAllCallbacks();
    removeAllChildren();
    // Both pointers refer to nodes that have just been removed, so they must not outlive them. The
    // cut-in's own background is kept in a local variable and background_ stays null.
    background_ = nullptr;
    text_ = nullptr;
    clearRows();
    Util::setBackgroundMusic("");

    const Boss boss = readBoss();
    const Rect area = visibleRect();
    Sprite* bg = pictureOr("boss_cutin_bg.png", area.size);
    bg->setPosition(Vec2(area.getMidX(), area.getMidY()));
    addChild(bg, kZBackground, kTagBackground);
    const Size size = bg->getContentSize();

    Sprite* bossPicture = pictureOr(withNumber("boss_cutin_boss%d.png", boss.no), Size(0, 0));
    const float bw = bossPicture->getContentSize().width;
    // Starts beyond the left edge and ends flush with it: a picture 300 wide moves its centre from
    // -300 to 150.
    bossPicture->setPosition(Vec2(-bw, size.height / 2));
    bg->addChild(bossPicture, 2, kTagVsBoss);
    bossPicture->runAction(Sequence::create(DelayTime::create(0.75f),
                                            MoveTo::create(0.75f, Vec2(bw / 2, size.height / 2)), nullptr));

    Sprite* father = pictureOr(withNumber("boss_cutin_level%d_oyaji.png", Util::getLevel()), Size(0, 0));
    const float fw = father->getContentSize().width;
    // The mirror image on the right: with a background 640 wide and a picture of 200, the centre
    // moves from 840 to 540.
    father->setPosition(Vec2(size.width + fw, size.height / 2));
    bg->addChild(father, 2, kTagVsFather);

    if (ParticleSystem* effect = ParticleBurst::play(bg, "vs_effect1.plist", Vec2::ZERO, 1, kTagVsEffect))
        effect->setPosition(Vec2(size.width / 2, effect->getContentSize().height / 2));

    // The father's sequence carries the rest of the show. Both slides take the same time, so the
    // boss has also arrived when the callback runs at 1.5 s.
    father->runAction(Sequence::create(
        DelayTime::create(0.75f), MoveTo::create(0.75f, Vec2(size.width - fw / 2, size.height / 2)),
        CallFunc::create([this, bg, size] {
            playEffect("drum-japanese2.mp3");
            CutIn::Spec logo;
            logo.picture = "boss_cutin_vs.png";
            logo.at = Vec2(size.width / 2, size.height / 2);
            logo.z = 3;
            logo.tag = kTagVsLogo;
            logo.startScale = 0.1f;
            logo.delay = 0.75f;
            logo.steps = {{1.25f, 0.1f}, {0.75f, 0.1f}, {1.0f, 0.1f}};
            logo.hiddenUntilZoom = true;
            logo.sound = "bj_cut_in.mp3";
            logo.soundAt = CutIn::SoundAt::Zoom;
            logo.hold = 2.0f;
            logo.onZoom = [bg, size](Sprite*) {
                ParticleBurst::play(bg, "vs_effect2.plist", Vec2(size.width / 2, size.height / 2), 4, kTagVsLogoEffect);
            };
            // The game opens from the cut-in's closing callback, so the scene isn't replaced while
            // the logo is still playing.
            logo.then = [this] { openBossGame(); };
            CutIn::play(bg, logo);
        }),
        nullptr));
}

// The game of the record's battle kind; the room without a record or with a kind of no game.
void StoryScene::openBossGame() {
    const Boss boss = readBoss();
    Scene* next = nullptr;
    // A missing record counts as kind 0 and goes to the room without a log line; an existing
    // record of unknown kind is logged first.
    switch (boss.exists ? boss.kind : 0) {
        case 1: {
            const int sumoNo = Util::getBossSumoBattleSelectSumoNo();
            // 0 means no wrestler has been selected, so the Sumo screen opens instead of the
            // battle.
            if (sumoNo == 0) {
                next = Screens::create(Screens::Kind::Sumo);
                break;
            }
            // The bet is handed over before the battle screen is created, so it is already there
            // when that screen is built.
            HandOver::setSumoBet(sumoNo, 4, 1);
            next = Screens::create(Screens::Kind::SumoBattle);
            break;
        }
        case 2: next = Screens::create(Screens::Kind::Chouhan); break;
        case 3: next = Screens::create(Screens::Kind::Kabu); break;
        default:
            if (boss.exists) engine::log("battle kind => %d", boss.kind);
            next = Screens::create(Screens::Kind::Room);
            break;
    }
    // Every branch above sets next, so the scene change is made in this one place.
    replaceWith(0.5f, next);
}
