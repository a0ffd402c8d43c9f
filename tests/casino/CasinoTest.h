#pragma once
// The casino menu and the cho-han table on the home fixture (a real app.db, the loopback server,
// the recording Java side, a fixed day): the casino sheet loaded as the loading screen does, the
// tutorial steps of the menu and the table seen, and a draw source that answers the dice (and
// item 203's thirds) from a queue and every other draw (hops, talk) with its lowest value.
#include <deque>
#include <string>
#include <vector>

#include "casino/CasinoScene.h"
#include "casino/ChouhanScene.h"
#include "data/RandSource.h"
#include "engine/ads/NativeMovieAd.h"
#include "home/HomeTest.h"
#include "shell/ItemSelectLayer.h"
#include "shell/MessageLayer.h"
#include "shell/parts/GameExit.h"

class CasinoTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("parts4.plist"));
        for (const char* t : {"tutorial2", "tutorial8", "tutorial9", "tutorial10", "tutorial42", "tutorial49",
                              "tutorial51"})
            Util::setUserDefaultInt(t, 1);
        RandSource::set([this](int min, int max) {
            const bool dice = min == 1 && (max == 6 || max == 3);
            if (!dice || dice_.empty()) return min;
            const int value = dice_.front();
            dice_.pop_front();
            EXPECT_TRUE(value >= min && value <= max) << value << " outside " << min << ".." << max;
            return value;
        });
        AdKit::NativeMovieAd::clearCalls();
        clearLogs();
    }

    // The next R(1, 6) and R(1, 3) draws, in order.
    void dice(std::vector<int> values) { dice_.assign(values.begin(), values.end()); }
    size_t diceLeft() const { return dice_.size(); }

    static size_t kitCalls(const char* op) { return AdKit::NativeMovieAd::callsOf(op).size(); }
    // Commands sent to the Java side with this title.
    static size_t commands(const std::string& title) {
        size_t n = 0;
        for (const auto& r : engine::recordedMessageBoxes()) n += r.title == title ? 1 : 0;
        return n;
    }

    CasinoScene* openCasino() {
        runScene(CasinoScene::createScene());
        return screenOf<CasinoScene>();
    }

    std::deque<int> dice_;
};

class ChouhanTest : public CasinoTest {
protected:
    void SetUp() override {
        CasinoTest::SetUp();
        // The master records of the table's other two items (the test data set has 201).
        execOn(writablePath() + "assets/data.db",
               "INSERT INTO item_data VALUES(202, 'かくし', '片方を隠す');"
               "INSERT INTO item_data VALUES(203, 'ぞろ', 'ゾロ目が出やすい');");
    }

    ChouhanScene* openTable() {
        runScene(ChouhanScene::createScene());
        return table();
    }
    ChouhanScene* table() const { return screenOf<ChouhanScene>(); }
    engine::Node* bg() const { return table() ? table()->table() : nullptr; }
    engine::Node* popupPanel() const { return child(child(bg(), ChouhanScene::kTagPopup), ChouhanScene::kTagPanel); }
    std::string message() const { return labelText(popupPanel(), ChouhanScene::kTagMessage); }
    std::string chouhanText(int id) const { return Util::getText("chouhan")[id]; }

    // The fever's state, set directly where a test needs a fever without its video.
    static void setFever(ChouhanScene* s, int games, int owed) {
        s->m_fever_count = games;
        s->m_fever_atari_count = owed;
    }
    static int feverCount(ChouhanScene* s) { return s->m_fever_count; }
    static void setItem(ChouhanScene* s, int item) {
        s->m_current_use_item = item;
        s->m_item_use_count = 10;
    }

