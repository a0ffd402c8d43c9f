#pragma once
// The story player and the story album on the home fixture (real app.db, the shared sheets, the
// Java side recorded), with the story rows and pictures of the test data set.
#include <string>

#include "boot/TitleScene.h"
#include "casino/ChouhanScene.h"
#include "engine/platform/JniHelper.h"
#include "home/HomeTest.h"
#include "kabu/KabuScene.h"
#include "shell/LabelRPG.h"
#include "story/AlbumScene.h"
#include "story/StoryScene.h"
#include "sumo/SumoBattleScene.h"
#include "sumo/SumoScene.h"

class StoryTest : public HomeTest {
protected:
    StoryScene* openStory(int type) {
        setKey("story_type", type);
        runScene(StoryScene::createScene());
        return screenOf<StoryScene>();
    }
    // A home room as the only scene, for a replay to be pushed over.
    void roomBelow() {
        if (engine::Director::getInstance()->getSceneStackSize() == 0) {
            openRoom();
            return;
        }
        engine::Director::getInstance()->replaceScene(RoomScene::createScene());
        step(0);
    }
    // An album replay of level n (0: no "level" written) pushed over the running scene.
    StoryScene* pushReplay(int level) {
        if (level) setKey("level", level);
        setKey("story_type", 11);
        engine::Director::getInstance()->pushScene(StoryScene::createScene());
        step();
        return screenOf<StoryScene>();
    }
    // A tap where only the story listens (above the message box, beside the scene picture).
    void tapStory() { tap(engine::Vec2(20, 540)); }

    static engine::TransitionFade* fadeNow() {
        return dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
    }
    // Taps every 0.25 s until a fade runs, at most `seconds` of game time; null when none came.
    engine::TransitionFade* playToFade(double seconds = 20.0) {
        for (int i = 0; i <= static_cast<int>(seconds * 60); ++i) {
            if (auto* fade = fadeNow()) return fade;
            if (i % 15 == 0) tapStory();
            step();
        }
        return fadeNow();
    }
    // Steps until a fade runs, without tapping.
    engine::TransitionFade* waitForFade(double seconds) {
        for (int i = 0; i <= static_cast<int>(seconds * 60); ++i) {
            if (auto* fade = fadeNow()) return fade;
            step();
        }
        return nullptr;
    }

    static std::string screenName(engine::Scene* scene) {
        if (!scene || scene->getChildren().empty()) return "<none>";
        engine::Node* layer = scene->getChildren()[0];
        if (dynamic_cast<RoomScene*>(layer)) return "RoomScene";
        if (dynamic_cast<TitleScene*>(layer)) return "TitleScene";
        if (dynamic_cast<StoryScene*>(layer)) return "StoryScene";
        if (dynamic_cast<SumoBattleScene*>(layer)) return "SumoBattleScene";
        if (dynamic_cast<SumoScene*>(layer)) return "SumoScene";
        if (dynamic_cast<ChouhanScene*>(layer)) return "ChouhanScene";
        if (dynamic_cast<KabuScene*>(layer)) return "KabuScene";
        if (dynamic_cast<AlbumScene*>(layer)) return "AlbumScene";
        return "other";
    }

    size_t commands(const std::string& title, const std::string& message = "") const {
        size_t n = 0;
        for (const auto& r : engine::recordedMessageBoxes())
            n += r.title == title && (message.empty() || r.message == message) ? 1 : 0;
        return n;
    }
    // The music files started, in order.
    static std::vector<std::string> musicPlayed() {
        std::vector<std::string> out;
        for (const auto& c : engine::AudioEngine::getInstance()->callsOf("playMusic")) out.push_back(c.file);
        return out;
    }

    static engine::Node* stage(StoryScene* s) { return child(s, StoryScene::kTagBackground); }
    static engine::Node* box(StoryScene* s) { return child(stage(s), StoryScene::kTagMessageBox); }
    static engine::Node* scenePicture(StoryScene* s) { return child(stage(s), StoryScene::kTagScenePicture); }
    static std::string picture(engine::Node* n) {
        auto* sprite = dynamic_cast<engine::Sprite*>(n);
        return sprite ? sprite->getImageName() : "<none>";
    }
    // The message shown so far, "<none>" without one.
    static std::string message(StoryScene* s) { return labelText(box(s), StoryScene::kTagText); }
    static LabelRPG* typing(StoryScene* s) { return dynamic_cast<LabelRPG*>(child(box(s), StoryScene::kTagText)); }
    static engine::MenuItem* skipButton(StoryScene* s) {
        engine::Node* menu = child(stage(s), StoryScene::kTagSkipMenu);
        return menu && !menu->getChildren().empty() ? dynamic_cast<engine::MenuItem*>(menu->getChildren()[0]) : nullptr;
    }
};
