#include "work/OtherScene.h"

#include "data/AppPlatform.h"
#include "data/AppSettings.h"
#include "data/PlayerName.h"
#include "data/ServerRequest.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/ui/EditBox.h"
#include "shell/ModalLayer.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "work/ShopParts.h"

using namespace engine;

namespace {

const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const char* const kSystemFont = "HiraKakuProN-W3";
const char* const kSystemFontBold = "HiraKakuProN-W6";

using PopupParts::frameSprite;

Label* systemLabel(const std::string& text, const char* font, float size, const Color4B& colour) {
    Label* label = Label::createWithSystemFont(text, font, size);
    label->setTextColor(colour);
    return label;
}


}  // namespace

Scene* OtherScene::createScene() { return createSceneWith<OtherScene>(); }

OtherScene* OtherScene::create() { return createNode<OtherScene>(); }

Node* OtherScene::holder() const { return getChildByTag(kTagHolder); }

// The sheet goes back once the screen is gone for good (a screen of its kind replacing it holds
// its own load).
void OtherScene::cleanup() {
    Util::unloadSpriteFrame({"work.plist"});
    GameScreen::cleanup();
}

bool OtherScene::init() {
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    Util::loadSpriteFrame({"work.plist"});

    ShopParts::addBackdrop(this, kTagBackground);
    loadTexts("othertext");

    Sprite* panelHolder = Sprite::create("itembg.png");
    if (!panelHolder) {
        engine::log("picture missing => %s", "itembg.png");
        panelHolder = Sprite::create();
        panelHolder->setTextureRect(Rect(0, 0, visibleRect().size.width, visibleRect().size.height));
    }
    panelHolder->setOpacity(0);
    panelHolder->setPosition(Vec2(visibleRect().getMidX(), visibleRect().getMidY()));
    addChild(panelHolder, 1, kTagHolder);
    const Size hs = panelHolder->getContentSize();
    if (Sprite* shade = Sprite::create("black.png")) {
        shade->setOpacity(120);
        shade->setPosition(Vec2(hs.width / 2, hs.height / 2));
        panelHolder->addChild(shade, -1, kTagShade);
    }

    enterSceneId(SceneId::Options);

    Sprite* bar = frameSprite("titlebar.png");
    const Size bs = bar->getContentSize();
    bar->setPosition(Vec2(hs.width / 2, hs.height - bs.height / 2));
    panelHolder->addChild(bar, 1, kTagTitleBar);
    if (Label* title = PopupParts::ttfLabel(text(1), 18, kBlack)) {
        title->setAlignment(TextHAlignment::CENTER);
        title->setPosition(Vec2(bs.width / 2, bs.height / 2));
        bar->addChild(title);
    }

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    const std::vector<MenuItem*> rows = {
        row(text(2), kTagSettingsRow, [this]() { showSettingLayer(); }, true),
        row(text(4), kTagContactRow, [this]() { showContact(); }, true),
        row(text(21), kTagCreditRow, []() { AppPlatform::openURL(AppSettings::supportUrl() + "/credit3.html"); }, true),
        row(text(26), kTagPrivacyRow, []() { AppPlatform::openURL(AppSettings::webUrl() + "/support/policy.html"); }, true)};
    PopupParts::addMenu(panelHolder, rows, Vec2(hs.width / 2, hs.height / 2), kTagMenu, 10, true);

    MenuItemSprite* back = PopupParts::tintedButton("button_return.png", [this](Ref* sender) {
        onBack(static_cast<MenuItemSprite*>(sender));
    });
    if (back) {
        back->setTag(kTagBackButton);
        Menu* menu = Menu::create(back);
        menu->setPosition(Vec2(10 + back->getContentSize().width / 2, bar->getPositionY()));
        panelHolder->addChild(menu, 2, kTagBackMenu);
    }
    return true;
}

Node* OtherScene::createMenuItem(std::string label) {
    Sprite* image = frameSprite("baitobar.png");
    if (Label* l = PopupParts::ttfLabel(label, 16, kBlack)) {
        l->setAlignment(TextHAlignment::CENTER);
        l->setPosition(Vec2(image->getContentSize().width / 2, image->getContentSize().height / 2));
        image->addChild(l);
    }
    return image;
}

MenuItemSprite* OtherScene::row(const std::string& label, int tag, std::function<void()> onTap, bool withSound) {
    Node* normal = createMenuItem(label);
    Node* pressed = createMenuItem(label);
    pressed->setColor(Color3B(100, 100, 100));
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, [onTap, withSound](Ref*) {
        if (withSound) PopupParts::playTapSound();
        onTap();
    });
    item->setTag(tag);
    return item;
}

void OtherScene::onBack(MenuItemSprite* button) {
    PopupParts::playTapSound();
    ModalLayer* cover = ModalLayer::create();
    cover->setBackgroundOpacity(0);
    addChild(cover, 100, kTagCover);
    button->runAction(Sequence::create(Util::buttonScaleAction(), CallFunc::create([this]() {
        restoreSceneId();
        Director::getInstance()->popScene();
    }), nullptr));
}