    // Taps floor n of the floor choice and waits through the fade until the table is built.
    void enter(int floor) {
        tapItemTagged(child(bg(), ChouhanScene::kTagFloorMenu + floor), ChouhanScene::kTagFloorItem);
        advance(0.3 + 0.75 + 0.1);
    }
    // Up or down on a digit of the bet popup.
    void press(int tagBase, int digit) { tap(child(popupPanel(), tagBase + digit)->getChildren().front()); }
    void tapBet(int tag) { tap(findTagged(child(popupPanel(), ChouhanScene::kTagBetMenu), tag)); }
    // OK on the bet popup with the digits as they stand, then the slide-out.
    void ok() {
        tapBet(ChouhanScene::kTagOk);
        advance(0.55);
    }
    // From the deal's start to the call buttons (2.0 + 0.1 + 0.1 + 0.75 s).
    void toCall() { advance(3.0); }
    // A call, then the reveal through to its ending (2.0 s, then 0.25 + 2.0 + 0.25 + 0.75 + 1.0 +
    // 0.25 + 0.75 s or 1.0 s on the boss floor).
    void call(int which) {
        engine::Node* menu = child(bg(), ChouhanScene::kTagCallMenu);
        ASSERT_NE(menu, nullptr);
        tap(findTagged(menu, which));
        advance(2.0 + 0.25 + 2.0 + 0.25 + 0.75 + 1.0 + 0.25 + 1.0 + 0.1);
    }
    // A whole deal on floor 1 with the stake as the popup opens (100): OK, shake, call, reveal.
    void deal(int which, int die1, int die2) {
        ok();
        toCall();
        dice({die1, 1, die2});
        call(which);
    }
    // Taps a tutorial window on the table through its lines until it has gone.
    void readTutorial() {
        for (int i = 0; i < 20 && findByClass<MessageLayer>(bg()); ++i) {
            tap(findByClass<MessageLayer>(bg()));
            advance(0.6);
        }
        EXPECT_EQ(findByClass<MessageLayer>(bg()), nullptr);
    }
    void tapChoice(int tag) { tap(findTagged(child(popupPanel(), ChouhanScene::kTagChoices), tag)); }

    // A new visit's floor 1 through the first stake (100) to the calls.
    ChouhanScene* toFirstCall() {
        ChouhanScene* s = openTable();
        enter(1);
        ok();
        toCall();
        return s;
    }
    // The same stake from the result popup, through to the calls.
    void again() {
        tapChoice(ChouhanScene::kTagSameStake);
        advance(0.6);
        toCall();
    }
    // The popup on the screen itself (fever offer, closed-early message, free retry, close
    // warning) and its panel.
    engine::Node* screenPopup() const { return child(table(), ChouhanScene::kTagScreenPopup); }
    engine::Node* screenPanel() const { return child(screenPopup(), ChouhanScene::kTagPanel); }
    void tapScreenButton(int tag) { tap(findTagged(child(screenPanel(), ChouhanScene::kTagButtons), tag)); }
    // The item picker on the table, and a use of one of its items (the popup's slide-out too).
    ItemSelectLayer* picker() const { return dynamic_cast<ItemSelectLayer*>(child(bg(), ChouhanScene::kTagItemPicker)); }
    void useItem(int item) {
        ItemSelectLayer* p = picker();
        ASSERT_NE(p, nullptr);
        tap(findByTagPath({ItemSelectLayer::kTagBar, item}, p));
        advance(0.5);
        tap(findByTagPath({ItemSelectLayer::kTagPopup, ItemSelectLayer::kTagPanel, ItemSelectLayer::kTagButtons,
                           ItemSelectLayer::kTagUse},
                          p));
        advance(0.6);
    }
    // The running scene's screen by its class name ("<none>" without one).
    static std::string runningLayer() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return "<none>";
        return scene->getChildren()[0]->getDescription();
    }
    // The calls offered now, by their tags.
    std::vector<int> calls() const {
        std::vector<int> tags;
        if (engine::Node* menu = child(bg(), ChouhanScene::kTagCallMenu))
            for (engine::Node* item : menu->getChildren()) tags.push_back(item->getTag());
        return tags;
    }
};
