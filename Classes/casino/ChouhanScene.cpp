/*
 * Runs the screen of a dice table, from the floor choice to the built table on which deals are
 * played. init reads the boss record, loads the pictures and branches on m_boss_no: zero leads to
 * showSelectLevel, anything else straight to showFloor. A tap on an open floor passes through
 * tapFloorChoice and enterFloor, which rebuilds the table behind a black fade. Both views hang on
 * one background node, found by kTagTable, and each clears its children before building, so
 * whatever must survive a rebuild belongs on the scene or in a member.
 */
#include "casino/ChouhanScene.h"

#include <cstdio>

#include "data/AppPlatform.h"
#include "data/BossBattleInfo.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "shell/EventListenerGesture.h"
#include "shell/FooterMenuLayer.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/MessageLayer.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/BossBoard.h"
#include "shell/parts/GameExit.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/HouseTap.h"
#include "shell/parts/LevelGate.h"
#include "shell/parts/ScreenFrame.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

// The format must hold exactly one integer conversion. snprintf cuts a result longer than 63
// characters instead of overrunning the buffer, so a longer picture name would come out shortened.
std::string formatted(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

}  // namespace

Scene* ChouhanScene::createScene() { return createSceneWith<ChouhanScene>(); }
ChouhanScene* ChouhanScene::create() { return createNode<ChouhanScene>(); }

// Gives back the sheets that init named in m_sprite_sheets; the list is still empty when init
// stopped before that step.
ChouhanScene::~ChouhanScene() {
    Util::unloadSpriteFrame(m_sprite_sheets);
    AppPlatform::showBannerAd();
}

bool ChouhanScene::init() {
    if (!GameScreen::init()) return false;
    setSceneId(SceneId::Chouhan);
    writeSceneId();
    Util::setCurrentUseItemNo(0);
    // Both texts are maps read with [], so a number without an entry yields an empty string, not
    // an error.
    m_text = Util::getText("chouhan");
    m_result_text = Util::getText("chouhan_result");

    const Rect visible = visibleRect();
    const Size vs = visible.size;
    Sprite* large = PopupParts::pictureSprite("background_large.png");
    large->setPosition(Vec2(vs.width / 2, vs.height / 2));
    addChild(large, kZLarge);

    m_game_state = 1;
    m_is_free_retry = false;
    m_boss_no = 0;
    m_is_item_tutorial = false;
    initGlobals();

    // The boss match follows from the record alone; its battle kind is not read.
    auto record = adoptRef(Util::getBossBattleInfo());
    // Status 4 alone makes this a boss match. Otherwise m_boss_no stays 0, which the rest of the
    // screen reads as an ordinary visit.
    if (record && record->getStatus() == 4) m_boss_no = record->getBossNo();

    m_sprite_sheets = {"chouhan1.plist", "chouhan2.plist"};
    Util::loadSpriteFrame(m_sprite_sheets);

    if (HeaderMenuLayer* header = attachHeader(kZBars, kTagHeaderBar)) {
        header->setMenu();
        // The header is hidden here, not left out, and showFloor never shows it again, so it stays
        // away for the whole boss match.
        if (m_boss_no != 0) header->setVisible(false);
    }
    if (FooterMenuLayer* footer = FooterMenuLayer::create()) {
        footer->setMenu(4);
        addChild(footer, kZBars, kTagFooterBar);
    }

    Sprite* bg = PopupParts::partSprite("bg_gambleselect.png");
    bg->setPosition(visible.origin + Vec2(vs.width / 2, vs.height / 2));
    addChild(bg, kZTable, kTagTable);

    // All play is driven by buttons: the screen claims every other touch.
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    if (EventListenerGesture* gesture = EventListenerGesture::create()) {
        gesture->setLongTapThreshouldSeconds(1.0f);
        gesture->setSwipeThreshouldDistance(70);
        gesture->onTap = [](Vec2) {};
        gesture->onSwipe = [](EventListenerGesture::SwipeDirection) {};
        gesture->onLongTapBegan = [](Vec2) { log("onLongTapBegan called."); };
        gesture->onLongTapEnded = [](Vec2) { log("onLongTapEnded called."); };
        events->addEventListenerWithSceneGraphPriority(gesture, this);
    }
    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [](Touch*, Event*) { return true; };
    touches->onTouchEnded = [](Touch*, Event*) {};
    events->addEventListenerWithSceneGraphPriority(touches, this);

    // A boss match skips the floor choice and passes askBet as false, which gives it a start
    // button in place of the bet popup.
    if (m_boss_no != 0) showFloor(kBossFloor, false);
    else showSelectLevel();
    return true;
}

