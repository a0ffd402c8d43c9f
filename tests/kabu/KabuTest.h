#pragma once
// The kabu table on the home fixture (a real app.db, money 50,000, level 3), with the kabu
// texts and sheet, the lessons seen unless a test asks for them, and helpers that play a deal
// through taps on the virtual clock with scripted draws.
#include "casino/CasinoScene.h"
#include "home/HomeTest.h"
#include "kabu/KabuScene.h"
#include "shell/Popup.h"

class KabuTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        for (const char* t : {"tutorial18", "tutorial37", "tutorial43", "tutorial50", "tutorial39"})
            Util::setUserDefaultInt(t, 1);
        execOn(writablePath() + "assets/data.db",
               "INSERT INTO item_data VALUES(301, 'hanafuda', 'fours and nines');"
               "INSERT INTO item_data VALUES(302, 'glasses', 'ones');"
               "INSERT INTO item_data VALUES(303, 'candle', 'a redraw');");
        clearLogs();
    }

    KabuScene* openKabu() {
        runScene(KabuScene::createScene());
        return kabu();
    }
    KabuScene* kabu() const { return screenOf<KabuScene>(); }
    engine::Node* table() const { return kabu() ? kabu()->table() : nullptr; }
    Popup* popup() const { return table() ? dynamic_cast<Popup*>(table()->getChildByTag(KabuScene::kTagPopup)) : nullptr; }
    engine::Node* panel() const { return popup() ? popup()->panel() : nullptr; }

    // Taps a floor on the floor choice and waits out the curtain and the bet popup's slide.
    void enterFloor(int floor) {
        engine::Node* menu = table()->getChildByTag(KabuScene::kTagFloorMenu + floor);
        ASSERT_NE(menu, nullptr);
        tapItemTagged(menu, KabuScene::kTagFloorButton);
        advance(0.5);   // the pulse
        advance(1.6);   // the curtain
        advance(0.6);   // the bet popup slides in
    }
    // Taps a stake of the bet popup (1 or 2) and, when scripted, the two opening cards.
    void tapStake(int which) {
        ASSERT_NE(panel(), nullptr);
        tapItemTagged(panel(), which);
    }
    // The opening deal after the popup has gone: line 1 and line 2 face up, the dealer down,
    // then the line choice (1.75 s after the first card).
    void openingDeal() { advance(0.6 + 1.8); }
    void chooseLine(int line) {
        engine::Node* card = table()->getChildByTag((line == 1 ? KabuScene::kTagLine1Card : KabuScene::kTagLine2Card) + 1);
        ASSERT_NE(card, nullptr);
        tap(card);
        step();
    }
    void tapStart() {
        engine::Node* start = table()->getChildByTag(KabuScene::kTagStart);
        ASSERT_NE(start, nullptr);
        tap(start->getChildren().front());
        step();
    }
    void tapAction(int which) {
        engine::Node* actions = table()->getChildByTag(KabuScene::kTagActions);
        ASSERT_NE(actions, nullptr);
        tapItemTagged(actions, which);
        step();
    }
    std::string totalOf(int tag) const { return labelText(table(), tag); }
    std::vector<std::string> panelTexts() const {
        std::vector<std::string> out;
        if (!panel()) return out;
        for (engine::Node* c : panel()->getChildren())
            if (auto* l = dynamic_cast<engine::Label*>(c)) out.push_back(l->getString());
        return out;
    }
    bool panelSays(const std::string& text) const {
        for (const std::string& t : panelTexts())
            if (t == text) return true;
        return false;
    }
    // From the line choice after the opening 6 of suit 1 and 7 of suit 2: line 1 chosen and
    // started (an 8), then stood on; line 2 stands at 9 and the dealer opens a Shippin; until the
    // result popup of the loss.
    void startLine1() {
        chooseLine(1);
        scriptRand({2, 1});
        tapStart();
    }
    void standIntoDealerShippin() {
        advance(0.6);
        scriptRand({2, 2, 4, 3, 1, 3});
        tapAction(KabuScene::kTagStand);
        advance(5.0);
    }
    void loseToDealerShippin() {
        startLine1();
        standIntoDealerShippin();
    }
    // The same stake after a result, with the next opening 6 and 7 scripted.
    void sameStake() {
        scriptRand({6, 1, 7, 2});
        tapItemTagged(panel(), KabuScene::kTagSameStake);
        advance(0.6);
    }
    // From the floor choice to a won deal's double-up offer: the first stake (or the one tagged),
    // line 1 chosen and dealt a Shippin (three times the stake).
    void winDeal(int floor, int stakeTag = KabuScene::kTagStake1) {
        openKabu();
        enterFloor(floor);
        scriptRand({4, 1, 5, 2});
        tapStake(stakeTag);
        openingDeal();
        chooseLine(1);
        scriptRand({1, 1});
        tapStart();
        advance(4.2);
    }
    // Takes the offer's double-up with the base card's draws scripted, up to the choice.
    void takeDoubleUp(std::vector<int> base) {
        scriptRand(std::move(base));
        tapItemTagged(panel(), KabuScene::kTagDoubleUp);
        advance(0.5 + 1.8);
    }
    // Taps high or low with the face-down card's draws (numbers, then the suit) scripted.
    void guess(bool high, std::vector<int> draws) {
        scriptRand(std::move(draws));
        engine::Node* menu = table()->getChildByTag(high ? KabuScene::kTagHigh : KabuScene::kTagLow);
        ASSERT_NE(menu, nullptr);
        tap(menu->getChildren().front());
        step();
    }
    // The sheet frame a sprite shows, or "".
    static std::string frameOf(engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (!sprite || !sprite->getSpriteFrame()) return "";
        return sprite->getSpriteFrame()->getName();
    }
    static void storeRecord(int playerWin, int bossWin, int bossNo = 1) {
        auto record = engine::adoptRef(new BossBattleInfo());
        record->setBossNo(bossNo);
        record->setStatus(BossBattleInfo::STATUS_BATTLE);
        record->setBattleKind(3);
        record->setPlayerWin(playerWin);
        record->setBossWin(bossWin);
        Util::setBossBattleInfo(record.get());
    }
};