// Popups.

Popup* OtherScene::openPanel(int tag, float widthFactor, float heightFactor) {
    Node* panelHolder = holder();
    Popup* popup = panelHolder ? Popup::create(widthFactor, heightFactor, "popup.png", kTagPanel) : nullptr;
    if (!popup) return nullptr;
    popup->setBackgroundOpacity(0);
    const Size hs = panelHolder->getContentSize();
    popup->setPosition(Vec2(hs.width / 2, hs.height / 2));
    panelHolder->addChild(popup, 10, tag);
    return popup;
}

void OtherScene::showContact() {
    Popup* popup = openPanel(kTagContactPopup, 1.7f, 1.5f);
    if (!popup) return;
    Node* panel = popup->panel();
    // Shown at once, no slide.
    panel->setPosition(Vec2(popup->getContentSize().width / 2, popup->getContentSize().height / 2));
    const Size pn = popup->panelSize();
    const std::string address = AppSettings::contactMail();
    if (Label* l = PopupParts::ttfLabel(Util::formatText(text(5), {address}), 16, kBlack)) {
        l->setAlignment(TextHAlignment::CENTER);
        l->setPosition(Vec2(pn.width / 2, pn.height - 30 - l->getContentSize().height / 2));
        panel->addChild(l, 1, kTagAddress);
    }
    MenuItemSprite* mail = row(text(6), kTagMailRow, [this, address]() {
        const std::string body = Util::formatText(
            text(7), {Util::getUserID(), Util::getUserName(), AppPlatform::getAppVer(), "Android"});
        AppPlatform::openMail(address, "アプリについて", body, "");
    }, false);
    MenuItemSprite* support = row(text(8), kTagSupportRow, []() {
        AppPlatform::openURL(AppSettings::supportUrl() + "/support3.html");
    }, false);
    MenuItemSprite* close = PopupParts::tintedButton("button4.png", [popup](Ref*) {
        PopupParts::playTapSound();
        popup->removeFromParent();
    });
    if (close) close->setTag(kTagCloseButton);
    PopupParts::addMenu(panel, {mail, support, close}, Vec2(pn.width / 2, pn.height * 0.4f), kTagPopupMenu, 10, true);
}

// Settings.

void OtherScene::showSettingLayer() {
    Popup* popup = openPanel(kTagSettingsPopup, 1.8f, 1.8f);
    if (!popup) return;
    Node* panel = popup->panel();
    const Size pn = popup->panelSize();
    popup->slideIn();
    if (settingsOpen_) *settingsOpen_ = false;
    settingsOpen_ = std::make_shared<bool>(true);

    Label* title = systemLabel(text(10), kSystemFont, 16, kBlack);
    title->setPosition(Vec2(pn.width / 2, pn.height - 20 - title->getContentSize().height / 2));
    panel->addChild(title, 1, kTagTitle);
    float y = title->getPositionY() - title->getContentSize().height / 2 - 5;

    Scale9Sprite* boxBackground = Scale9Sprite::createWithSpriteFrameName("nyuryoku.png");
    if (!boxBackground) engine::log("frame missing => %s", "nyuryoku.png");
    EditBox* box = EditBox::create(Size(210, 30), boxBackground);
    if (box) {
        box->setFontSize(20);
        box->setFontColor(Color3B::BLACK);
        box->setMaxLength(20);
        box->setReturnType(EditBox::KeyboardReturnType::DONE);
        box->setInputMode(EditBox::InputMode::SINGLE_LINE);
        box->setText(Util::getUserName().c_str());
        box->setPosition(Vec2(pn.width / 2, y - 15));
        panel->addChild(box, 1, kTagNameBox);
    }
    y -= 30;
    Label* note = systemLabel(text(9), kSystemFont, 14, kRed);
    note->setPosition(Vec2(pn.width / 2 + 105 - note->getContentSize().width / 2, y - 4 - note->getContentSize().height / 2));
    panel->addChild(note, 1, kTagNote);
    y = note->getPositionY() - note->getContentSize().height / 2 - 4;
    Label* message = systemLabel("", kSystemFontBold, 14, kRed);
    message->setPosition(Vec2(pn.width / 2, y - 8));
    panel->addChild(message, 1, kTagMessage);
    y -= 20;

    Popup::Button ok;
    ok.frame = "pre_button_ok.png";
    ok.tag = kTagOkButton;
    ok.closes = false;
    ok.onTap = [this] {
        PopupParts::playTapSound();
        checkInput();
    };
    const float okHeight = PopupParts::frameHeight("pre_button_ok.png");
    popup->addButtonRow({ok}, y - okHeight / 2, 0, kTagOkMenu);
    y -= okHeight + 4;
    Label* id = systemLabel(Util::formatText(text(11), {Util::getUserID()}), kSystemFontBold, 14, kBlack);
    id->setPosition(Vec2(pn.width / 2, y - id->getContentSize().height / 2));
    panel->addChild(id, 1, kTagUserId);

    Popup::Button sound;
    sound.frame = Util::isBGM() ? "setteion.png" : "setteioff.png";
    sound.tag = kTagSoundSwitch;
    sound.closes = false;
    sound.onTap = [this, panel] {
        if (auto* button = dynamic_cast<MenuItemSprite*>(panel->getChildByTag(kTagSoundMenu)->getChildByTag(kTagSoundSwitch)))
            toggleSound(button);
    };
    const float soundHeight = PopupParts::frameHeight(sound.frame);
    popup->addButtonRow({sound}, 20 + soundHeight / 2, 0, kTagSoundMenu);
    Label* caption = systemLabel(text(12), kSystemFontBold, 14, kBlack);
    caption->setPosition(Vec2(pn.width / 2, 20 + soundHeight + 4 + caption->getContentSize().height / 2));
    panel->addChild(caption, 1, kTagSoundCaption);

    Popup::Button close;
    close.frame = "close.png";
    close.tag = kTagCloseButton;
    std::weak_ptr<bool> open = settingsOpen_;
    close.onTap = [open] {
        if (auto flag = open.lock()) *flag = false;
        PopupParts::playTapSound();
    };
    const float closeSize = PopupParts::frameHeight("close.png");
    Menu* closeMenu = popup->addButtonRow({close}, pn.height - closeSize / 2, 0, kTagCloseMenu);
    closeMenu->setPositionX(pn.width - closeSize / 2);
}