// Resets the stake, the item in use, the fever and the visit's record. The history, the owed wins,
// the item's remaining deals and the free-retry flag are not touched, so a caller that needs those
// fresh must reset them itself, as enterFloor does for the owed wins.
void ChouhanScene::initGlobals() {
    m_bet = 0;
    m_current_use_item = 0;
    m_fever_count = 0;
    visit_.reset();
}

// Builds the floor choice on the shared background and starts the visit's state afresh through
// initGlobals. It also undoes what showFloor changed: the background picture and the hidden
// footer.
void ChouhanScene::showSelectLevel() {
    initGlobals();
    Node* bg = table();
    if (!bg) return;
    bg->removeAllChildren();
    if (auto* sprite = dynamic_cast<Sprite*>(bg)) Util::replaceSpriteImage(sprite, "bg_gambleselect.png");
    bg->setColor(Color3B::WHITE);
    if (Node* footer = getChildByTag(kTagFooterBar)) footer->setVisible(true);
    const Size bs = bg->getContentSize();
    const Size vs = visibleRect().size;

    // Stays null without a header, since the bar is placed from the header's lower edge; the
    // return button further down is then left out too.
    Sprite* bar = nullptr;
    if (Node* header = getChildByTag(kTagHeaderBar)) {
        bar = PopupParts::partSprite("titlebar.png");
        const float barH = bar->getContentSize().height;
        // The header's edge is a screen coordinate while the bar is a child of the background,
        // hence the conversion. With the edge at 400 and a bar 40 high, the centre lies at 400 -
        // 10 - 20 = 370, leaving a gap of 10.
        bar->setPosition(bg->convertToNodeSpace(Vec2(vs.width / 2, ScreenFrame::headerBottom(header) - 10 - barH / 2)));
        bg->addChild(bar, kZTitleBar, kTagTitleBar);
        Label* title = GameLabel::create(m_text[1], 18, Color4B::BLACK, TextHAlignment::CENTER);
        title->setPosition(Vec2(bar->getContentSize().width / 2, barH / 2));
        bar->addChild(title, 0, kTagTitleLabel);
    }

    for (int floor = 1; floor <= 3; ++floor) {
        const std::string frame = formatted("chouhan_select%d.png", floor);
        MenuItemSprite* item = PopupParts::tintedButton(frame, [this, floor](Ref* sender) {
            tapFloorChoice(dynamic_cast<MenuItem*>(sender), floor);
        });
        if (!item) {
            log("picture missing => %s", frame.c_str());
            continue;
        }
        item->setTag(kTagFloorItem);
        const Size s = item->getContentSize();
        Vec2 at;
        // The buttons are staggered left, right, left around the middle. With a background 480
        // high and buttons 100 high, the centres lie at 300, 240 and 180, so floors 1 and 3 on the
        // left keep 20 points between them.
        if (floor == 1) at = Vec2(s.width / 2 + 2, bs.height / 2 + s.height / 2 + 10);
        else if (floor == 2) at = Vec2(vs.width - s.width / 2 - 2, bs.height / 2);
        else at = Vec2(s.width / 2 + 2, bs.height / 2 - s.height / 2 - 10);
        // A locked floor's button still takes taps: tapFloorChoice checks the gate again and
        // answers with the refusal message.
        if (!LevelGate::isOpen(LevelGate::floorLevel(floor))) LevelGate::lock(item, kTagLock);
        Menu* menu = Menu::create(item);
        // With the menu at the origin, the item's position reads directly in background
        // coordinates.
        menu->setPosition(Vec2::ZERO);
        item->setPosition(at);
        bg->addChild(menu, 1, kTagFloorMenu + floor);

        // The flag is only read here. enterFloor sets it, so the slide and arrow return at each
        // floor choice until a floor has been entered.
        if (floor == 1 && Util::getUserDefaultInt("tutorial8") == 0) {
            TutorialSlide::show(bg, "tutorial8", kZFloorTutorial);
            Sprite* arrow = PopupParts::partSprite("arrow_up.png");
            // Lines up the arrow's lower edge with the button's. For a button centred at 300 and
            // 100 high and an arrow 40 high, the centre is 270 and both lower edges are at 250.
            arrow->setPosition(Vec2(at.x, at.y - s.height / 2 + arrow->getContentSize().height / 2));
            bg->addChild(arrow, kZFloorTutorial);
            PopupParts::blinkLater(arrow);
        }
    }

    if (bar) {
        MenuItemSprite* back = PopupParts::tintedButton("button_return.png", [this](Ref* sender) {
            tapFloorChoice(dynamic_cast<MenuItem*>(sender), 0);
        });
        if (back) {
            Menu* menu = Menu::create(back);
            menu->setPosition(Vec2::ZERO);
            back->setPosition(Vec2(back->getContentSize().width / 2 + 10, bar->getPositionY()));
            bg->addChild(menu, kZTitleBar, kTagReturnMenu);
        }
    }
}

