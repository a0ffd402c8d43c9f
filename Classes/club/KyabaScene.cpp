/*
 * Builds the club's opening menu on one backdrop sprite: a title bar, three shop signboards, an
 * album button and at most one tutorial. The order in init matters, because later pieces look up
 * earlier ones by tag: the title bar and album button are placed from the header, tutorial 11
 * points at a signboard and tutorial 32 at the footer. A signboard tap goes through coveredButton
 * to showList, which clears the backdrop and reuses it for the hostess list.
 */
#include "club/KyabaScene.h"

#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "shell/FooterMenuLayer.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/HouseTap.h"
#include "shell/parts/LevelGate.h"
#include "shell/parts/ScreenFrame.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

// The signboard of a shop: its frames and when its lit overlay fades in.
struct Signboard {
    int shop;
    const char* frame;
    const char* lit;
    float delay;
};
// The delays light the signs one after another, 0.125 s apart. With the 0.5 s fade, shop 1 is
// fully lit at 0.75 s and shop 3 at 1 s. The shop number also indexes a four-slot array in
// addSignboards, so it has to stay within 0 to 3.
constexpr Signboard kSignboards[] = {
    {1, "kyabakanban1_2.png", "kyabakanban1_1.png", 0.25f},
    {2, "kyabakanban2_2.png", "kyabakanban2_1.png", 0.375f},
    {3, "kyabakanban3_2.png", "kyabakanban3_1.png", 0.5f},
};

}  // namespace

Scene* KyabaScene::createScene() { return createSceneWith<KyabaScene>(); }
KyabaScene* KyabaScene::create() { return createNode<KyabaScene>(); }

bool KyabaScene::init() {
    if (!Layer::init()) return false;
    ScreenFrame::addBackdrop(this);
    loadTexts("kyabatext");

    const Rect vis = visibleRect();
    Sprite* board = PopupParts::pictureSprite("kyababg_menu.png");
    board->setPosition(vis.origin + Vec2(vis.size.width / 2, vis.size.height / 2));
    addChild(board, kZBackdrop, kTagBackdrop);

    if (HeaderMenuLayer* header = attachHeader(kZHeader, kTagHeader)) header->setMenu();
    attachFooter(kZFooter, kTagFooter, SceneId::Club);

    addTitleBar(text(7));
    addSignboards();
    // One tutorial per opening: 32 has to wait until 11 is done. Both need the signboards, header
    // and footer step to be over, as they search for those nodes.
    if (!Util::isTutorialDone(11)) showTutorial11();
    else if (!Util::isTutorialDone(32)) showTutorial32();
    addAlbumButton();
    return true;
}

// On the first entry there is no ranking button yet, and the call finds nothing to enable.
void KyabaScene::onEnter() {
    GameScreen::onEnter();
    // Back from the pushed ranking: its button may push again.
    enableRankingButton();
}

void KyabaScene::addTitleBar(const std::string& title) {
    Node* board = backdrop();
    if (!board) return;
    Sprite* bar = ScreenFrame::makeTitleBar(title, 18, kTagTitle);
    const Rect vis = visibleRect();
    // Worked out in screen coordinates, with the bar's top edge 10 points under the header, and
    // converted to the backdrop's space when it is placed.
    const float y = ScreenFrame::headerBottom(getChildByTag(kTagHeader)) - 10 - bar->getContentSize().height / 2;
    bar->setPosition(board->convertToNodeSpace(Vec2(vis.origin.x + vis.size.width / 2, y)));
    board->addChild(bar, kZTitleBar, kTagTitleBar);
}

// The cover is a child of the screen, not of the backdrop, so clearing the backdrop would leave it
// lying over the new content. That is why it is removed by tag before the act runs.
MenuItemSprite* KyabaScene::coveredButton(const std::string& frame, std::function<void()> act, int coverZ) {
    return HouseTap::mainButton(
        frame, this,
        [this, act = std::move(act)] {
            removeChildByTag(kTagCover);
            if (act) act();
        },
        coverZ, kTagCover);
}

