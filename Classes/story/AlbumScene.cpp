#include "story/AlbumScene.h"

#include <vector>

#include "data/HandOver.h"
#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "engine/node/Transition.h"
#include "shell/MessageLayer.h"
#include "shell/ModalLayer.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "story/StoryScene.h"

using namespace engine;

namespace {

const char* const kFont = "fonts/RuzeroVarad.ttf";
const char* const kSheet = "ending1.plist";

MenuItemSprite* frameButton(const std::string& frame, MenuItem::Callback cb) {
    MenuItemSprite* item = PopupParts::tintedButton(frame, std::move(cb));
    if (!item) engine::log("album button missing => %s", frame.c_str());
    return item;
}

std::string buttonFrame(int n) {
    return "button_story_level" + std::to_string(AlbumScene::isUnlocked(n) ? n : 0) + ".png";
}

}  // namespace

Scene* AlbumScene::createScene() { return createSceneWith<AlbumScene>(); }

AlbumScene* AlbumScene::create() { return createNode<AlbumScene>(); }

bool AlbumScene::isUnlocked(int n) {
    if (n == 10) return Util::isAllClear();
    if (n == 1 || n == 2) return Util::getLevelCount(n) >= 1;
    if (n >= 3 && n <= 9) return Util::getLevelCount(n + 1) >= 1;
    return false;
}

std::string AlbumScene::lockedMessage(int n) const {
    if (n == 10) return text(4);
    const int level = n <= 2 ? n : n + 1;
    return texts().format(n <= 2 ? 5 : 2, {level, Util::getLifeLevelName(level)});
}

std::pair<int, int> AlbumScene::bracketSpan(const std::string& message) {
    const std::vector<std::string> chars = Util::getOneChara(message);
    int open = -1, close = -1;
    for (int i = 0; i < static_cast<int>(chars.size()); ++i) {
        if (chars[i] == "[") open = i;
        if (chars[i] == "]") close = i;
    }
    if (open < 0 || close < 0 || close < open) return {0, 0};
    return {open + 1, close};
}

bool AlbumScene::init() {
    if (!GameScreen::init()) return false;
    loadTexts("albumtext");
    Util::loadSpriteFrame({kSheet});

    Director* director = Director::getInstance();
    const Size win = director->getWinSize();
    const Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    if (Sprite* backdrop = Sprite::create("background_large.png")) {
        backdrop->setPosition(Vec2(win.width / 2, win.height / 2));
        addChild(backdrop, 0);
    }
    Sprite* panel = Sprite::create("itembg.png");
    if (!panel) {
        engine::log("album picture missing => itembg.png");
        panel = Sprite::create();
        panel->setTextureRect(Rect(0, 0, visible.width, visible.height));
    }
    panel->setPosition(Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
    panel->setOpacity(0);
    addChild(panel, 1, kTagPanel);
    panel_ = panel;
    const Size size = panel->getContentSize();
    if (Sprite* dark = Sprite::create("black.png")) {
        dark->setPosition(Vec2(size.width / 2, size.height / 2));
        dark->setOpacity(120);
        panel->addChild(dark, 0);
    }
    float top = size.height;
    if (Sprite* bar = Sprite::createWithSpriteFrameName("titlebar.png")) {
        const Size barSize = bar->getContentSize();
        bar->setPosition(Vec2(size.width / 2, size.height - barSize.height / 2));
        panel->addChild(bar, 1, kTagTitle);
        if (Label* title = Label::createWithTTF(text(1), kFont, 20)) {
            title->setTextColor(Color4B::BLACK);
            title->setPosition(Vec2(barSize.width / 2, barSize.height / 2));
            bar->addChild(title);
        }
        top -= barSize.height;
    }

    // Five rows of two, from the top: (10, 9), (8, 7), ... (2, 1).
    Menu* menu = Menu::create();
    menu->setPosition(Vec2::ZERO);
    for (int row = 0; row < kButtons / 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            const int n = kButtons - row * 2 - col;
            MenuItemSprite* item = frameButton(buttonFrame(n), [this, n](Ref*) { onAlbumButton(n); });
            if (!item) continue;
            const Size b = item->getContentSize();
            const float x = size.width / 2 + (col == 0 ? -(b.width + 20) / 2 : (b.width + 20) / 2);
            const float y = top - 10 - b.height / 2 - row * (b.height + 20);
            item->setPosition(Vec2(x, y));
            menu->addChild(item, 0, n);
        }
    }
    panel->addChild(menu, 2, kTagMenu);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    if (MenuItemSprite* back = frameButton("button4.png", [this](Ref* sender) { onBack(sender); })) {
        Menu* backMenu = Menu::create(back, nullptr);
        backMenu->setPosition(Vec2(size.width / 2, 80));
        panel->addChild(backMenu, 2, kTagBackMenu);
    }

    if (!Util::isTutorialDone(25)) {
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

void AlbumScene::showTutorial() {
    MessageLayer* message = MessageLayer::create();
    if (!message) return;
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    message->setPosition(Vec2(origin.x + visible.width / 2, origin.y + visible.height + message->getContentSize().height));
    addChild(message, 20, kTagTutorial);
    message->setTutorial(Util::tutorialKey(25));
    message->runAction(
        EaseBackInOut::create(MoveTo::create(0.5f, Vec2(message->getPositionX(), origin.y + visible.height / 2))));
}

void AlbumScene::onAlbumButton(int n) {
    PopupParts::playTapSound();
    if (!isUnlocked(n)) {
        showErrorPopup(n);
        return;
    }
    HandOver::setStoryType(StoryType::AlbumReplay);
    HandOver::setAlbumLevel(n);
    Director::getInstance()->pushScene(TransitionFade::create(1.0f, StoryScene::createScene(), Color3B::BLACK));
}

void AlbumScene::onBack(Ref* sender) {
    PopupParts::playTapSound();
    if (ModalLayer* blocker = ModalLayer::create()) {
        blocker->setBackgroundOpacity(0);
        addChild(blocker, 50);
    }
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    item->runAction(Sequence::create(Util::buttonScaleAction(),
                                     CallFunc::create([] { Director::getInstance()->popScene(); }), nullptr));
}

// The shared popup over a clear cover, one and a half panels wide; OK pulses, then it slides out.
void AlbumScene::showErrorPopup(int n) {
    Popup* popup = Popup::create(1.5f, 1.0f);
    if (!popup) return;
    popup->setBackgroundOpacity(0);
    addChild(popup, 30, kTagPopup);
    const Size size = popup->panelSize();
    const std::string message = lockedMessage(n);
    Label* label = popup->addLine(message, 16, Vec2(size.width / 2, size.height / 2), Color4B::BLACK, kTagPopupText);
    label->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);  // before the letters are coloured
    const std::pair<int, int> span = bracketSpan(message);
    for (int i = span.first; i < span.second; ++i)
        if (Sprite* letter = label->getLetter(i)) letter->setColor(Color3B::BLUE);

    Popup::Button ok;
    ok.frame = "button4.png";
    ok.closes = false;
    ok.onTap = [popup] {
        if (popup->isClosing()) return;
        PopupParts::playTapSound();
        Node* row = popup->panel()->getChildByTag(kTagPopupMenu);
        Node* item = row && !row->getChildren().empty() ? row->getChildren()[0] : nullptr;
        if (auto* button = dynamic_cast<MenuItem*>(item)) button->setEnabled(false);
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