// Floor 0 is the return button. Once a floor is entered the cover stays until the table is
// built, so nothing of the floor choice takes a second tap during the fade.
void ChouhanScene::tapFloorChoice(MenuItem* item, int floor) {
    // The cast in the callers gives null when the sender is not a menu item.
    if (!item || getChildByTag(kTagCover)) return;
    HouseTap::mainTap(item, this, [this, floor] {
        if (floor == 0) {
            if (Scene* casino = Screens::create(Screens::Kind::Casino)) Director::getInstance()->replaceScene(casino);
            return;
        }
        if (LevelGate::isOpen(LevelGate::floorLevel(floor))) {
            enterFloor(floor);
            return;
        }
        // kTagCover and kTagScreenPopup have the same value, so the cover goes first; removing by
        // tag with a popup open could take the popup instead.
        removeChildByTag(kTagCover);
        showDoNotEnterAndClose(floor);
    }, kZCover, kTagCover);
}

// Runs atBlack at full black, 0.75 seconds in, so a rebuild is not seen, then clears and removes
// itself after another 0.75. The sprite sits on the scene because showFloor empties the background
// in the middle of the fade.
void ChouhanScene::fadeBlack(std::function<void()> atBlack) {
    const Size vs = visibleRect().size;
    Sprite* black = PopupParts::partSprite("black.png");
    black->setPosition(Vec2(vs.width / 2, vs.height / 2));
    black->setOpacity(0);
    addChild(black, kZFade, kTagFade);
    black->runAction(Sequence::create(FadeIn::create(0.75f), CallFunc::create(std::move(atBlack)),
                                      FadeOut::create(0.75f), RemoveSelf::create(), nullptr));
}

