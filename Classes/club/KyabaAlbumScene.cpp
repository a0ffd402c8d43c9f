/*
 * Builds the album's grid page: init lays out the backdrop, header, title bar and return button,
 * then three row menus whose items carry the hostess number as their tag. Apart from the header,
 * the page hangs from the backdrop, so positions are worked out in the backdrop's space. A tap on
 * an item hands its number to showKyabajou, which tears this page down and builds the picture page
 * with the same addBackdrop and addReturn.
 */
#include "club/KyabaAlbumScene.h"

#include <string>
#include <vector>

#include "data/KyabaData.h"
#include "data/Util.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/HouseTap.h"
#include "shell/parts/ScreenFrame.h"

using namespace engine;

namespace {

std::string girlFrame(int no) { return "kyabajou" + std::to_string(no) + ".png"; }

// The name plate and, while her new level is unseen, the badge on one of her images.
void dress(Node* image, const std::string& name, bool isNew) {
    const Size is = image->getContentSize();
    Sprite* plate = PopupParts::partSprite("kyaba_name.png");
    const Size ps = plate->getContentSize();
    // Half the plate's own height as the centre puts its lower edge flush with the bottom of the
    // image.
    plate->setPosition(Vec2(is.width / 2, ps.height / 2));
    Label* label = GameLabel::create(name, 18, Color4B::BLACK, TextHAlignment::CENTER);
    label->setPosition(Vec2(ps.width / 2, ps.height / 2));
    plate->addChild(label, 1);
    image->addChild(plate, 1, KyabaAlbumScene::kTagPlate);
    if (!isNew) return;
    Sprite* badge = PopupParts::partSprite("budge.png");
    const Size bs = badge->getContentSize();
    // The badge hangs over the top right corner by a quarter of its size: one 40 wide has its
    // centre 10 inside the edge and so reaches 10 beyond it.
    badge->setPosition(Vec2(is.width - bs.width / 4, is.height - bs.height / 4));
    image->addChild(badge, 2, KyabaAlbumScene::kTagBadge);
}

}  // namespace

Scene* KyabaAlbumScene::createScene() { return createSceneWith<KyabaAlbumScene>(); }
KyabaAlbumScene* KyabaAlbumScene::create() { return createNode<KyabaAlbumScene>(); }

void KyabaAlbumScene::addBackdrop() {
    ScreenFrame::addBackdrop(this);
    const Rect vis = visibleRect();
    Sprite* board = PopupParts::pictureSprite("kyababg_album.png");
    board->setPosition(vis.origin + Vec2(vis.size.width / 2, vis.size.height / 2));
    addChild(board, kZBackdrop, kTagBackdrop);
}

// The returns leave: disabled at the tap, they act once.
void KyabaAlbumScene::addReturn(float y, std::function<void()> act) {
    MenuItemSprite* back = HouseTap::pulseButton("button_return.png", std::move(act), true);
    // Without a button no return menu is made, so callers that look the menu up must cope with
    // null.
    if (!back) return;
    back->setTag(kTagReturnButton);
    PopupParts::addMenu(backdrop(), {back}, Vec2(back->getContentSize().width / 2 + 10, y), kTagReturnMenu, 0, false)
        ->setLocalZOrder(kZReturn);
}

bool KyabaAlbumScene::init() {
    if (!Layer::init()) return false;
    loadTexts("kyaba_album");
    addBackdrop();
    Node* board = backdrop();
    const Size bs = board->getContentSize();
    if (HeaderMenuLayer* header = attachHeader(kZHeader, kTagHeader)) header->setMenu();

    Sprite* bar = ScreenFrame::makeTitleBar(text(1), 18, kTagTitle);
    const Rect vis = visibleRect();
    const float barY = ScreenFrame::headerBottom(getChildByTag(kTagHeader)) - 10 - bar->getContentSize().height / 2;
    // barY is a height on the screen, while the bar becomes a child of the board, so the point is
    // converted first.
    bar->setPosition(board->convertToNodeSpace(Vec2(vis.origin.x + vis.size.width / 2, barY)));
    board->addChild(bar, kZTitleBar, kTagTitleBar);
    addReturn(bar->getPositionY(), [] { Screens::fadeTo(Screens::Kind::Club, 2.5f); });

    const Size cell = PopupParts::frameSprite(girlFrame(1))->getContentSize();
    // With the bar at 700 and 40 high and a cell 200 high, the first row is centred at 700 - 80 -
    // 100 - 10 = 510.
    const float firstY = bar->getPositionY() - 2 * bar->getContentSize().height - cell.height / 2 - 10;
    for (int row = 0; row < 3; ++row) {
        std::vector<MenuItem*> items;
        // Numbers start at 1: row 1 lists 4, 5 and 6, and row 2 ends at 9.
        for (int no = row * 3 + 1; no <= row * 3 + 3; ++no) {
            // A hostess without a record is listed without a name.
            KyabaData* girl = Util::getKyabaData(no);
            const std::string name = girl ? girl->getName() : std::string();
            // The record is released after its name has been copied, and on every pass that got
            // one.
            if (girl) girl->release();
            // Just a status of 1 earns the badge; showKyabajou writes 2, so a rebuilt grid leaves
            // it off.
            const bool isNew = Util::getNewKyabaStatus(no) == 1;
            MenuItemSprite* item = HouseTap::mainButton(
                girlFrame(no), board,
                [this, no] {
                    // The cover and the not-yet popup share one tag on the backdrop, so the cover
                    // goes before the popup can be placed.
                    if (Node* b = backdrop()) b->removeChildByTag(kTagCover);
                    showKyabajou(no);
                },
                kZCover, kTagCover);
            if (!item) continue;
            item->setTag(no);
            // Each image gets a plate and badge of its own, because a node can have one parent and
            // the item shows one image or the other.
            for (Node* image : {item->getNormalImage(), item->getSelectedImage()})
                if (image) dress(image, name, isNew);
            items.push_back(item);
        }
        Menu* menu = PopupParts::addMenu(board, items,
                                         Vec2(bs.width / 2 - cell.width / 3, firstY - cell.height * row),
                                         kTagRow + row, 10, false);
        menu->setScale(0.8f);
        menu->setLocalZOrder(0);
    }
    return true;
}