void OtherScene::toggleSound(MenuItemSprite* button) {
    auto* audio = AudioEngine::getInstance();
    const bool turnOn = !Util::isBGM();
    const char* frame = turnOn ? "setteion.png" : "setteioff.png";
    Util::replaceSpriteImageFromCache(dynamic_cast<Sprite*>(button->getNormalImage()), frame);
    Util::replaceSpriteImageFromCache(dynamic_cast<Sprite*>(button->getSelectedImage()), frame);
    if (turnOn) {
        const std::string music = Util::getCurrentBGM();
        if (!music.empty()) audio->playBackgroundMusic(music.c_str(), true);
    } else {
        audio->stopBackgroundMusic();
    }
    Util::setBGM(turnOn);
    Util::setSE(turnOn);
    // Only switching on is heard.
    PopupParts::playTapSound();
}

Label* OtherScene::messageLine() const {
    Node* panelHolder = holder();
    Node* cover = panelHolder ? panelHolder->getChildByTag(kTagSettingsPopup) : nullptr;
    Node* panel = cover ? cover->getChildByTag(kTagPanel) : nullptr;
    return panel ? dynamic_cast<Label*>(panel->getChildByTag(kTagMessage)) : nullptr;
}

void OtherScene::checkInput() {
    Label* message = messageLine();
    Node* panel = message ? message->getParent() : nullptr;
    auto* box = panel ? dynamic_cast<EditBox*>(panel->getChildByTag(kTagNameBox)) : nullptr;
    if (!message || !box) return;
    message->setString("");
    const std::string name = Util::trim(box->getText());
    switch (PlayerName::check(name)) {
        case PlayerName::Check::TooLong: message->setString(text(14)); return;
        case PlayerName::Check::Empty: message->setString(text(15)); return;
        case PlayerName::Check::Forbidden: message->setString(text(16)); return;
        case PlayerName::Check::Ok: break;
    }
    registUser(name);
}

void OtherScene::registUser(std::string name) {
    // The reply belongs to the popup that sent it: once that popup or the screen has gone, only
    // the stored name follows the server.
    std::weak_ptr<bool> open = settingsOpen_;
    const StageWatch watch = stageWatch();
    ServerRequest::post(ServerRequest::Service::Game, "/api/change_user.php")
        .field("uu", Util::getUserNo())
        .field("name", name)
        .tag("send id")
        .cookies()
        .send([this, open, watch, name](const ServerReply& reply) {
            auto flag = open.lock();
            if (watch.kept() && flag && *flag) {
                onNameReply(reply, name);
                return;
            }
            // Everything but the message line, as on the open popup.
            if (reply.failed() || reply.isMaintenance()) return;
            reply.logMessage();
            if (reply.text == "1") Util::setUserName(name);
        });
}

void OtherScene::onNameReply(const ServerReply& reply, const std::string& name) {
    Label* message = messageLine();
    if (reply.failed()) {
        if (message) message->setString(text(19));
        return;
    }
    if (reply.isMaintenance()) {
        if (message) message->setString(text(20));
        return;
    }
    reply.logMessage();
    if (reply.text == "1") {
        Util::setUserName(name);
        if (message) message->setString(text(17));
    } else if (message) {
        message->setString(text(19));
    }
}