// The counters are reset and the history filled at once, while the table is built only when the
// screen is black. showFloor therefore finds the fever count at zero and plays the ordinary music.
void ChouhanScene::enterFloor(int floor) {
    m_fever_count = 0;
    m_fever_atari_count = 0;
    m_is_ad_movie = false;
    if (Util::getUserDefaultInt("tutorial8") == 0) Util::setUserDefaultInt("tutorial8", 1);
    fadeBlack([this, floor] {
        // Has to come before the fever offer, which is a screen popup and shares the cover's tag
        // value.
        removeChildByTag(kTagCover);
        // On a fever day the offer leads to the bet popup; the table is built in any case.
        if (Util::isSlotFeverDay()) confirmAdMovieShow(m_text[26]);
        // Comes after the offer because showFloor looks at feverOffer_ to decide whether to hold
        // back the bet popup.
        showFloor(floor, true);
    });
    // The table's invented past, drawn at once: each entry a roll with one draw dropped.
    for (int i = 0; i < 10; ++i) {
        // Each entry uses three random numbers and keeps the first and third. A 2 and a 5 add up
        // to 7, odd, and are stored as kHan; two fours are stored as kDoubles.
        const int d1 = Util::getRand(1, 6);
        Util::getRand(1, 6);
        const int d2 = Util::getRand(1, 6);
        m_history.push_back(outcomeOf(d1, d2));
    }
}

// Rebuilds the whole table, for a floor entry as well as for a further deal. With askBet the bet
// popup opens; without it an ordinary table charges the stake and deals at once, and a boss match
// waits for its start button.
void ChouhanScene::showFloor(int floor, bool askBet) {
    Node* bg = table();
    if (!bg) return;
    bg->removeAllChildren();

    // Placed after the clearing, as the fever's effects hang on the background and would be
    // removed with its children.
    if (m_fever_count > 0) {
        showFeverParticle();
        Util::setBackgroundMusic("fever.mp3");
    } else {
        Util::setBackgroundMusic("chouhan.mp3");
    }
    const bool boss = m_boss_no != 0;
    if (!boss && Util::getUserDefaultInt("tutorial51") == 0) m_is_item_tutorial = true;

    bool messageOpened = false;
    if (!boss && Util::getUserDefaultInt("tutorial9") == 0) {
        if (MessageLayer* window = TutorialSlide::show(bg, "tutorial9", kZTutorial, kTagTutorial)) {
            // Closing the slide opens the bet popup, so messageOpened keeps the code below from
            // opening it as well. If no slide could be made, the popup opens there directly.
            window->setRemoveCB(this, [this](Ref*) { showBetPricePopup(); });
            messageOpened = true;
        }
        Util::setUserDefaultInt("tutorial9", 1);
    } else if (boss && Util::getUserDefaultInt("tutorial49") == 0) {
        messageOpened = TutorialSlide::show(bg, "tutorial49", kZTutorial, kTagTutorial) != nullptr;
        Util::setUserDefaultInt("tutorial49", 1);
    }

    // Stands before the stake is taken, so a closed visit costs nothing and gets the warning on an
    // emptied background.
    if (visit_.isClosed()) {
        showCloseWarning();
        return;
    }

    m_floor = floor;
    m_game_state = 1;
    if (auto* sprite = dynamic_cast<Sprite*>(bg)) {
        // Pictures are numbered 1 to 4, 4 being kBossFloor; any other number falls back to the
        // first.
        const int picture = floor >= 1 && floor <= 4 ? floor : 1;
        Util::replaceSpriteImage(sprite, formatted("chouhan%d_bg.png", picture));
    }
    bg->setOpacity(255);
    if (Node* footer = getChildByTag(kTagFooterBar)) footer->setVisible(false);
    const Size bs = bg->getContentSize();

    Sprite* dealer = PopupParts::partSprite(boss ? formatted("chouhan_boss%d_tsubofuri1.png", m_boss_no)
                                                 : formatted("chouhan%d_tsubofuri1.png", m_floor));
    dealer->setPosition(Vec2(bs.width / 2, bs.height / 2 + dealer->getContentSize().height / 4));
    bg->addChild(dealer, kZDealer, kTagDealer);

    if (!askBet && !boss) {
        // A repeated deal charges the same m_bet again; a free retry replays it without charge.
        if (!m_is_free_retry) Util::takeMoney(m_bet);
        readyDeal();
    } else if (!askBet) {
        MenuItemSprite* start = PopupParts::tintedButton("chouhan_button1.png", [this](Ref* sender) {
            PopupParts::playTapSound();
            // Disabled and then removed before the deal begins, so one start button cannot begin
            // two deals.
            if (auto* item = dynamic_cast<MenuItem*>(sender)) item->setEnabled(false);
            if (Node* t = table()) t->removeChildByTag(kTagStartMenu);
            readyDeal();
        });
        if (start) {
            Menu* menu = Menu::create(start);
            menu->setPosition(Vec2(bs.width / 2, bs.height / 3.4f));
            bg->addChild(menu, kZButtons, kTagStartMenu);
        }
    } else if (!messageOpened && !feverOffer_.isOpen()) {
        // Held back only while this floor entry's fever offer is open: it leads to the popup.
        showBetPricePopup();
    }

    // The clearing above also took the item's display, so it is drawn again while the item has
    // deals left.
    if (m_current_use_item != 0 && m_item_use_count > 0) showCurrentItem(m_current_use_item);

    Label* caption = GameLabel::create(m_text[42], 14, Color4B::BLACK, TextHAlignment::CENTER);
    if (MenuItemSprite* history = PopupParts::tintedButton("kounyuubar.png", [this](Ref*) { showHistory(); })) {
        const Size hs = history->getContentSize();
        caption->setPosition(Vec2(hs.width / 2, hs.height / 2));
        history->addChild(caption, 1);
        Menu* menu = Menu::create(history);
        menu->setPosition(Vec2(bs.width - hs.width / 2 - 10, bs.height / 2 - 1.1f * hs.height));
        // Starts hidden, unlike the help button beside it.
        menu->setVisible(false);
        bg->addChild(menu, kZButtons, kTagHistory);
        if (MenuItemSprite* help = PopupParts::tintedButton("button_help.png", [this](Ref*) { openHelp(); })) {
            Menu* helpMenu = Menu::create(help);
            // Takes its height from the history menu, which is why the help button is built only
            // when that one exists.
            helpMenu->setPosition(Vec2(help->getContentSize().width, menu->getPositionY()));
            bg->addChild(helpMenu, kZButtons, kTagHelp);
        }
    }

    buildFigures();
    schedule([this](float dt) { moveKyaku(dt); }, 1.0f, "moveKyaku");
    if (boss) buildFaceWindows();
}

