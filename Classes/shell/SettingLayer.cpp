/*
 * Runs the status menu as a layer over the current screen. init notes the current scene id,
 * replaces it with the menu's own and builds the panel; the button handlers then push other scenes
 * on top, so the menu is still there when those are popped. onClose puts the noted id back, slides
 * the panel out and only then removes the layer. The modal layer found under kTagModal carries
 * both the main panel and the error panel, and code that needs either looks it up by tag instead
 * of keeping a pointer.
 */
#include "shell/SettingLayer.h"

#include <vector>

#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "shell/NativeAdHost.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/ScreenFrame.h"
#include "shell/RunningScreen.h"
#include "shell/Screens.h"
#include "shell/parts/GameLabel.h"

using namespace engine;
using namespace PopupParts;

namespace {

const Color3B kGrey(100, 100, 100);
// The button rows on the panel.
constexpr int kTagFirstRow = 101;
constexpr int kTagSecondRow = 102;
constexpr int kTagCloseRow = 103;

// Sets the badge a quarter of its size in from the top right corner. On an image of 100 x 40 a
// badge of 20 x 20 is centred at (95, 35), so it sticks out 5 points on both sides.
void addBadge(Node* image) {
    Sprite* badge = Sprite::createWithSpriteFrameName("budge.png");
    if (!badge || !image) return;
    const Size is = image->getContentSize();
    const Size bs = badge->getContentSize();
    badge->setPosition(Vec2(is.width - bs.width / 4, is.height - bs.height / 4));
    image->addChild(badge, 1, SettingLayer::kTagBadge);
}

// A screen that could not be made arrives as null, and the menu then simply stays in front.
void push(Scene* scene) {
    if (scene) Director::getInstance()->pushScene(scene);
}

}  // namespace

SettingLayer* SettingLayer::create() { return createNode<SettingLayer>(); }

SettingLayer::~SettingLayer() = default;

bool SettingLayer::init() {
    if (!Layer::init()) return false;
    // The texts must be loaded before showStatusLayer, which reads them while it builds the panel.
    otherTexts.load("othertext");
    // From here on the layer's position means its centre, which is how the header places it.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));

    // The id has to be read before the next line overwrites it, or onClose would restore the
    // menu's own id.
    savedSceneId = Util::getCurrentSceneId();
    Util::setCurrentScene(SceneId::StatusMenu);

    ScreenFrame::swallowTouches(this);

    showStatusLayer();
    return true;
}

void SettingLayer::update(float) {}

// Makes a button without a callback; showStatusLayer attaches one afterwards. A greyed button
// stays enabled, so its taps still reach the handler, which decides what a locked entry does. Only
// the normal image needs the grey, because tintedButton has already given the pressed image the
// same shade.
MenuItem* SettingLayer::makeButton(const std::string& frame, int tag, bool greyed, bool badge) {
    MenuItemSprite* button = tintedButton(frame, nullptr);
    if (!button) return nullptr;
    button->setTag(tag);
    if (greyed) button->getNormalImage()->setColor(kGrey);
    if (badge) {
        // Both images get a badge, otherwise it would vanish while the button is held down.
        addBadge(button->getNormalImage());
        addBadge(button->getSelectedImage());
    }
    return button;
}

// Walks from the layer to the modal layer, the panel and then each button row. The error panel's
// OK button is outside these rows, so kTagErrorOk gives null.
MenuItem* SettingLayer::getButton(int tag) const {
    Node* modal = getChildByTag(kTagModal);
    Node* panel = modal ? modal->getChildByTag(kTagPanel) : nullptr;
    if (!panel) return nullptr;
    for (int row : {kTagFirstRow, kTagSecondRow, kTagCloseRow})
        if (Node* menu = panel->getChildByTag(row))
            if (auto* button = dynamic_cast<MenuItem*>(menu->getChildByTag(tag))) return button;
    return nullptr;
}

