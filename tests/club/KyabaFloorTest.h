#pragma once
// The club floor on the home fixture (a real app.db with player 42 at level 3, 50,000 in money,
// the loopback game server, the upload salt): hostesses of our own in the master data, the
// floor's sheets, and the first-visit tutorial steps done unless a test clears them.
//   hostess 1 (shop 1): three talk lines, thanks lines for 1 to 5 hearts, one question
//     (answer 2), favourites 3, 2, 1, reward item 101;
//   hostess 5 (shop 2): no talk lines, thanks or questions, favourites 10, 11, 12, item 102;
//   hostess 3 (shop 3) and hostess 7 (shop 2) for the shop-3 places and the pans; hostess 7's
//     reward item 999 has no item record.
// Shop 1 sells presents 1 to 9 (present n costs n x 1,000), shop 2 only presents 10 to 13
// (present 10 costs 3,000), shop 3 presents 19 to 27.
#include <string>
#include <vector>

#include "club/KyabaFloorScene.h"
#include "club/KyabaScene.h"
#include "data/HandOver.h"
#include "data/KyabaData.h"
#include "engine/node/Menu.h"
#include "home/HomeTest.h"
#include "shell/LabelRPG.h"
#include "shell/MessageLayer.h"
#include "shell/Popup.h"
#include "shell/parts/SharePost.h"
#include "shell/parts/SpeechBalloon.h"

class KyabaFloorTest : public HomeTest {
protected:
    using Floor = KyabaFloorScene;