void KyabaScene::addSignboards() {
    Node* board = backdrop();
    const Size bs = board->getContentSize();
    // Until the first present only the first shop answers; the others take no tap at all.
    const bool firstShopOnly = !Util::isTutorialDone(11);
    // Indexed by shop number, so slot 0 stays empty and a signboard that could not be made leaves
    // a null in its slot.
    MenuItem* items[4] = {};
    for (const Signboard& s : kSignboards) {
        MenuItemSprite* item = nullptr;
        if (firstShopOnly && s.shop != 1) item = PopupParts::tintedButton(s.frame, [](Ref*) {});
        else item = coveredButton(s.frame, [this, shop = s.shop] { showList(shop); });
        if (!item) continue;
        item->setTag(s.shop);
        // The level decides the light, not the tap: an unlit sign that answers still leads to
        // showList, which puts up the closed-shop popup.
        if (Util::getLevel() >= LevelGate::shopLevel(s.shop)) {
            Node* image = item->getNormalImage();
            Sprite* lit = PopupParts::partSprite(s.lit);
            const Size is = image->getContentSize();
            lit->setPosition(Vec2(is.width / 2, is.height / 2));
            lit->setOpacity(0);
            lit->runAction(Sequence::create(DelayTime::create(s.delay), FadeIn::create(0.5f), nullptr));
            image->addChild(lit, 1, kTagLight);
        }
        items[s.shop] = item;
    }
    // Shop 3 stands alone above the middle and behind the lower pair (z 3 against 4). A sign 104
    // high is raised by 104 / 2.6 = 40 points.
    if (items[3]) {
        PopupParts::addMenu(board, {items[3]},
                            Vec2(bs.width / 2, bs.height / 2 + items[3]->getContentSize().height / 2.6f),
                            kTagShopMenu3, 0, false)
            ->setLocalZOrder(3);
    }
    Menu* lower = PopupParts::addMenu(
        board, {items[2], items[1]},
        Vec2(bs.width / 2, bs.height / 2 - PopupParts::frameHeight("kyabakanban1_2.png") / 1.8f), kTagShopMenu12, 70,
        false);
    if (lower) lower->setLocalZOrder(4);
}

// Relies on addSignboards having run. Without the first shop's item the slide is shown with no
// arrow. The tutorial is not marked done here, unlike 32.
void KyabaScene::showTutorial11() {
    Node* board = backdrop();
    TutorialSlide::show(board, Util::tutorialKey(11), kZTutorial, kTagTutorial);
    Node* menu = board->getChildByTag(kTagShopMenu12);
    auto* shop1 = menu ? dynamic_cast<MenuItemSprite*>(menu->getChildByTag(kTagShop1)) : nullptr;
    if (!shop1 || !shop1->getNormalImage()) return;
    Node* image = shop1->getNormalImage();
    Sprite* arrow = PopupParts::partSprite("arrow_up.png");
    arrow->setPosition(Vec2(image->getContentSize().width / 2, arrow->getContentSize().height / 2));
    image->addChild(arrow, 2, kTagArrow);
    PopupParts::blinkLater(arrow);
}

void KyabaScene::showTutorial32() {
    Node* board = backdrop();
    TutorialSlide::show(board, Util::tutorialKey(32), kZTutorial, kTagTutorial);
    Sprite* arrow = PopupParts::partSprite("arrow_up.png");
    arrow->setRotation(180);
    const Size as = arrow->getContentSize();
    Node* footer = getChildByTag(kTagFooter);
    // The footer's position is taken as its centre, so half its height is added to reach the top
    // edge. Without a footer the arrow stands at the bottom, from 0.
    const float footerTop = footer ? footer->getPositionY() + footer->getContentSize().height / 2 : 0;
    const Vec2 at(board->getContentSize().width - as.width * 1.5f, footerTop + as.height / 2);
    arrow->setPosition(board->convertToNodeSpace(at));
    board->addChild(arrow, kZTutorial, kTagArrow);
    PopupParts::blinkLater(arrow);
    // Marked as soon as it is shown, so the next opening of the club skips it.
    Util::setTutorialDone(32);
}

void KyabaScene::addAlbumButton() {
    Node* board = backdrop();
    MenuItemSprite* album = coveredButton(
        "button_kyaba_album.png", [] { Screens::fadeTo(Screens::Kind::KyabaAlbum, 2.5f); }, kZAlbumCover);
    if (!album) return;
    album->setTag(kTagAlbumButton);
    if (Util::hasNewKyabaGirl()) {
        for (Node* image : {album->getNormalImage(), album->getSelectedImage()}) {
            if (!image) continue;
            Sprite* badge = PopupParts::partSprite("budge.png");
            const Size is = image->getContentSize();
            const Size gs = badge->getContentSize();
            // A quarter of the badge hangs over the corner: 40 wide on an image 100 wide, it is
            // centred at 90 and reaches to 110. Both images get one, so it stays visible while the
            // button is pressed.
            badge->setPosition(Vec2(is.width - gs.width / 4, is.height - gs.height / 4));
            image->addChild(badge, 1, kTagBadge);
        }
    }
    const Size as = album->getContentSize();
    const Rect vis = visibleRect();
    Node* header = getChildByTag(kTagHeader);
    // Without a header the backdrop's top edge stands in, with height 0, so the button still gets
    // a place.
    const float headerY = header ? board->convertToNodeSpace(header->getPosition()).y : board->getContentSize().height;
    const float headerH = header ? header->getContentSize().height : 0;
    const float x = board->convertToNodeSpace(Vec2(vis.origin.x + vis.size.width - as.width / 2 - 10, 0)).x;
    Menu* menu = PopupParts::addMenu(board, {album}, Vec2(x, headerY - headerH / 2 - as.height - 5), kTagAlbumMenu,
                                     10, false);
    if (menu) menu->setLocalZOrder(9);
}
