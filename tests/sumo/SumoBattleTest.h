#pragma once
// The sumo bout on the home suite's engine (a real app.db with a player row at level 3 and 50,000
// in money, the test data.db as the asset update's copy, the Java side answered by the recording
// back end), with the early tutorial done (no tutorial window, the opponent pushes).
// Wrestlers of the test data: 1, 3 and 5 (race 1, levels 1, 3, 5), 6 and 10 (race 2, levels 9
// and 10), 11 and 15 (race 3, levels 11 and 15); the ring's front is 280 points wide on a
// 320-point ring, the wrestlers 60 points wide.
#include <string>
#include <vector>

#include "home/HomeTest.h"
#include "data/AppPlatform.h"
#include "data/BossBattleInfo.h"
#include "data/HandOver.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "engine/node/Transition.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/MessageBox.h"
#include "sumo/SumoBattleScene.h"

class SumoBattleTest : public HomeTest {
protected:
    using Bout = SumoBattleScene;

    void SetUp() override {
        HomeTest::SetUp();
        for (const char* t : {"tutorial2", "tutorial3", "tutorial4", "tutorial5", "tutorial6", "tutorial7",
                              "tutorial31", "tutorial40", "tutorial41"})
            Util::setUserDefaultInt(t, 1);
        // Not the first loss of the game: no share offer unless a test asks for one.
        Util::setSumoPlayCount(1);
    }

    // A bout already running leaves first: its sheets go when it leaves, after the next screen
    // has loaded them.
    Bout* openBout(int sumoNo, int race, int sheets, int item = 0) {
        leaveBout();
        HandOver::setSumoBet(sumoNo, race, sheets);
        Util::setCurrentUseItemNo(item);
        openScreen(Bout::createScene());
        return bout();
    }
    // A sumo boss battle under way (boss 2), with the series' wins so far.
    static void armBoss(int playerWins = 0, int bossWins = 0) {
        auto* info = new BossBattleInfo();
        info->setBossNo(2);
        info->setStatus(4);
        info->setBattleKind(1);
        info->setPlayerWin(playerWins);
        info->setBossWin(bossWins);
        Util::setBossBattleInfo(info);
        info->release();
    }
    static std::string bossRecord() {
        BossBattleInfo* info = Util::getBossBattleInfo();
        if (!info) return "none";
        std::string s = std::to_string(info->getStatus()) + " " + std::to_string(info->getPlayerWin()) + ":" +
                        std::to_string(info->getBossWin());
        info->release();
        return s;
    }

    void leaveBout() {
        if (!bout()) return;
        runPlainScreen();
        step();
    }
    Bout* bout() const {
        engine::Node* r = root();
        if (!r || r->getChildren().empty()) return nullptr;
        return dynamic_cast<Bout*>(r->getChildren()[0]);
    }
    engine::Node* ringOf(Bout* b) const { return b ? b->ring() : nullptr; }
    engine::Node* onRing(Bout* b, int tag) const {
        engine::Node* r = ringOf(b);
        return r ? r->getChildByTag(tag) : nullptr;
    }
    float playerX(Bout* b) const { return onRing(b, Bout::kTagPlayer)->getPositionX(); }
    float enemyX(Bout* b) const { return onRing(b, Bout::kTagEnemy)->getPositionX(); }

    // From the set-up into the fight (a frame past the 13.25 s of the intro).
    void toFight() { advance(Bout::kFightStarts + 0.05); }
    // A tap on the ring below the wrestlers.
    void tapRing() { tap(engine::Vec2(160, 150)); }
    // Taps every 1/8 s until the bout leaves the fight (at most `seconds`).
    void pushUntilCutIn(double seconds = 30) {
        for (int i = 0; i < static_cast<int>(seconds * 8) && bout() && bout()->getBattleState() == Bout::kStateFight;
             ++i) {
            tapRing();
            advance(0.125);
        }
    }
    // From the pinch-or-chance cut-in to the gauge (2.5 s).
    void toGauge() { advance(2.55); }
    // Presses the gauge's stop button.
    void pressStop(Bout* b) {
        engine::Node* menu = onRing(b, Bout::kTagStopMenu);
        ASSERT_NE(menu, nullptr);
        tapItemTagged(menu, Bout::kTagStopButton);
    }
    // Moves the running cursor to x (ring coordinates) before a press.
    void cursorTo(Bout* b, float x) { onRing(b, Bout::kTagCursor)->setPositionX(x); }
    // From the stop press to the decision (0.25 + 1 + 0.25 + 0.5 s).
    void toDecision() { advance(2.05); }
    // From the decision to the result or the offer (3.75 s).
    void toResult() { advance(3.8); }

    // A bout at its gauge (chance or pinch, at the ring's edge or by the 7-second test), grappling
    // when asked, decided with code and the draws given.
    Bout* decide(int wrestler, int race, int code, bool chance, bool edge, bool kumi, std::vector<int> draws) {
        Bout* b = openBout(wrestler, race, 1);
        toFight();
        if (edge) {
            if (chance)
                onRing(b, Bout::kTagEnemy)->setPositionX(270);
            else
                onRing(b, Bout::kTagPlayer)->setPositionX(50);
            step();
        } else {
            b->showPinchOrChance(chance);
        }
        b->unschedule("gyojiTimer");
        scriptRand({1});
        toGauge();
        if (kumi) b->setKumi();
        scriptRand(std::move(draws));
        b->showGoal(code, chance);
        return b;
    }

    static engine::TransitionFade* fadeNow() {
        return dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
    }
    engine::TransitionFade* waitForFade(double seconds) {
        for (int i = 0; i <= static_cast<int>(seconds * 60); ++i) {
            if (auto* fade = fadeNow()) return fade;
            step();
        }
        return nullptr;
    }
    static std::string layerName(engine::Scene* scene) {
        if (!scene || scene->getChildren().empty()) return "<none>";
        std::string name = scene->getChildren()[0]->getDescription();
        return name;
    }
    static std::string picture(engine::Node* n) {
        auto* sprite = dynamic_cast<engine::Sprite*>(n);
        return sprite ? sprite->getImageName() : "<none>";
    }
    // The sheet frame a sprite shows, "<none>" without one.
    static std::string frameOf(engine::Node* n) {
        auto* sprite = dynamic_cast<engine::Sprite*>(n);
        return sprite && sprite->getSpriteFrame() ? sprite->getSpriteFrame()->getName() : "<none>";
    }
    static size_t loopingEffects() { return engine::AudioEngine::getInstance()->getLoopingEffects().size(); }
};
