/*
 * Runs a board that shows one of two pages: a shop's hostess list, or the server's ranking for one
 * hostess. init takes the shop and ranking type from HandOver, puts up the board and opens the
 * list; a tap there opens the ranking, whose back button leads to the list again. Both pages begin
 * with resetBoard, which clears the board and advances page_. That counter travels with the
 * request, so a late reply can be matched to the page that sent it.
 */
#include "club/KyabaRankingScene.h"

#include <vector>

#include "data/HandOver.h"
#include "data/KyabaData.h"
#include "data/KyabaRanking.h"
#include "data/ServerRequest.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/node/Label.h"
#include "engine/node/Layer.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "engine/base/Log.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/HouseTap.h"
#include "shell/parts/ScreenFrame.h"

using namespace engine;

Scene* KyabaRankingScene::createScene() { return createSceneWith<KyabaRankingScene>(); }
KyabaRankingScene* KyabaRankingScene::create() { return createNode<KyabaRankingScene>(); }

bool KyabaRankingScene::init() {
    if (!Layer::init()) return false;
    ScreenFrame::addBackdrop(this);
    // Read once; the club menu writes both again before every push.
    shopNo_ = HandOver::takeKyabaRankingShopNo();
    rankingType_ = HandOver::takeKyabaRankingType();
    // The texts and the shop number have to be in place before showGirlsList, which reads both
    // while it builds the page.
    loadTexts("kyabatext");

    const Rect vis = visibleRect();
    Sprite* board = PopupParts::pictureSprite("kyababg" + std::to_string(shopNo_) + ".png");
    board->setPosition(vis.origin + Vec2(vis.size.width / 2, vis.size.height / 2));
    addChild(board, kZBoard, kTagBoard);
    showGirlsList();
    return true;
}

// Steps down with the length: 5 characters give 20, 6 give 16 and 9 give 14. A count of zero also
// gives 20.
float KyabaRankingScene::nameSize(int characters) {
    if (characters <= 5) return 20;
    if (characters <= 8) return 16;
    return 14;
}

bool KyabaRankingScene::resetBoard() {
    Node* b = board();
    if (!b) return false;
    // Advancing the counter outdates replies still on their way: with the list as page 1, a
    // ranking as 2 and the list again as 3, a reply carrying 2 no longer matches.
    ++page_;
    b->removeAllChildren();
    const Size bs = b->getContentSize();
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 200), bs.width, bs.height);
    dim->setIgnoreAnchorPointForPosition(false);
    dim->setAnchorPoint(Vec2(0.5f, 0.5f));
    dim->setPosition(Vec2(bs.width / 2, bs.height / 2));
    b->addChild(dim, kZDim, kTagDim);

    // Yesterday as "y/m/d" with text 1 after it on both pages.
    std::string title;
    if (rankingType_ == 2) {
        // The integer is split by decimal places: one ending in 0307 gives 307 / 100 = 3 and 7, so
        // month and day carry no leading zero. A type other than 1 or 2 leaves the title empty.
        const int day = Util::getDateInteger(-1);
        title = Util::formatText("%d/%d/%d", {day / 10000, day % 10000 / 100, day % 100}) + text(1);
    } else if (rankingType_ == 1) {
        title = text(2);
    }
    Label* label = GameLabel::create(title, 18, Color4B::WHITE, TextHAlignment::CENTER);
    const Rect vis = visibleRect();
    label->setPosition(Vec2(vis.size.width / 2, bs.height - label->getContentSize().height / 2 - 10));
    b->addChild(label, kZTitle, kTagTitle);
    return true;
}

// Needs the board, so both callers run resetBoard first and stop when it fails.
void KyabaRankingScene::addBackButton(bool rankingPage) {
    Node* b = board();
    // A pop acts once: a second one before the switch would pop the club menu too.
    MenuItemSprite* back = HouseTap::tableButton(
        "button4.png",
        [this, rankingPage] {
            if (rankingPage) showGirlsList();
            else Director::getInstance()->popScene();
        },
        !rankingPage);
    if (!back) return;
    back->setTag(kTagBackButton);
    const Size bs = back->getContentSize();
    const Rect vis = visibleRect();
    const Vec2 screenPoint(vis.size.width - bs.width / 2 - 10, b->getContentSize().height - 2 * bs.height);
    Menu* menu = PopupParts::addMenu(b, {back}, b->convertToNodeSpace(screenPoint), kTagBackMenu, 0, false);
    menu->setLocalZOrder(kZMenu);
}

void KyabaRankingScene::showGirlsList() {
    if (!resetBoard()) return;
    Node* b = board();
    const Size bs = b->getContentSize();
    std::vector<MenuItem*> buttons;
    std::vector<KyabaData*> girls = Util::getKyabaDataArray(shopNo_);
    for (KyabaData* girl : girls) {
        const int no = girl->getNo();
        const std::string frame = "kyabajou" + std::to_string(no) + ".png";
        MenuItemSprite* button = HouseTap::pulseButton(frame, [this, no] { showRankingList(no); });
        if (!button) continue;
        button->setTag(no);
        const Color4B colors[] = {Color4B::WHITE, Color4B::BLACK};
        Node* images[] = {button->getNormalImage(), button->getSelectedImage()};
        for (int i = 0; i < 2; ++i) {
            if (!images[i]) continue;
            Label* name = GameLabel::create(girl->getName(), 16, colors[i]);
            const Size is = images[i]->getContentSize();
            const float lw = name->getContentSize().width;
            // x is the centre of the label. Beside an image 100 wide, a name 60 wide is centred at
            // 140 on the normal image and at 160 on the pressed one, so it shifts right under the
            // finger.
            name->setPosition(Vec2(is.width + (i == 0 ? lw / 1.5f : lw), is.height / 2));
            images[i]->addChild(name, 1);
        }
        buttons.push_back(button);
    }
    // The tap handlers hold the number alone, so the records can go here, including those whose
    // button was skipped.
    for (KyabaData* girl : girls) girl->release();
    if (!buttons.empty()) {
        PopupParts::addMenu(b, buttons, Vec2(bs.width / 2, bs.height / 2), kTagGirlsMenu, 10, true)
            ->setLocalZOrder(kZMenu);
    }
    addBackButton(false);
}

void KyabaRankingScene::showRankingList(int gno) {
    if (!resetBoard()) return;
    // Read after resetBoard has advanced it; taken earlier, it would be the number of the page
    // just cleared.
    const int page = page_;
    ServerRequest::post(ServerRequest::Service::Game, kPath)
        .field("uno", Util::getUserNo())
        .field("level", shopNo_)
        .field("gno", gno)
        .field("type", rankingType_)
        .tag("send score")
        .cookies()
        .send([this, watch = stageWatch(), page](const ServerReply& reply) {
            // Checked before the screen is touched: it may have gone.
            if (!KyabaRanking::scoreSent(reply) || !watch.onStage()) return;
            onReply(reply, page);
        });
    // Added without waiting for the reply, so the player can go back while the request is pending
    // or after it has failed.
    addBackButton(true);
}
