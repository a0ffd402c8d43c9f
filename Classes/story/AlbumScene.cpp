#include "story/AlbumScene.h"

#include <vector>

#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "engine/node/Transition.h"
#include "engine/platform/UserDefault.h"
#include "shell/MessageLayer.h"
#include "shell/ModalLayer.h"
#include "story/StoryScene.h"

using namespace engine;

namespace {

const char* const kFont = "fonts/RuzeroVarad.ttf";
const char* const kSheet = "ending1.plist";

void playEffect(const char* file) {
    if (Util::isSE()) AudioEngine::getInstance()->playEffect(file);
}

MenuItemSprite* frameButton(const std::string& frame, MenuItem::Callback cb) {
    Sprite* normal = Sprite::createWithSpriteFrameName(frame);
    Sprite* pressed = Sprite::createWithSpriteFrameName(frame);
    if (!normal || !pressed) {
        engine::log("album button missing => %s", frame.c_str());
        return nullptr;
    }
    pressed->setColor(Color3B(100, 100, 100));
    return MenuItemSprite::create(normal, pressed, std::move(cb));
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

int AlbumScene::scenarioOf(int n) { return n <= 2 ? n : n == 10 ? StoryScene::kScenarioEnding : n + 1; }

std::string AlbumScene::lockedMessage(int n) const {
    auto text = [this](int no) {
        auto it = texts_.find(no);
        return it == texts_.end() ? std::string() : it->second;
    };
    if (n == 10) return text(4);
    const int level = n <= 2 ? n : n + 1;
    return Util::formatText(text(n <= 2 ? 5 : 2), {level, Util::getLifeLevelName(level)});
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
    if (!Layer::init()) return false;
    texts_ = Util::getText("albumtext");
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
        if (Label* title = Label::createWithTTF(texts_[1], kFont, 20)) {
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

    if (Util::getUserDefaultInt("tutorial25") == 0) {
        Util::setUserDefaultInt("tutorial25", 1);
        scheduleOnce([this](float) { showTutorial(); }, 0.1f, "tutorial");
    }
    return true;
}

// Leaving the scene graph (also under a pushed replay) gives the sheet back; it is not loaded
// again on return, the buttons keep their pictures.
void AlbumScene::onExit() {
    Layer::onExit();
    Util::unloadSpriteFrame({kSheet});
}

void AlbumScene::showTutorial() {
    MessageLayer* message = MessageLayer::create();
    if (!message) return;
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    message->setPosition(Vec2(origin.x + visible.width / 2, origin.y + visible.height + message->getContentSize().height));
    addChild(message, 20, kTagTutorial);
    message->setTutorial("tutorial25");
    message->runAction(
        EaseBackInOut::create(MoveTo::create(0.5f, Vec2(message->getPositionX(), origin.y + visible.height / 2))));
}

void AlbumScene::onAlbumButton(int n) {
    playEffect("infl.mp3");
    if (!isUnlocked(n)) {
        showErrorPopup(n);
        return;
    }
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("story_type", StoryScene::kTypeAlbum);
    store->setIntegerForKey("level", n);
    store->flush();
    Director::getInstance()->pushScene(TransitionFade::create(1.0f, StoryScene::createScene(), Color3B::BLACK));
}

void AlbumScene::onBack(Ref* sender) {
    playEffect("infl.mp3");
    if (ModalLayer* blocker = ModalLayer::create()) {
        blocker->setBackgroundOpacity(0);
        addChild(blocker, 50);
    }
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    item->runAction(Sequence::create(Util::buttonScaleAction(),
                                     CallFunc::create([] { Director::getInstance()->popScene(); }), nullptr));
}

void AlbumScene::showErrorPopup(int n) {
    ModalLayer* cover = ModalLayer::create();
    if (!cover) return;
    cover->setBackgroundOpacity(0);
    addChild(cover, 30, kTagPopup);

    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrameName("popup.png");
    Node* box = panel;
    if (panel) {
        const Size picture = panel->getContentSize();
        panel->setContentSize(Size(picture.width * 1.5f, picture.height));
    } else {
        engine::log("album popup missing => popup.png");
        Sprite* bare = Sprite::create();
        bare->setTextureRect(Rect(0, 0, 300, 150));
        box = bare;
    }
    const Size size = box->getContentSize();
    box->setPosition(Vec2(origin.x + visible.width / 2, origin.y + visible.height + size.height));
    cover->addChild(box, 1, kTagPopupPanel);

    const std::string message = lockedMessage(n);
    if (Label* label = Label::createWithTTF(message, kFont, 16, Size::ZERO, TextHAlignment::CENTER)) {
        label->setTextColor(Color4B::BLACK);
        label->setPosition(Vec2(size.width / 2, size.height / 2));
        box->addChild(label, 1, kTagPopupText);
        const std::pair<int, int> span = bracketSpan(message);
        for (int i = span.first; i < span.second; ++i)
            if (Sprite* letter = label->getLetter(i)) letter->setColor(Color3B::BLUE);
    }
    MenuItemSprite* ok = frameButton("button4.png", nullptr);
    if (ok) {
        ok->setCallback([this, cover, ok](Ref*) { closePopup(cover, ok); });
        Menu* menu = Menu::create(ok, nullptr);
        menu->setPosition(Vec2(size.width / 2, 30 + ok->getContentSize().height / 2));
        box->addChild(menu, 2, kTagPopupMenu);
    } else {
        // Never a cover without a way out.
        cover->setTouchRemove(true);
    }
    box->runAction(EaseBackInOut::create(MoveTo::create(0.5f, Vec2(box->getPositionX(), origin.y + visible.height / 2))));
}

// The OK button acts once: it pulses, the panel slides up out of view and the cover goes.
void AlbumScene::closePopup(Node* cover, Node* okItem) {
    auto* item = dynamic_cast<MenuItem*>(okItem);
    if (!item || !item->isEnabled()) return;
    item->setEnabled(false);
    playEffect("infl.mp3");
    Node* box = cover->getChildByTag(kTagPopupPanel);
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    const Vec2 away(box->getPositionX(), origin.y + visible.height + box->getContentSize().height);
    item->runAction(Sequence::create(Util::buttonScaleAction(), CallFunc::create([cover, box, away] {
                                         box->runAction(Sequence::create(
                                             EaseBackInOut::create(MoveTo::create(0.5f, away)),
                                             CallFunc::create([cover] { cover->removeFromParent(); }), nullptr));
                                     }),
                                     nullptr));
}