    void SetUp() override {
        HomeTest::SetUp();
        std::string sql =
            "DELETE FROM kyaba_data; DELETE FROM kyaba_goods_data; DELETE FROM kyaba_talk_data;"
            "DELETE FROM kyaba_thanks_data; DELETE FROM kyaba_question_data;"
            "INSERT INTO kyaba_data VALUES(1, 'Aya', 'A', 'clerk', 'bright', 'hi', 'Welcome A', 'Welcome B',"
            " 'Welcome C', 'A new level!', '', '', '', 1, 101, 0, 3, 2, 1);"
            "INSERT INTO kyaba_data VALUES(5, 'Eri', 'B', 'nurse', 'calm', 'hi', 'Hello', 'Hello', 'Hello',"
            " 'Level up', '', '', '', 2, 102, 0, 10, 11, 12);"
            "INSERT INTO kyaba_data VALUES(7, 'Nao', 'O', 'cook', 'shy', 'hi', 'Hey', 'Hey', 'Hey',"
            " 'Level up', '', '', '', 2, 999, 0, 10, 11, 12);"
            "INSERT INTO kyaba_data VALUES(3, 'Mio', 'AB', 'singer', 'cool', 'hi', 'Yo', 'Yo', 'Yo',"
            " 'Level up', '', '', '', 3, 103, 0, 19, 20, 21);"
            "INSERT INTO kyaba_talk_data VALUES(1, 'Talk one', 1);"
            "INSERT INTO kyaba_talk_data VALUES(2, 'Talk two', 1);"
            "INSERT INTO kyaba_talk_data VALUES(3, 'Talk three', 1);"
            "INSERT INTO kyaba_question_data VALUES(1, 'Which colour?', 'Red', 'Blue', 'White', 2,"
            " 'Right!', 'Wrong...', 1);"
            "INSERT INTO item_data VALUES(102, 'Ring', 'r');"
            "INSERT INTO item_data VALUES(103, 'Fan', 'f');";
        for (int hearts = 1; hearts <= 5; ++hearts)
            sql += "INSERT INTO kyaba_thanks_data VALUES(" + std::to_string(hearts) + ", 1, 'Thanks " +
                   std::to_string(hearts) + "', " + std::to_string(hearts) + ");";
        for (int no = 1; no <= 9; ++no) goods(sql, no, 1, no * 1000);
        goods(sql, 10, 2, 3000);
        for (int no = 11; no <= 13; ++no) goods(sql, no, 2, no * 1000);
        for (int no = 19; no <= 27; ++no) goods(sql, no, 3, 1000);
        execOn(writablePath() + "assets/data.db", sql);
        for (int no : {1, 3, 5, 7}) Util::initKyabaData(no);
        for (int step : {10, 11, 12, 14, 26, 27, 38}) Util::setTutorialDone(step);
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("kyabafloor.plist"));
        engine::JniHelper::recorder().setAnswer(AppPlatform::kActivityClass, "createSha256",
                                                engine::JavaValue::ofString("c0ffee1234"));
        server.post("/api/kyaba_money_upload.php", HttpTestServer::text("1"));
        clearLogs();
    }

    static void goods(std::string& sql, int no, int level, int price) {
        sql += "INSERT INTO kyaba_goods_data VALUES(" + std::to_string(no) + ", 'Gift" + std::to_string(no) + "', " +
               std::to_string(level) + ", " + std::to_string(price) + ");";
    }

    // The floor of hostess no, handed over as the club menu does, on stage.
    Floor* open(int no) {
        HandOver::setKyabaNo(no);
        runScene(Floor::createScene());
        return floorScreen();
    }
    Floor* floorScreen() const { return screenOf<Floor>(); }
    engine::Node* floor() const { return floorScreen() ? floorScreen()->floor() : nullptr; }
    engine::Node* onFloor(int tag) const { return floor() ? floor()->getChildByTag(tag) : nullptr; }

    // The text of the balloon on the floor, or "<none>".
    std::string balloon() const {
        engine::Node* b = onFloor(Floor::kTagBalloon);
        if (!b) return "<none>";
        for (engine::Node* c : b->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(c)) return label->getString();
        return "<empty>";
    }

    // The item of a one-button menu on the floor (presents, return, skip).
    engine::Node* button(int menuTag) const {
        engine::Node* menu = onFloor(menuTag);
        return menu ? menu->getChildByTag(Floor::kTagButton) : nullptr;
    }
    void tapButton(int menuTag) {
        engine::Node* b = button(menuTag);
        ASSERT_NE(b, nullptr) << "menu " << menuTag;
        tap(b);
    }

    // The goods menu's button of present no, or null.
    engine::Node* goodsButton(int no) const {
        auto* menu = dynamic_cast<Popup*>(onFloor(Floor::kTagPopup));
        if (!menu) return nullptr;
        for (int row = 0; row < 3; ++row)
            if (engine::Node* r = menu->panel()->getChildByTag(Floor::kTagGoodsRow + row))
                if (engine::Node* b = r->getChildByTag(Floor::kTagGoodsBase + no)) return b;
        return nullptr;
    }
    // A button of the present confirmation (give, cancel, close), or null.
    engine::Node* confirmButton(int tag) const {
        auto* confirm = dynamic_cast<Popup*>(onFloor(Floor::kTagConfirm));
        if (!confirm) return nullptr;
        engine::Node* found = nullptr;
        visit(confirm, [&](engine::Node* n) {
            if (!found && n->getTag() == tag && dynamic_cast<engine::MenuItem*>(n)) found = n;
        });
        return found;
    }

    // From the floor on stage: opens the goods menu and the confirmation of present no.
    void choose(int no) {
        tapButton(Floor::kTagPresentsMenu);
        advance(0.6);
        engine::Node* b = goodsButton(no);
        ASSERT_NE(b, nullptr) << "present " << no;
        tap(b);
        advance(0.6);
    }
    // Chooses present no and gives it.
    void give(int no) {
        choose(no);
        engine::Node* b = confirmButton(Floor::kTagGiveButton);
        ASSERT_NE(b, nullptr) << "give " << no;
        tap(b);
    }

    void awaitUploads() {
        ASSERT_TRUE(pumpUntil([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; }));
    }
    std::vector<HttpTestServer::Request> uploads() const { return server.requestsTo("/api/kyaba_money_upload.php"); }
    // Commands sent to the Java side under a title.
    static size_t commands(const std::string& title) {
        size_t n = 0;
        for (const auto& r : engine::recordedMessageBoxes()) n += r.title == title ? 1 : 0;
        return n;
    }
    std::string floorText(int no) const { return Util::getText("kyabafloortext")[no]; }
};
