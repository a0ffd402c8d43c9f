/*
 * Sets up the kabu screen, offers the choice of three floors and builds the card table that the
 * deal then runs on. Set-up looks for a running boss battle: with one it goes straight to the boss
 * table, without one to the floor choice, from where a tapped floor leads through a black curtain
 * to the table. Floor choice and table share one sprite, which each of them empties and fills
 * again. A build counter tells timed steps of an older table from those of the present one, and
 * the game state decides whether a touch counts as a line choice.
 */
#include "kabu/KabuScene.h"

#include "data/BossBattleInfo.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "shell/EventListenerGesture.h"
#include "shell/FooterMenuLayer.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/MessageLayer.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/BossBoard.h"
#include "shell/parts/HelpPages.h"
#include "shell/parts/HouseTap.h"
#include "shell/parts/LevelGate.h"
#include "shell/parts/ScreenFrame.h"
#include "shell/parts/SpeechBalloon.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

// Length of one fade. The curtain fades in and out, so entering a floor takes 1.5 s, with the
// table built at 0.75 s.
constexpr float kFloorFade = 0.75f;

// The pattern must hold exactly one %d. numbered("kabu_select%d.png", 2) gives "kabu_select2.png";
// a result longer than 63 characters is cut off.
std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

}  // namespace

Scene* KabuScene::createScene() { return createSceneWith<KabuScene>(); }
KabuScene* KabuScene::create() { return createNode<KabuScene>(); }

// Unloads the sheets that init recorded; if init stopped before that, the list is empty.
KabuScene::~KabuScene() { Util::unloadSpriteFrame(spriteSheets_); }

void KabuScene::update(float) {}
void KabuScene::editBoxEditingDidBegin(EditBox*) {}
void KabuScene::editBoxEditingDidEnd(EditBox*) {}
void KabuScene::editBoxTextChanged(EditBox*, const std::string&) {}
void KabuScene::editBoxReturn(EditBox*) {}

bool KabuScene::init() {
    if (!Layer::init()) return false;
    const Rect visible = visibleRect();
    ScreenFrame::addBackdrop(this, -1, 0);

    setSceneId(SceneId::Kabu);
    writeSceneId();
    Util::setCurrentUseItemNo(0);
    loadTexts("kabu");

    initGlobals();
    isTutorialDeal_ = false;
    bossNo_ = 0;
    // The record comes with a reference that adoptRef takes over, so it is released at the end of
    // this block. bossNo_ stays 0 unless the status is 4. It must be settled before the header and
    // the last branch of init, as both ask bossMatch().
    if (RefPtr<BossBattleInfo> record = adoptRef(Util::getBossBattleInfo())) {
        if (record->getStatus() == 4) bossNo_ = record->getBossNo();
    }

    spriteSheets_.push_back("kabu1.plist");
    Util::loadSpriteFrame(spriteSheets_);

    if (HeaderMenuLayer* header = attachHeader(9, kTagHeaderBar)) {
        header->setMenu();
        // Hidden but still attached: showFloor looks the header up by its tag to place the face
        // windows.
        if (bossMatch()) header->setVisible(false);
    }
    attachFooter(9, kTagFooterBar, SceneId::Casino);

    Sprite* table = PopupParts::partSprite("kabu_bg.png");
    table->setPosition(Vec2(visible.getMidX(), visible.getMidY()));
    addChild(table, 1, kTagTable);

    // The gesture listener first, then the claim-all listener whose touch end routes the taps.
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (EventListenerGesture* gesture = EventListenerGesture::create()) {
        gesture->setLongTapThreshouldSeconds(1.0f);
        gesture->setSwipeThreshouldDistance(70.0f);
        gesture->onTap = [](Vec2) {};
        gesture->onSwipe = [](EventListenerGesture::SwipeDirection) {};
        gesture->onLongTapBegan = [](Vec2) { engine::log("onLongTapBegan called."); };
        gesture->onLongTapEnded = [](Vec2) { engine::log("onLongTapEnded called."); };
        dispatcher->addEventListenerWithSceneGraphPriority(gesture, this);
    }
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch->getLocation()); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);

    // The boss match has no floor choice and asks for no stake, hence false for askBet.
    if (bossMatch())
        showFloor(kBossFloor, false);
    else
        showSelectLevel();
    return true;
}

// Runs at set-up and on each return to the floor choice, so stake, item and visit start anew
// there. itemUseCount_ keeps its old number, which does no harm in showFloor because
// currentUseItem_ is tested along with it. State 1 keeps touches from being taken as a line
// choice.
void KabuScene::initGlobals() {
    visit_.reset();
    bet_ = 0;
    currentUseItem_ = 0;
    isWaitBetPopup_ = false;
    gameState_ = 1;
}