// Places the player's figure and, at an ordinary table, four guests, under the tags that moveKyaku
// looks up. It uses the background unchecked and reads m_floor, so showFloor has to set both up
// first.
void ChouhanScene::buildFigures() {
    Node* bg = table();
    const Size bs = bg->getContentSize();
    // The shorter screen sets every figure 50 points lower.
    const float drop = visibleRect().size.height <= 480 ? 50.0f : 0.0f;
    // The centre is passed as a function because it depends on the picture's size, known only once
    // the sprite exists. On a screen 480 high, a player figure 200 high gets 200 / 2 - 5 = 95,
    // less 50, so 45.
    auto add = [bg, drop](const std::string& picture, auto centre, int z, int tag) {
        Sprite* figure = PopupParts::partSprite(picture);
        const Vec2 at = centre(figure->getContentSize());
        figure->setPosition(Vec2(at.x, at.y - drop));
        bg->addChild(figure, z, tag);
    };
    add(formatted("chouhan%d_oyaji.png", Util::getLevel() == 10 ? 3 : 2),
        [bs](const Size& s) { return Vec2(bs.width / 2, s.height / 2 - 5); }, kZFigure, kTagPlayerFigure);
    // The boss match seats no guests, so no guest pictures are requested for floor 4.
    if (m_boss_no != 0) return;
    // The outer guests are partly off the edge: at a width of 120 the centre is at 40 and the left
    // 20 points are cut off. The front pair stands further in, its centre at 80, and is sunk
    // lower.
    add(formatted("chouhan%d_kyaku1.png", m_floor), [](const Size& s) { return Vec2(s.width / 3, s.height / 2.3f); },
        kZFigure, kTagGuest + 1);
    add(formatted("chouhan%d_kyaku2.png", m_floor),
        [bs](const Size& s) { return Vec2(bs.width - s.width / 3, s.height / 2.3f); }, kZFigure, kTagGuest + 2);
    add(formatted("chouhan%d_kyaku3.png", m_floor), [](const Size& s) { return Vec2(s.width / 1.5f, s.height / 7); },
        kZFrontGuest, kTagGuest + 3);
    add(formatted("chouhan%d_kyaku4.png", m_floor),
        [bs](const Size& s) { return Vec2(bs.width - s.width / 1.5f, s.height / 7); }, kZFrontGuest, kTagGuest + 4);
}

