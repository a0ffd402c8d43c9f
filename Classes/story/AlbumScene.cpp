/*
 * Lays out ten picture buttons in two columns and picks each picture from saved progress while the
 * screen is built. A tap asks isUnlocked afresh: a locked button opens a popup with the reason, an
 * unlocked one leaves the story type and its number in HandOver and then pushes the story screen,
 * so both values are in place before that screen is made. The sprite sheet has to be loaded before
 * the first button is created.
 */
#include "story/AlbumScene.h"

#include <vector>

#include "shell/Screens.h"
#include "data/HandOver.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/HouseTap.h"
#include "shell/parts/ScreenFrame.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

const char* const kSheet = "ending1.plist";

// Gives null, after a log line, when the picture cannot be made; the caller then skips that
// button.
MenuItemSprite* frameButton(const std::string& frame, MenuItem::Callback cb) {
    MenuItemSprite* item = PopupParts::tintedButton(frame, std::move(cb));
    if (!item) engine::log("album button missing => %s", frame.c_str());
    return item;
}

// Every locked button shares picture 0: button 7 uses button_story_level7.png once unlocked and
// button_story_level0.png until then.
std::string buttonFrame(int n) {
    return "button_story_level" + std::to_string(AlbumScene::isUnlocked(n) ? n : 0) + ".png";
}

}  // namespace

Scene* AlbumScene::createScene() { return createSceneWith<AlbumScene>(); }

AlbumScene* AlbumScene::create() { return createNode<AlbumScene>(); }

// Level 3 has no button, so buttons 3 to 9 stand for levels 4 to 10: button 3 reads the count of
// level 4, button 9 that of level 10. A number outside 1 to 10 counts as locked.
bool AlbumScene::isUnlocked(int n) {
    if (n == 10) return Util::isAllClear();
    if (n == 1 || n == 2) return Util::getLevelCount(n) >= 1;
    if (n >= 3 && n <= 9) return Util::getLevelCount(n + 1) >= 1;
    return false;
}

// Applies the same shift as isUnlocked, so button 2 names level 2 and button 3 names level 4. The
// two must change together, or the message would name another level than the one tested.
std::string AlbumScene::lockedMessage(int n) const {
    if (n == 10) return text(4);
    const int level = n <= 2 ? n : n + 1;
    return texts().format(n <= 2 ? 5 : 2, {level, Util::getLifeLevelName(level)});
}

bool AlbumScene::init() {
    if (!GameScreen::init()) return false;
    loadTexts("albumtext");
    Util::loadSpriteFrame({kSheet});

    ScreenFrame::addBackdrop(this);
    Sprite* panel = ScreenFrame::addFrame(this, kTagPanel);
    panel_ = panel;
    const Size size = panel->getContentSize();
    ScreenFrame::addVeil(panel);
    Sprite* bar = ScreenFrame::addTitleBar(panel, text(1), 20, 1, kTagTitle);
    const float top = size.height - bar->getContentSize().height;

    // Five rows of two, from the top: (10, 9), (8, 7), ... (2, 1).
    Menu* menu = Menu::create();
    menu->setPosition(Vec2::ZERO);
    for (int row = 0; row < kButtons / 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            const int n = kButtons - row * 2 - col;
            MenuItemSprite* item = frameButton(buttonFrame(n), [this, n](Ref*) { onAlbumButton(n); });
            if (!item) continue;
            const Size b = item->getContentSize();
            // The two centres lie one button width plus 20 apart around the panel's middle:
            // buttons 100 wide on a panel 320 wide stand at x 100 and 220, with a gap of 20
            // between them.
            const float x = size.width / 2 + (col == 0 ? -(b.width + 20) / 2 : (b.width + 20) / 2);
            const float y = top - 10 - b.height / 2 - row * (b.height + 20);
            item->setPosition(Vec2(x, y));
            menu->addChild(item, 0, n);
        }
    }
    panel->addChild(menu, 2, kTagMenu);

    ScreenFrame::swallowTouches(this);
    ScreenFrame::addBackMenu(panel, HouseTap::backButton(this, "button4.png", {}, 50), kTagBackMenu);

    if (!Util::isTutorialDone(25)) {
        // Marked as seen before the window is up, so the help does not come again even if the
        // player leaves within the 0.1 s.
        Util::setTutorialDone(25);
        scheduleOnce([this](float) { showTutorial(); }, 0.1f, "tutorial");
    }
    return true;
}

// Leaving the scene graph (also under a pushed replay) gives the sheet back; it is not loaded
// again on return, the buttons keep their pictures.
void AlbumScene::onExit() {
    GameScreen::onExit();
    Util::unloadSpriteFrame({kSheet});
}

void AlbumScene::showTutorial() { TutorialSlide::show(this, Util::tutorialKey(25), 20, kTagTutorial); }

void AlbumScene::onAlbumButton(int n) {
    PopupParts::playTapSound();
    if (!isUnlocked(n)) {
        showErrorPopup(n);
        return;
    }
    HandOver::setStoryType(StoryType::AlbumReplay);
    HandOver::setAlbumLevel(n);
    Screens::pushFade(Screens::Kind::Story, 1.0f);
}

// The shared popup over a clear cover, one and a half panels wide; OK pulses, then it slides out.
void AlbumScene::showErrorPopup(int n) {
    Popup* popup = Popup::placeOn(this, 30, kTagPopup, 1.5f, 1.0f);
    if (!popup) return;
    popup->setBackgroundOpacity(0);
    const Size size = popup->panelSize();
    const std::string message = lockedMessage(n);
    Label* label = popup->addLine(message, 16, Vec2(size.width / 2, size.height / 2), Color4B::BLACK, kTagPopupText);
    label->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);  // before the letters are coloured
    GameLabel::markLastBracketed(label, Color3B::BLUE);

    Popup::Button ok;
    ok.frame = "button4.png";
    // The row must not close the popup on its own, because the handler below closes it once the
    // pulse has ended.
    ok.closes = false;
    ok.onTap = [popup] {
        if (popup->isClosing()) return;
        PopupParts::playTapSound();
        Node* row = popup->panel()->getChildByTag(kTagPopupMenu);
        Node* item = row && !row->getChildren().empty() ? row->getChildren()[0] : nullptr;
        if (auto* button = dynamic_cast<MenuItem*>(item)) button->setEnabled(false);
        // With no item there is no pulse whose end could close the popup, so it closes at once.
        if (!item) {
            popup->close();
            return;
        }
        item->runAction(Sequence::create(Util::buttonScaleAction(), CallFunc::create([popup] { popup->close(); }),
                                         nullptr));
    };
    popup->addButtonRow({ok}, 30 + PopupParts::frameHeight("button4.png") / 2, 20, kTagPopupMenu);
    popup->slideIn();
}