void SettingLayer::showStatusLayer() {
    const Size win = Director::getInstance()->getWinSize();
    Popup* popup = Popup::placeOn(this, 1, kTagModal, 1.8f, 2.0f, kTagPanel);
    if (!popup) return;
    Node* panel = popup->panel();
    const Size ps = popup->panelSize();
    popup->slideInTo(win.height / 2 - 30);

    Sprite* titleBar = ScreenFrame::makeTitleBar(otherTexts.text(22), 18, -1, true);
    titleBar->setPosition(Vec2(ps.width / 2, ps.height + titleBar->getContentSize().height));
    panel->addChild(titleBar);

    const int level = Util::getLevel();
    Node* bar = Sprite::create("statuskalevel.png");
    // A plain node of zero size stands in for a missing bar, so the positions below can still be
    // worked out from it.
    if (!bar) bar = Node::create();
    const Size bs = bar->getContentSize();
    bar->setPosition(Vec2(ps.width / 2, ps.height / 2 + bs.height / 4 + 23));
    panel->addChild(bar, 0, kTagLevelBar);
    if (Sprite* marker = Sprite::createWithSpriteFrameName("statusicon.png")) {
        const float mh = marker->getContentSize().height;
        // Levels count from 1 and each one moves the marker up by its own height. With a marker 20
        // high, level 1 puts its centre at 10 and level 3 at 10 + 2 * 20 = 50.
        marker->setPosition(Vec2(bs.width / 2, mh / 2 + (level - 1) * mh));
        bar->addChild(marker, 1, kTagMarker);
    }

    // y is the lower edge of what has been placed so far. It starts at the bottom of the bar and
    // moves below the level line; if that label cannot be made, the streak line takes its place
    // under the bar.
    float y = bar->getPositionY() - bs.height / 2;
    const std::string levelText =
        otherTexts.format(23, {level, Util::getLifeLevelName(level)});
    if (Label* levelLine = GameLabel::create(levelText, 18, Color4B::BLACK)) {
        const float h = levelLine->getContentSize().height;
        levelLine->setPosition(Vec2(ps.width / 2, y - h / 2 - 10));
        panel->addChild(levelLine);
        y = levelLine->getPositionY() - h / 2;
    }
    const std::string streakText = otherTexts.format(24, {Util::getRenzokuZolvat()});
    if (Label* streakLine = GameLabel::create(streakText, 14, Color4B::BLACK)) {
        const float h = streakLine->getContentSize().height;
        streakLine->setPosition(Vec2(ps.width / 2, y - h / 2 - 5));
        panel->addChild(streakLine);
    }

    const bool clear = Util::isClear();
    const bool allClear = Util::isAllClear();
    MenuItem* itemViewer = makeButton("button_status1.png", kTagItemButton, false, false);
    // The album is grey until isClear holds, and from then on carries a badge until tutorial 25 is
    // done. The extras follow the same pattern with isAllClear and the bonus-seen flag that
    // onExtras sets.
    MenuItem* album = makeButton("button_status3.png", kTagAlbumButton, !clear,
                                 clear && !Util::isTutorialDone(25));
    MenuItem* extras = makeButton("button_status4.png", kTagExtrasButton, !allClear,
                                  allClear && !Util::isClearBonusSeen());
    MenuItem* options = makeButton("button_status2.png", kTagOptionsButton, false, false);
    MenuItem* close = makeButton("close.png", kTagCloseButton, false, false);
    if (itemViewer) itemViewer->setCallback([this](Ref* s) { onItemViewer(static_cast<MenuItem*>(s)); });
    if (album) album->setCallback([this](Ref* s) { onAlbum(static_cast<MenuItem*>(s)); });
    if (extras) extras->setCallback([this](Ref* s) { onExtras(static_cast<MenuItem*>(s)); });
    if (options) options->setCallback([this](Ref* s) { onOptions(static_cast<MenuItem*>(s)); });
    if (close) close->setCallback([this](Ref*) { onClose(); });

    const float row1 = 2 * frameHeight("button_status1.png");
    popup->addItemRow({itemViewer, album}, row1, 10, kTagFirstRow);
    // Half a button of each row plus 10 points separates the row centres. If all the buttons are
    // 40 high, row1 is 80 and row2 is 80 - 20 - 20 - 10 = 30, leaving a gap of 10.
    const float row2 =
        row1 - frameHeight("button_status4.png") / 2 - frameHeight("button_status2.png") / 2 - 10;
    popup->addItemRow({extras, options}, row2, 10, kTagSecondRow);
    Menu* closeMenu = popup->addItemRow({close}, 0, 10, kTagCloseRow);
    // The close row is made at height 0 like an ordinary row, then moved to the panel's top right
    // corner and raised above the title bar.
    closeMenu->setPosition(Vec2(ps.width, ps.height));
    closeMenu->setLocalZOrder(2);
}

