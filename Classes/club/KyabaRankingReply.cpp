/*
 * Turns a server reply into the ranking page. onReply drops a reply whose page number is no longer
 * current, stops if the board is gone, and draws just what KyabaRanking could read. drawRanking
 * then adds the heading, the player's own line and three labels per row to the board, which it
 * uses without checking, so onReply's test must come first.
 */
#include "club/KyabaRankingScene.h"
#include "data/KyabaRanking.h"
#include "data/ServerRequest.h"
#include "data/Util.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "shell/parts/GameLabel.h"

using namespace engine;

void KyabaRankingScene::onReply(const ServerReply& reply, int page) {
    // Back to the hostesses, or another hostess since: the page that asked has gone.
    if (page != page_) {
        engine::log("kyaba ranking => reply for an earlier page dropped");
        return;
    }
    if (!board()) return;
    KyabaRanking ranking;
    if (KyabaRanking::read(reply, ranking)) drawRanking(ranking);
}

void KyabaRankingScene::drawRanking(const KyabaRanking& ranking) {
    Node* b = board();
    const Size bs = b->getContentSize();
    const Rect vis = visibleRect();
    const float visW = vis.size.width;
    const Color4B red(255, 0, 0, 255);
    const float y0 = bs.height - 80;

    Label* heading = GameLabel::create(text(3), 22, red, TextHAlignment::CENTER);
    heading->setPosition(Vec2(visW / 2, y0));
    b->addChild(heading, kZReply, kTagHeading);

    const int ownRank = ServerJson::decimal(ranking.rank);
    Label* own = nullptr;
    // A rank of 0 gets the wrapped text(4), without figures, instead of the rank and money line.
    if (ownRank == 0) {
        own = GameLabel::create(text(4), 18, red, TextHAlignment::RIGHT, visW / 3);
        own->setPosition(Vec2(visW / 2 - 10, y0 - own->getContentSize().height));
    } else {
        const std::string format = text(5) + "  " + text(6);
        engine::log("str=%s", format.c_str());
        own = GameLabel::create(
            Util::formatText(format, {ownRank, Util::formatNumber(ServerJson::decimal(ranking.money))}), 22, red,
            TextHAlignment::RIGHT);
        own->setPosition(Vec2(visW / 2, y0 - own->getContentSize().height));
    }
    b->addChild(own, kZReply, kTagOwnLine);

    // The page does not scroll: rows wholly below the visible area are never seen, so never built.
    const float bottom = b->convertToNodeSpace(vis.origin).y;
    for (size_t i = 0; i < ranking.rows.size(); ++i) {
        const KyabaRanking::Row& row = ranking.rows[i];
        const Color4B color = ranking.isOwn(row) ? red : Color4B::WHITE;
        // Each row takes three tags in turn, for rank, name and money: row 2 uses kTagRow + 6, 7
        // and 8.
        const int tag = kTagRow + 3 * static_cast<int>(i);
        Label* rank = GameLabel::create(Util::formatText(text(5), {ServerJson::decimal(row.rank)}), 20, color,
                                        TextHAlignment::RIGHT, bs.width / 7);
        const float rh = rank->getContentSize().height;
        // With labels 24 high the rows are 34 apart, so row 3 lies 150 + 102 = 252 below the
        // board's top.
        const float y = bs.height - 150 - (rh + 10) * static_cast<float>(i);
        // The row's upper edge is compared, so a row partly in sight is still built. Later rows
        // lie lower, so the loop can end here; stopping at index 14 of 20 logs 6 rows.
        if (y + rh / 2 < bottom) {
            engine::log("kyaba ranking => %d rows below the screen", static_cast<int>(ranking.rows.size() - i));
            break;
        }
        rank->setPosition(Vec2(rank->getContentSize().width / 2, y));
        b->addChild(rank, kZReply, tag);

        // The font size goes by characters, not bytes, since one character can take several bytes
        // in UTF-8.
        Label* name = GameLabel::create(row.name, nameSize(Util::strlen_utf8(row.name.c_str())), color,
                                        TextHAlignment::LEFT, bs.width / 3);
        name->setPosition(Vec2(visW / 2 - 55, y));
        b->addChild(name, kZReply, tag + 1);

        const std::string amount = Util::formatNumber(ServerJson::decimal(row.money));
        Label* money =
            GameLabel::create(Util::formatText(text(6), {amount}), 20, color, TextHAlignment::RIGHT, bs.width / 3);
        // Half the label's width is taken off so that its right edge stays 10 from the side.
        money->setPosition(Vec2(visW - money->getContentSize().width / 2 - 10, y));
        b->addChild(money, kZReply, tag + 2);
    }
}