// The action runs on the screen layer, so emptying the table doesn't stop it; the build number
// does. A step set during build 3 finds build_ at 4 after a rebuild and skips fn.
void KabuScene::later(float seconds, std::function<void()> fn) {
    const int build = build_;
    runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create([this, build, fn] {
        if (build == build_) fn();
    })));
}

// The black picture is a child of the screen, not of the table, so it survives when middle empties
// the table. middle runs at full black, which hides the change, and the picture removes itself
// after the second fade.
void KabuScene::curtain(std::function<void()> middle, float seconds) {
    Sprite* black = PopupParts::partSprite("black.png");
    const Size v = Director::getInstance()->getVisibleSize();
    black->setPosition(Vec2(v.width / 2, v.height / 2));
    black->setOpacity(0);
    addChild(black, kZPopup);
    black->runAction(Sequence::create(FadeIn::create(seconds), CallFunc::create(middle), FadeOut::create(seconds),
                                      RemoveSelf::create()));
}

// The floor choice.

void KabuScene::showSelectLevel() {
    initGlobals();
    auto* table = dynamic_cast<Sprite*>(this->table());
    if (!table) return;
    table->removeAllChildren();
    // The sprite may come back from a game, so its picture and colour are reset and the footer
    // that showFloor hid is shown again.
    Util::replaceSpriteImage(table, "kabu_bg.png");
    table->setColor(Color3B::WHITE);
    if (Node* footer = getChildByTag(kTagFooterBar)) footer->setVisible(true);

    const Size ts = table->getContentSize();
    Node* header = getChildByTag(kTagHeaderBar);
    Sprite* bar = nullptr;
    if (header) {
        // The header's bottom is a screen height and the bar is a child of the table, so the
        // height is converted to table space first.
        const float top = table->convertToNodeSpace(Vec2(0, ScreenFrame::headerBottom(header) - 10)).y;
        bar = ScreenFrame::addTitleBar(table, text(1), 18, ts.width / 2, top, 10, kTagTitleBar, kTagTitleLabel);
    }

    const float visibleWidth = visibleRect().size.width;
    MenuItemSprite* first = nullptr;
    for (int floor = 1; floor <= 3; ++floor) {
        MenuItemSprite* item = HouseTap::mainButton(
            numbered("kabu_select%d.png", floor), this,
            [this, floor] {
                // The cover laid by the tap goes first, or the screen would stay blocked after a
                // refused floor.
                removeChildByTag(kTagScreenBlocker);
                const int level = LevelGate::floorLevel(floor);
                // Level 0 means that the floor has no gate. The same test further down decides
                // which buttons get a lock.
                if (level == 0 || LevelGate::isOpen(level))
                    enterFloor(floor);
                else
                    showDoNotEnterAndClose(floor);
            },
            HouseTap::kCoverZ, kTagScreenBlocker);
        if (!item) continue;
        item->setTag(kTagFloorButton);
        const Size is = item->getContentSize();
        Vec2 at;
        // Floors 1 and 3 stand at the left and floor 2 at the right, stepping down. With buttons
        // 100 high on a table 800 high the centres lie at 460, 400 and 340, which leaves a gap of
        // 20 between floors 1 and 3.
        if (floor == 1) at = Vec2(is.width / 2 + 2, ts.height / 2 + is.height / 2 + 10);
        if (floor == 2) at = Vec2(visibleWidth - is.width / 2 - 2, ts.height / 2);
        if (floor == 3) at = Vec2(is.width / 2 + 2, ts.height / 2 - is.height / 2 - 10);
        const int level = LevelGate::floorLevel(floor);
        if (level != 0 && !LevelGate::isOpen(level)) LevelGate::lock(item, kTagLock);
        Menu* menu = Menu::create(item);
        menu->setPosition(at);
        table->addChild(menu, 1, kTagFloorMenu + floor);
        if (floor == 1) first = item;
    }

    // The flag is only read here and is set by showFloor, so the slide returns with each floor
    // choice until a table has been built.
    if (Util::getUserDefaultInt("tutorial18") == 0) {
        TutorialSlide::show(table, "tutorial18", kZPopup);
        if (first) {
            Sprite* arrow = PopupParts::partSprite("arrow_up.png");
            // The position was given to the menu and not to the item, so it is read from the
            // parent.
            const Vec2 at = first->getParent()->getPosition();
            const float bottom = at.y - first->getContentSize().height / 2;
            // The arrow's lower edge meets the button's lower edge: with that edge at 410 and an
            // arrow 40 high, its centre is at 430.
            arrow->setPosition(Vec2(at.x, bottom + arrow->getContentSize().height / 2));
            table->addChild(arrow, 9999);
            PopupParts::blinkLater(arrow);
        }
    }

    // The return button takes its height from the title bar, so without a header there is neither.
    if (bar) {
        MenuItemSprite* back = HouseTap::mainButton(
            "button_return.png", this,
            [] { Director::getInstance()->replaceScene(Screens::create(Screens::Kind::Casino)); },
            HouseTap::kCoverZ, kTagScreenBlocker);
        if (back) {
            Menu* menu = Menu::create(back);
            menu->setPosition(Vec2(back->getContentSize().width / 2 + 10, bar->getPositionY()));
            table->addChild(menu, 11);
        }
    }
}

