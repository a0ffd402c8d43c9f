#pragma once
// The episode event, the event-history album and the extras screen on the home fixture (real
// app.db with a player row, the room's sheets, the Java side recorded), with the screens' own
// sheet and an episode set of the test's own in the asset update's data.db.
#include <string>
#include <vector>

#include "data/EventData.h"
#include "engine/node/Menu.h"
#include "home/HomeTest.h"
#include "shell/ItemSelectLayer.h"
#include "shell/LabelRPG.h"
#include "story/EpisodeEventScene.h"

class EventsTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("events.plist"));
        Util::setMoney(10000);
        Util::setUserDefaultInt("tutorial54", 1);
    }

    struct ResultLine {
        int select;
        bool change;
        std::string message;
    };
    struct Episode {
        int level, no;
        int status1, status2, status3;
        std::vector<std::string> lines;  // the first one with the picture "ep_face.png"
        std::vector<ResultLine> results;
        std::string name = "episode";
    };
    // Replaces the three episode tables of the master data.
    void setEpisodes(const std::vector<Episode>& episodes) {
        std::string sql = "DELETE FROM event_data; DELETE FROM episode_data; DELETE FROM result_data;";
        for (const Episode& e : episodes) {
            const std::string key = std::to_string(e.level) + ", " + std::to_string(e.no) + ", ";
            sql += "INSERT INTO event_data VALUES(" + key + "'" + e.name + "', 'choice1', 'choice2', 'choice3', " +
                   "'r1', 'r2', 'r3', " + std::to_string(e.status1) + ", " + std::to_string(e.status2) + ", " +
                   std::to_string(e.status3) + ");";
            for (size_t i = 0; i < e.lines.size(); ++i)
                sql += "INSERT INTO episode_data VALUES(" + key + "'" + e.name + "', " + std::to_string(i + 1) +
                       ", '" + (i == 0 ? "ep_face.png" : "0") + "', '" + e.lines[i] + "');";
            int no = 0;
            for (const ResultLine& r : e.results)
                sql += "INSERT INTO result_data VALUES(" + key + std::to_string(r.select) + ", '" + e.name + "', " +
                       std::to_string(++no) + ", " + (r.change ? "1" : "0") + ", '0', '" + r.message + "');";
        }
        execOn(writablePath() + "assets/data.db", sql);
    }
    // One episode at the player's level with two lines; choice 1 has a picture change before its
    // second line, choice 2 one line, choice 3 none.
    Episode standardEpisode(int s1 = 1, int s2 = 0, int s3 = -3) const {
        return {Util::getLevel(), 1, s1, s2, s3, {"the first line types slowly", "line two"},
                {{1, true, "after the change"}, {1, false, "last of one"}, {2, false, "only of two"}}};
    }

    // The episode pending at the player's level, and the screen opened on it.
    EpisodeEventScene* openEvent(int episodeNo = 1) {
        Util::setCurrentEpisodeNo(Util::getLevel(), episodeNo);
        show(EpisodeEventScene::createScene());
        return screenOf<EpisodeEventScene>();
    }
    // The scene on stage: run, or in place of the one running.
    void show(engine::Scene* scene) {
        if (engine::Director::getInstance()->getRunningScene()) {
            engine::Director::getInstance()->replaceScene(scene);
            step(0);
        } else {
            runScene(scene);
        }
    }

    static engine::Node* bg(EpisodeEventScene* s) { return child(s, EpisodeEventScene::kTagBackground); }
    static engine::Node* window(EpisodeEventScene* s) { return child(bg(s), EpisodeEventScene::kTagWindow); }
    static LabelRPG* lineLabel(EpisodeEventScene* s) {
        return dynamic_cast<LabelRPG*>(child(window(s), EpisodeEventScene::kTagLineLabel));
    }
    static std::string lineText(EpisodeEventScene* s) {
        LabelRPG* label = lineLabel(s);
        if (!label) return "<none>";
        label->showAllMessage();
        return label->getString();
    }
    static engine::Node* choices(EpisodeEventScene* s) { return child(bg(s), EpisodeEventScene::kTagChoices); }
    static engine::MenuItemSprite* choice(EpisodeEventScene* s, int no) {
        return dynamic_cast<engine::MenuItemSprite*>(child(choices(s), no));
    }
    // The item pickers on the background that are shown.
    static size_t visiblePickers(EpisodeEventScene* s) {
        size_t n = 0;
        for (engine::Node* c : bg(s)->getChildren())
            if (dynamic_cast<ItemSelectLayer*>(c) && c->isVisible()) ++n;
        return n;
    }

    // A tap that reaches only the screen's own listener (the lower left corner).
    void tapScreen() { tap(engine::Vec2(10, 10)); }
    // Taps through the lines (0.6 s apart) until the state leaves `state`, at most `taps` times.
    void tapThrough(EpisodeEventScene* s, int state, int taps = 20) {
        for (int i = 0; i < taps && s->getState() == state; ++i) {
            tapScreen();
            advance(0.625);
        }
    }
    // From the opening to the choices on screen.
    void toChoices(EpisodeEventScene* s) {
        advance(3.25);
        tapThrough(s, EpisodeEventScene::kStateLines);
        advance(0.5);
        ASSERT_NE(choices(s), nullptr);
    }
    // A choice tapped, then the result lines (picture changes waited out) up to the money line.
    void answer(EpisodeEventScene* s, int no) {
        ASSERT_NE(choice(s, no), nullptr);
        tap(choice(s, no));
        advance(1.5);
        for (int i = 0; i < 20 && s->getState() == EpisodeEventScene::kStateResults; ++i) {
            for (int k = 0; k < 600 && s->isLineLocked(); ++k) step();
            tapScreen();
            step();
        }
    }
};
