#pragma once
// The club menu, its lists and popups, the album and the ranking on the home fixture (a real
// app.db with player 42, life level 3, the loopback game server, a fixed day): nine hostesses,
// three to a shop (hostess n in shop (n + 2) / 3, handing out item 100 + n, all with a record
// but item 109), the club's sheet, and the ranking and yesterday's results routed.
#include <string>

#include "club/KyabaAlbumScene.h"
#include "club/KyabaFloorScene.h"
#include "club/KyabaRankingScene.h"
#include "club/KyabaScene.h"
#include "engine/node/Menu.h"
#include "home/HomeTest.h"

class KyabaMenuTest : public HomeTest {
protected:
    static constexpr const char* kGirlNames[] = {"", "さくら", "もみじ", "つばき", "あやめ", "すみれ",
                                                 "かえで", "ひまわり", "なでしこ", "ゆり"};

    void SetUp() override {
        HomeTest::SetUp();
        std::string sql = "DELETE FROM kyaba_data; DELETE FROM item_data;";
        for (int no = 1; no <= 9; ++no) {
            const std::string n = std::to_string(no);
            sql += "INSERT INTO kyaba_data VALUES(" + n + ", '" + kGirlNames[no] + "', 'A" + n + "', '職" + n +
                   "', '性格" + n + "', 'ひとこと" + n + "', 'a', 'b', 'c', 'd', 'e', 'f', 'g', " +
                   std::to_string((no + 2) / 3) + ", " + std::to_string(100 + no) + ", 1000, 1, 2, 3);";
            if (no != 9) sql += "INSERT INTO item_data VALUES(" + std::to_string(100 + no) + ", '品" + n + "', 'x');";
        }
        execOn(writablePath() + "assets/data.db", sql);
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("kyaba_menu.plist"));
        for (const char* path : {"/api/kyaba_getYesterdayNo1.php", "/api/kyaba_getYesterdayInfo.php"})
            server.post(path, HttpTestServer::text("-1"));
        server.post(KyabaRankingScene::kPath, HttpTestServer::text("-1"));
        for (int step : {11, 12, 32}) Util::setTutorialDone(step);
        // Yesterday's results as already fetched, so a list asks for nothing.
        Util::setKyabaYesterdayNo1(1, 2, 1000, Util::getDateInteger(-1), 1);
        Util::setCurrentScene(3);
        clearLogs();
    }

    KyabaScene* openClub() {
        runScene(KyabaScene::createScene());
        return club();
    }
    KyabaScene* club() const { return screenOf<KyabaScene>(); }
    KyabaAlbumScene* album() const { return screenOf<KyabaAlbumScene>(); }
    KyabaRankingScene* ranking() const { return screenOf<KyabaRankingScene>(); }
    engine::Node* board() const { return club() ? club()->backdrop() : nullptr; }

    static engine::Node* child(engine::Node* n, int tag) { return n ? n->getChildByTag(tag) : nullptr; }
    static engine::Node* path(engine::Node* from, std::initializer_list<int> tags) {
        engine::Node* n = from;
        for (int t : tags) n = child(n, t);
        return n;
    }
    engine::Node* signboard(int shop) const {
        return path(board(), {shop == 3 ? KyabaScene::kTagShopMenu3 : KyabaScene::kTagShopMenu12, shop});
    }
    // A hostess on the list: the first alone, the others in the second menu.
    engine::Node* girl(int no) const {
        if (engine::Node* n = path(board(), {KyabaScene::kTagFirstGirlMenu, no})) return n;
        return path(board(), {KyabaScene::kTagGirlsMenu, no});
    }
    engine::Node* popup() const { return child(board(), KyabaScene::kTagPopup); }
    engine::Node* popupPanel() const { return child(popup(), KyabaScene::kTagPanel); }
    engine::Node* cardButton(int tag) const { return path(popupPanel(), {KyabaScene::kTagCardMenu, tag}); }
    engine::Node* rankingButton() const {
        return path(board(), {KyabaScene::kTagRankingMenu, KyabaScene::kTagRankingButton});
    }
    engine::Node* returnButton() const {
        return path(board(), {KyabaScene::kTagReturnMenu, KyabaScene::kTagReturnButton});
    }

    // The club menu turned into the shop's list, its pulse and the list settled.
    void openList(int shop) {
        if (!club()) openClub();
        tap(signboard(shop));
        advance(0.5);
    }
    // A hostess's tap on the list, then the popup slid in.
    void tapGirl(int no) {
        engine::Node* g = girl(no);
        ASSERT_NE(g, nullptr) << "hostess " << no;
        tap(g);
        advance(1.0);
    }

    std::string clubText(int no) const { return Util::getText("kyabatext")[no]; }
};