// Shows both faces with five stars each for the wins so far. Without a record both sides count
// zero wins and all stars stay dark.
void ChouhanScene::buildFaceWindows() {
    Node* bg = table();
    const Size bs = bg->getContentSize();
    auto record = adoptRef(Util::getBossBattleInfo());
    const int bossWins = record ? record->getBossWin() : 0;
    const int playerWins = record ? record->getPlayerWin() : 0;

    // The x argument is the table's right edge and matters only for the right window; the left one
    // is placed from its own width.
    auto side = [bg](const std::string& face, float x, bool left, int faceTag, int starTag, int wins) {
        Sprite* back = PopupParts::partSprite("wipe_boss_bg.png");
        const Size w = back->getContentSize();
        const float y = bg->getContentSize().height - w.height / 2 - 20;
        back->setPosition(Vec2(left ? w.width / 2 + 10 : x - w.width / 2 - 10, y));
        bg->addChild(back, kZWindow);
        Sprite* faceSprite = PopupParts::partSprite(face);
        faceSprite->setPosition(back->getPosition());
        bg->addChild(faceSprite, kZWindow + 1, faceTag);
        Sprite* frame = PopupParts::partSprite("wipe_frame.png");
        frame->setPosition(back->getPosition());
        bg->addChild(frame, kZWindow + 2);
        // The boss's stars hang under its face, the player's under the frame.
        const float under = left ? faceSprite->getContentSize().height : frame->getContentSize().height;
        for (int i = 0; i < 5; ++i) {
            // With 3 wins the stars for i = 0, 1 and 2 are lit and the last two stay dark.
            Sprite* star = PopupParts::partSprite(wins >= i + 1 ? BossBoard::kStarLit : BossBoard::kStarDark);
            const Size s = star->getContentSize();
            // Subtracting 2 centres the row of five on the window. With stars 20 wide and a window
            // at 60, they lie at 20, 40, 60, 80 and 100.
            star->setPosition(Vec2(back->getPositionX() + s.width * (i - 2), y - under / 2 - s.height / 2 + 3));
            bg->addChild(star, kZWindow + 3, starTag + i);
        }
    };
    side(formatted("wipe_boss%d_1.png", m_boss_no), 0, true, kTagBossFace, kTagBossStar, bossWins);
    side(BossBoard::playerFace(Util::getLevel(), BossBoard::kMoodStart), bs.width, false, kTagPlayerFace,
         kTagPlayerStar, playerWins);
}

// Each second every seated figure has an even chance of a small hop on the spot, which ends after
// half a second, before the next call. Figures are looked up by tag each time because the timer
// runs on the scene while rebuilds replace them; absent ones, such as the guests in a boss match,
// are skipped.
void ChouhanScene::moveKyaku(float) {
    Node* bg = table();
    if (!bg) return;
    std::vector<int> tags = {kTagPlayerFigure};
    for (int i = 1; i <= 4; ++i) tags.push_back(kTagGuest + i);
    for (int tag : tags) {
        Node* figure = bg->getChildByTag(tag);
        if (!figure) continue;
        if (Util::getRand(1, 2) == 1) figure->runAction(JumpBy::create(0.5f, Vec2::ZERO, 5, 1));
    }
}

// Passes on whether the visit was played, with the casino as destination. The return button of the
// floor choice does not come through here but replaces the scene directly.
void ChouhanScene::leaveTable() { GameExit::leave(this, visit_.isPlayed(), Screens::Kind::Casino); }