// Keeps a quick second tap from pushing the same screen twice. The timer is an action on the
// button itself, which turns it on again after kButtonRestSeconds.
void SettingLayer::rest(MenuItem* button) {
    if (!button) return;
    button->setEnabled(false);
    button->runAction(Sequence::create(DelayTime::create(kButtonRestSeconds),
                                       CallFunc::create([button] { button->setEnabled(true); })));
}

void SettingLayer::onItemViewer(MenuItem* button) {
    playTapSound();
    rest(button);
    push(Screens::create(Screens::Kind::Item));
}

// Locked until a level-change story has been seen: the tap does nothing at all.
void SettingLayer::onAlbum(MenuItem* button) {
    if (!Util::isClear()) return;
    playTapSound();
    rest(button);
    push(Screens::create(Screens::Kind::Album));
}

// Unlike the album, a locked tap here still sounds and rests the button, then explains itself with
// text 25. The seen flag is set only past that check, so a locked tap leaves it alone.
void SettingLayer::onExtras(MenuItem* button) {
    playTapSound();
    rest(button);
    if (!Util::isAllClear()) {
        showErrorPopup(otherTexts.text(25));
        return;
    }
    Util::setClearBonusSeen();
    push(Screens::create(Screens::Kind::Bonus));
}

void SettingLayer::onOptions(MenuItem* button) {
    playTapSound();
    rest(button);
    push(Screens::create(Screens::Kind::Other));
}

// closing_ lets one tap through, since the panel is still on screen while it slides out. The scene
// id is restored before the slide because finish reads it to decide about the ad.
void SettingLayer::onClose() {
    if (closing_) return;
    closing_ = true;
    playTapSound();
    Util::setCurrentScene(savedSceneId);
    auto finish = [this] {
        // Removal from the parent can drop the last reference, so the extra one keeps the layer
        // alive until the ad call is over. After release the layer may be gone, and nothing may
        // touch its members.
        retain();
        removeFromParentAndCleanup(true);
        if (Util::getCurrentSceneId() != SceneId::Shop)
            if (NativeAdHost* host = runningScreen<NativeAdHost>()) host->showNativeAd_ext();
        release();
    };
    auto* popup = dynamic_cast<Popup*>(getChildByTag(kTagModal));
    const Vec2 top(getPositionX(), Director::getInstance()->getWinSize().height + getContentSize().height);
    // Without a popup, or when closeTo returns false, there is no slide to wait for and the menu
    // is removed at once.
    if (!popup || !popup->closeTo(top, finish)) finish();
}

void SettingLayer::showErrorPopup(std::string text) {
    Node* modal = getChildByTag(kTagModal);
    // One error panel at a time: further calls do nothing until the shown one has been removed.
    if (!modal || modal->getChildByTag(kTagErrorPanel)) return;
    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrameName("popup.png");
    if (!panel) return;
    const Size win = Director::getInstance()->getWinSize();
    const Size natural = panel->getContentSize();
    panel->setContentSize(Size(natural.width * 1.6f, natural.height));
    const Size ps = panel->getContentSize();
    // Starts above the top edge of the window, from where slideTo brings it down to the middle of
    // the modal layer.
    panel->setPosition(Vec2(win.width / 2, win.height + ps.height));
    modal->addChild(panel, 3, kTagErrorPanel);
    slideTo(panel, modal->getContentSize().height / 2, nullptr);

    if (Label* label = GameLabel::create(text, 16, Color4B(255, 0, 0, 255))) {
        label->setAlignment(TextHAlignment::CENTER);
        label->setPosition(Vec2(ps.width / 2, ps.height / 2));
        panel->addChild(label);
    }
    MenuItemSprite* ok = tintedButton("button4.png", [panel, modal](Ref* sender) {
        // Disabled first, so a second tap during the 0.5 s slide cannot start another slide and
        // removal.
        static_cast<MenuItem*>(sender)->setEnabled(false);
        playTapSound();
        slideTo(panel, modal->getContentSize().height + panel->getContentSize().height,
                [panel] { panel->removeFromParentAndCleanup(true); });
    });
    if (!ok) return;
    ok->setTag(kTagErrorOk);
    Menu* menu = Menu::createWithArray({ok});
    menu->alignItemsHorizontallyWithPadding(20);
    // The row's centre is one button height above the panel's lower edge: a button 40 high is
    // centred at 40, with 20 points free below it.
    menu->setPosition(Vec2(ps.width / 2, frameHeight("button4.png")));
    // The menu and the button inside it share one tag, so reaching the button takes two lookups
    // with kTagErrorOk.
    panel->addChild(menu, 1, kTagErrorOk);
}
