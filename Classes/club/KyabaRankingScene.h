#pragma once
#include <string>

#include "engine/app/Create.h"
#include "shell/GameScreen.h"

namespace engine {
class Node;
class Scene;
}
struct KyabaRanking;
struct ServerReply;

// The club ranking of one shop, pushed by the hostess list: the shop's hostesses, and for the one
// chosen the game server's ranking of yesterday's presents to her, the player's own line and row
// in red. Both pages are built on the board; its back button pops the screen from the hostess
// page and returns to it from the ranking page (KyabaRankingReply.cpp draws a reply).
class KyabaRankingScene : public GameScreen {
public:
    static constexpr int kTagBoard = 1;
    static constexpr int kZBoard = 1;
    // On the board.
    static constexpr int kTagTitle = 4;
    static constexpr int kZDim = 2;
    static constexpr int kZTitle = 3;
    static constexpr int kZMenu = 4;
    static constexpr int kZReply = 5;
    // Tags of our own for what the tests and the runner find.
    static constexpr int kTagDim = 10;
    static constexpr int kTagGirlsMenu = 11;
    static constexpr int kTagBackMenu = 12;
    static constexpr int kTagBackButton = 13;
    static constexpr int kTagHeading = 14;
    static constexpr int kTagOwnLine = 15;
    static constexpr int kTagRow = 100;  // the labels of row i: kTagRow + 3 i (rank), + 1 (name), + 2 (amount)

    static constexpr const char* kPath = "/api/kyaba_getRanking.php";

    static engine::Scene* createScene();
    static KyabaRankingScene* create();
    bool init() override;

    void showGirlsList();
    void showRankingList(int gno);

    int shopNo() const { return shopNo_; }
    int rankingType() const { return rankingType_; }
    engine::Node* board() const { return getChildByTag(kTagBoard); }

    // The text size of a ranking row's name of that many characters.
    static float nameSize(int characters);

protected:
    KyabaRankingScene() = default;
    template <class U> friend U* engine::createNode();

private:
    // Empties the board and lays the dimming layer and the title; false without a board.
    bool resetBoard();
    void addBackButton(bool rankingPage);
    void onReply(const ServerReply& reply, int page);
    void drawRanking(const KyabaRanking& ranking);

    int shopNo_ = 0;
    int rankingType_ = 2;
    // Counts the pages built; a reply is drawn only on the page that asked for it.
    int page_ = 0;
};
