#pragma once
// The sumo betting screen on the home fixture (a real app.db with player 42 and 50,000 in money,
// a loopback game server, a fixed day, quiet daily checks) with the sumo master data of
// tests/fixtures/sumo.sql as the asset update's data.db (six wrestlers a race; race 1 with two of
// the lowest odds), the bar, layer and sumo sheets, and the first-time sumo help already seen.
#include <cstdio>
#include <string>
#include <vector>

#include "casino/CasinoScene.h"
#include "data/HandOver.h"
#include "data/SumoData.h"
#include "engine/ui/EditBox.h"
#include "home/HomeTest.h"
#include "shell/MessageLayer.h"
#include "shell/Popup.h"
#include "shell/parts/EntryPopup.h"
#include "sumo/SumoBattleScene.h"
#include "sumo/SumoScene.h"

class SumoTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        std::vector<unsigned char> bytes = files->getDataFromFile(std::string(VELMI_FIXTURE_ASSETS) + "/sumo.db");
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(files->writeDataToFile(bytes, writablePath() + "assets/data.db"));
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sumo.plist"));
        seenHelp(true);
        Util::setCurrentScene(4);
    }

    // The first-time sumo help (the first bout's result marks it all seen) and the later steps.
    static void seenHelp(bool seen) {
        for (const char* t : {"tutorial3", "tutorial4", "tutorial5", "tutorial6", "tutorial7", "tutorial24", "tutorial48"})
            Util::setUserDefaultInt(t, seen ? 1 : 0);
    }

    void exec(const std::string& sql) { execOn(writablePath() + "assets/data.db", sql); }

    SumoScene* openSumo() {
        runScene(SumoScene::createScene());
        return sumo();
    }
    SumoScene* sumo() const { return screenOf<SumoScene>(); }
    engine::Node* bg() const { return sumo() ? sumo()->background() : nullptr; }
    engine::Node* onBg(int tag) const { return child(bg(), tag); }

    // A race button's tap and its pulse.
    void tapRace(int race) {
        tapMenuItem(bg(), SumoScene::kTagRaceMenu1 + race - 1);
        advance(0.35);
    }
    // The race's wrestler selection, the intro popup gone (in about 2 s).
    void openDraw(int race) {
        tapRace(race);
        advance(2.1);
    }

    // Taps a tutorial window on the background through its lines until it has gone.
    void tapThroughWindow() {
        for (int i = 0; i < 12 && onBg(SumoScene::kTagWindow); ++i) {
            advance(0.8);
            if (engine::Node* window = onBg(SumoScene::kTagWindow)) tap(window);
        }
        advance(0.8);
    }

    // Horizontal swipes across the middle of the screen, and the cards' move.
    void swipeBy(float dx, float dy = 0) {
        swipe(engine::Vec2(160, 300), engine::Vec2(160 + dx, 300 + dy));
        advance(0.3);
    }
    void swipeLeft() { swipeBy(-100); }
    void swipeRight() { swipeBy(100); }

    // The wrestler's number on the card in a carousel slot (0 when there is none).
    int cardNo(int slot) const {
        auto* card = dynamic_cast<engine::Sprite*>(onBg(SumoScene::kTagCardFirst + slot));
        if (!card) return 0;
        int no = 0;
        std::sscanf(card->getImageName().c_str(), "rikisi%d_10.png", &no);
        return no;
    }
    // The post position of the wrestler in a slot.
    int wakuAt(int slot) const {
        for (SumoData* w : sumo()->getSumoList())
            if (w->getNo() == cardNo(slot)) return w->getWaku();
        return 0;
    }

    // The popup on the background (the entry, the notices) and its panel.
    Popup* bgPopup() const { return dynamic_cast<Popup*>(onBg(SumoScene::kTagPopup)); }
    Popup* confirm() const { return sumo() ? dynamic_cast<Popup*>(sumo()->getChildByTag(SumoScene::kTagConfirm)) : nullptr; }
    static engine::Node* panelOf(Popup* popup) { return popup ? popup->panel() : nullptr; }
    void tapPopupButton(Popup* popup, int tag, int menuTag = SumoScene::kTagConfirmMenu) {
        engine::Node* menu = child(panelOf(popup), menuTag);
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->getChildByTag(tag), nullptr) << tag;
        tap(menu->getChildByTag(tag));
    }

    // The ticket entry: opened by a tap on the ticket box, the text set as code does (past the
    // numeric keyboard), then OK.
    void openEntry() {
        tap(onBg(SumoScene::kTagSheetBox));
        step();
    }
    void enter(const std::string& typed) {
        engine::EditBox* box = entryBox();
        ASSERT_NE(box, nullptr);
        box->setText(typed.c_str());
        tapEntryButton(EntryPopup::kTagOk);
    }
    void tapEntryButton(int tag) {
        tapPopupButton(bgPopup(), tag, EntryPopup::kTagButtons);
        step();
    }
    engine::EditBox* entryBox() const {
        return dynamic_cast<engine::EditBox*>(child(panelOf(bgPopup()), EntryPopup::kTagBox));
    }
    std::string entryError() const { return labelText(panelOf(bgPopup()), EntryPopup::kTagError); }

    // Buy: the button, and the confirmation slid in.
    void tapBuy() {
        tapMenuItem(bg(), SumoScene::kTagBuyMenu);
        advance(0.6);
    }

    std::string sumoText(int id) const { return Util::getText("sumo")[id]; }
    std::string onBgText(int tag) const { return labelText(bg(), tag); }

    // The boss series under way: boss 2 (sumo) with the record's wins.
    static void bossSeries(int playerWins, int bossWins) { setBoss(2, 4, 1, playerWins, bossWins); }
};