void KabuScene::enterFloor(int floor) {
    curtain([this, floor] { showFloor(floor, true); }, kFloorFade);
}

// The table build.

void KabuScene::showFloor(int floor, bool askBet) {
    auto* table = dynamic_cast<Sprite*>(this->table());
    if (!table) return;
    // Must come before the children are removed: a callback set off by their removal then already
    // sees a new build and does nothing.
    ++build_;
    table->removeAllChildren();
    Util::setBackgroundMusic("chouhan.mp3");
    if (Util::getUserDefaultInt("tutorial18") == 0) Util::setUserDefaultInt("tutorial18", 1);
    // Every build ends the lesson of tutorial 43: a lesson table rebuilt by an item use deals
    // afresh, and a start button waiting for a 1 that never comes would never work.
    isTutorialDeal_ = false;
    if (!bossMatch() && Util::getUserDefaultInt("tutorial37") == 0) {
        TutorialSlide::show(table, "tutorial37", kZPopup, kTagTutorial);
        isWaitBetPopup_ = true;
    }
    // A closed visit ends the build on the emptied table: the warning appears, and neither the
    // hands nor the stake popup are set up.
    if (visit_.isClosed()) {
        showCloseWarning();
        return;
    }

    floor_ = floor;
    // Clears the hands and their counts together. The marks of the cards already dealt are not
    // part of this reset; initMap clears those.
    line1Cards_.clear();
    line2Cards_.clear();
    dealerCards_.clear();
    dealerCardCount_ = line1CardCount_ = line2CardCount_ = 0;
    doubleUpCount_ = 0;
    canVideoRetry_ = true;
    isAdMovie_ = false;
    // Keyed by the hand numbers of the player's two lines; neither is chosen yet.
    selectLine_ = {{1, false}, {2, false}};
    gameState_ = 1;
    currentLine_ = 1;
    isDealing_ = true;

    Util::replaceSpriteImage(table, bossMatch() ? "kabu2_bg.png" : "kabu_bg.png");
    table->setOpacity(255);
    if (Node* footer = getChildByTag(kTagFooterBar)) footer->setVisible(false);

    // The face windows hang under the header (or the top of the visible area without it).
    const Size ts = table->getContentSize();
    const std::string windowBack = bossMatch() ? "wipe_boss_bg.png" : "wipe_bg.png";
    // This sprite is made just to measure the window.
    const Size ws = PopupParts::partSprite(windowBack)->getContentSize();
    const float top = table->convertToNodeSpace(Vec2(0, ScreenFrame::headerBottom(getChildByTag(kTagHeaderBar)))).y;
    // Leaves 5 between header and window: with top at 900 and a window 120 high the centre is at
    // 835 and the upper edge at 895.
    const float windowY = top - ws.height / 2 - 5;
    BossBoard::Window dealer;
    dealer.background = windowBack;
    dealer.face = bossMatch() ? BossBoard::bossFace(bossNo_, BossBoard::kMoodStart) : numbered("wipe_chara%d.png", floor);
    dealer.centre = Vec2(ws.width / 2 + 10, windowY);
    dealer.z = 4;
    dealer.faceTag = kTagDealerFace;
    BossBoard::addWindow(table, dealer);
    // Copied from the dealer's window, so background, height and layer match; face, centre and tag
    // must be set anew.
    BossBoard::Window player = dealer;
    player.face = bossMatch() ? BossBoard::playerFace(Util::getLevel(), BossBoard::kMoodStart) : "wipe_oyaji1.png";
    player.centre = Vec2(ts.width - ws.width / 2 - 10, windowY);
    player.faceTag = kTagPlayerFace;
    BossBoard::addWindow(table, player);

    if (bossMatch()) {
        // Read afresh at each build, so the stars follow the wins recorded by now; without a
        // record both sides show 0.
        RefPtr<BossBattleInfo> record = adoptRef(Util::getBossBattleInfo());
        BossBoard::Stars stars;
        // Lets the stars overlap the window's lower edge by 3.
        stars.topY = windowY - ws.height / 2 + 3;
        stars.z = 7;
        stars.centreX = dealer.centre.x;
        stars.wins = record ? record->getBossWin() : 0;
        stars.firstTag = kTagBossStar;
        BossBoard::addStars(table, stars);
        stars.centreX = player.centre.x;
        stars.wins = record ? record->getPlayerWin() : 0;
        stars.firstTag = kTagPlayerStar;
        BossBoard::addStars(table, stars);
    }

    // The speech balloons beside the windows, hidden until someone talks.
    for (int side = 0; side < 2; ++side) {
        SpeechBalloon::Look look;
        look.picture = "dealer_fukidashi.png";
        look.flipped = side == 1;
        look.fontSize = side == 0 ? 14 : 13;
        const float windowX = side == 0 ? dealer.centre.x : player.centre.x;
        // Created with no text and found later by tag. The dealer's balloon touches the right edge
        // of its window and the player's the left edge of his: a dealer window 120 wide centred at
        // 70 puts a balloon 100 wide at 70 + 60 + 50 = 180.
        Sprite* balloon = SpeechBalloon::show(
            table, "", look,
            [&](const Size& bs) {
                return side == 0 ? Vec2(windowX + ws.width / 2 + bs.width / 2, windowY)
                                 : Vec2(windowX - ws.width / 2 - bs.width / 2, windowY);
            },
            6, side == 0 ? kTagDealerBalloon : kTagPlayerBalloon, kTagBalloonLabel);
        if (auto* label = dynamic_cast<Label*>(balloon->getChildByTag(kTagBalloonLabel))) {
            // The width makes long texts wrap inside the balloon, and 0 leaves the height open.
            label->setDimensions(balloon->getContentSize().width, 0);
            label->setAlignment(TextHAlignment::CENTER);
        }
        balloon->setVisible(false);
    }

    // Three ways into the deal: through the stake popup, after the first boss match's tutorial has
    // been closed, or at once.
    if (askBet) {
        showBetPricePopup();
    } else if (bossMatch() && Util::getUserDefaultInt("tutorial50") == 0) {
        MessageLayer* message = TutorialSlide::show(table, "tutorial50", kZPopup + 2, kTagTutorial);
        Util::setUserDefaultInt("tutorial50", 1);
        // The deal waits for the message to be removed. If none could be made, no callback would
        // come, so the deal starts directly.
        if (message) {
            const int build = build_;
            message->setRemoveCB(this, [this, build](Ref*) {
                if (build == build_) readyDeal();
            });
        } else {
            readyDeal();
        }
    } else {
        readyDeal();
    }

    showItemSelectLayer();
    // The rebuild removed the item's icon too, so it is put back while an item is set and its
    // count is at least 1.
    if (currentUseItem_ != 0 && itemUseCount_ >= 1) showCurrentItem(currentUseItem_);

    MenuItemSprite* help = PopupParts::tintedButton("button_help.png", [this](Ref*) { tapHelp(); });
    if (help) {
        const Size hs = help->getContentSize();
        Menu* menu = Menu::create(help);
        menu->setPosition(Vec2(hs.width, ts.height / 2 + 2 * hs.height));
        table->addChild(menu, 1, kTagHelpButton);
    }
}

void KabuScene::tapHelp() {
    Node* table = this->table();
    // A second tap does nothing while the help is open.
    if (!table || table->getChildByTag(kTagHelpLayer)) return;
    PopupParts::playTapSound();
    std::vector<HelpPages::Page> pages;
    pages.push_back({text(32), {}});
    // This page has no text of its own; the callback fills its panel with the button pictures.
    pages.push_back({"", [this](Node* panel, float top) { buildHelpButtonsPage(panel, top); }});
    for (int t : {35, 36, 37}) pages.push_back({text(t), {}});
    HelpPages* help = HelpPages::create(text(31), std::move(pages), kTagHelpPanel);
    if (!help) return;
    help->open(table, kZPopup, kTagHelpLayer, table->getContentSize().height / 2);
}

void KabuScene::initMap() { dealtCards_.clear(); }

// Touches.

void KabuScene::onTouchEnded(const Vec2& location) {
    Node* table = this->table();
    if (!table) return;
    // A line can be chosen in state 2 alone; in other states the touch has no effect here. The
    // screen position is converted because the lines' cards are children of the table.
    if (gameState_ == 2) chooseLine(table->convertToNodeSpace(location));
}
