/*
 * Builds the options screen as four tappable rows: two open popups on the panel holder and two
 * hand a web address to the platform. Popups and their parts are not kept in fields but found
 * again by tag, so tags and parents must stay in step with the lookups. A name change runs from
 * the settings popup's OK button through checkInput() and registUser() to the server, and its
 * reply comes back to onNameReply() while that popup is still open. The name is stored on the
 * device only after the server has accepted it.
 */
#include "work/OtherScene.h"

#include "data/AppPlatform.h"
#include "data/AppSettings.h"
#include "data/ServerRequest.h"
#include "data/Util.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/ui/EditBox.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/EntryPopup.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/HouseTap.h"
#include "shell/parts/ScreenFrame.h"

using namespace engine;

namespace {

const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const char* const kSystemFont = "HiraKakuProN-W3";
const char* const kSystemFontBold = "HiraKakuProN-W6";

using PopupParts::frameSprite;

using GameLabel::systemFont;


}  // namespace

Scene* OtherScene::createScene() { return createSceneWith<OtherScene>(); }

OtherScene* OtherScene::create() { return createNode<OtherScene>(); }

// Looked up on each call, so it is null until init() has added the frame.
Node* OtherScene::holder() const { return getChildByTag(kTagHolder); }

// The sheet goes back once the screen is gone for good (a screen of its kind replacing it holds
// its own load).
void OtherScene::cleanup() {
    Util::unloadSpriteFrame({"work.plist"});
    GameScreen::cleanup();
}

bool OtherScene::init() {
    // Calls Layer::init() directly, where ShopScene goes through GameScreen::init(), so the setup
    // of the screen base is not run here.
    if (!Layer::init()) return false;
    // One load per instance, matched by the unload in cleanup(); the two must stay paired.
    Util::loadSpriteFrame({"work.plist"});

    ScreenFrame::addBackdrop(this, kTagBackground);
    // Has to come before the first text() call, which is the title bar below.
    loadTexts("othertext");

    Sprite* panelHolder = ScreenFrame::addFrame(this, kTagHolder);
    const Size hs = panelHolder->getContentSize();
    ScreenFrame::addVeil(panelHolder, kTagShade, -1);

    enterSceneId(SceneId::Options);

    Sprite* bar = ScreenFrame::addTitleBar(panelHolder, text(1), 18, 1, kTagTitleBar);
    ScreenFrame::swallowTouches(this);

    // The first two rows capture the screen because their popups go on its holder; the other two
    // need nothing from it.
    const std::vector<MenuItem*> rows = {
        row(text(2), kTagSettingsRow, [this]() { showSettingLayer(); }, true),
        row(text(4), kTagContactRow, [this]() { showContact(); }, true),
        row(text(21), kTagCreditRow, []() { AppPlatform::openURL(AppSettings::supportUrl() + "/credit3.html"); }, true),
        row(text(26), kTagPrivacyRow, []() { AppPlatform::openURL(AppSettings::webUrl() + "/support/policy.html"); }, true)};
    PopupParts::addMenu(panelHolder, rows, Vec2(hs.width / 2, hs.height / 2), kTagMenu, 10, true);

    MenuItemSprite* back = HouseTap::backButton(this, "button_return.png", [this] {
        // The id goes back before the pop, so the screen underneath finds its own id when it
        // resumes.
        restoreSceneId();
        Director::getInstance()->popScene();
    }, 100, kTagCover);
    if (back) {
        back->setTag(kTagBackButton);
        Menu* menu = Menu::create(back);
        // Leaves 10 points to the left of the button: one 60 wide is centred at x 40. The height
        // is taken from the title bar, which shares the same parent.
        menu->setPosition(Vec2(10 + back->getContentSize().width / 2, bar->getPositionY()));
        panelHolder->addChild(menu, 2, kTagBackMenu);
    }
    return true;
}

// Makes a new node on each call, because a row needs separate normal and pressed pictures. If the
// label cannot be made, the bar is returned without text.
Node* OtherScene::createMenuItem(std::string label) {
    Sprite* image = frameSprite("baitobar.png");
    if (Label* l = GameLabel::create(label, 16, kBlack)) {
        l->setAlignment(TextHAlignment::CENTER);
        l->setPosition(Vec2(image->getContentSize().width / 2, image->getContentSize().height / 2));
        image->addChild(l);
    }
    return image;
}

// Wraps the action in a menu item. The action and the sound flag are captured by value, since the
// item outlives this call; the tap sound, when wanted, plays before the action runs.
MenuItemSprite* OtherScene::row(const std::string& label, int tag, std::function<void()> onTap, bool withSound) {
    Node* normal = createMenuItem(label);
    Node* pressed = createMenuItem(label);
    // The pressed look is the same picture tinted to 100 of 255, about 39 percent brightness.
    pressed->setColor(Color3B(100, 100, 100));
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, [onTap, withSound](Ref*) {
        if (withSound) PopupParts::playTapSound();
        onTap();
    });
    item->setTag(tag);
    return item;
}

void OtherScene::showContact() {
    Popup* popup = Popup::placeOn(holder(), 10, kTagContactPopup, 1.7f, 1.5f, kTagPanel);
    // Without a popup there is no panel to fill, so nothing more is done.
    if (!popup) return;
    popup->setBackgroundOpacity(0);
    Node* panel = popup->panel();
    // Shown at once, no slide.
    panel->setPosition(Vec2(popup->getContentSize().width / 2, popup->getContentSize().height / 2));
    const Size pn = popup->panelSize();
    const std::string address = AppSettings::contactMail();
    if (Label* l = GameLabel::create(Util::formatText(text(5), {address}), 16, kBlack)) {
        l->setAlignment(TextHAlignment::CENTER);
        // Keeps the label's upper edge 30 below the panel's top: with a panel 300 high and a label
        // 40 high, the centre is at 300 - 30 - 20 = 250.
        l->setPosition(Vec2(pn.width / 2, pn.height - 30 - l->getContentSize().height / 2));
        panel->addChild(l, 1, kTagAddress);
    }
    MenuItemSprite* mail = row(text(6), kTagMailRow, [this, address]() {
        // Built when the row is tapped, not when the popup opens, so the mail carries the user ID
        // and name of that moment.
        const std::string body = Util::formatText(
            text(7), {Util::getUserID(), Util::getUserName(), AppPlatform::getAppVer(), "Android"});
        AppPlatform::openMail(address, "アプリについて", body, "");
    }, false);
    MenuItemSprite* support = row(text(8), kTagSupportRow, []() {
        AppPlatform::openURL(AppSettings::supportUrl() + "/support3.html");
    }, false);
    // The button lives inside the popup it captures, so the pointer is valid whenever the button
    // can be tapped.
    MenuItemSprite* close = PopupParts::tintedButton("button4.png", [popup](Ref*) {
        PopupParts::playTapSound();
        popup->removeFromParent();
    });
    if (close) close->setTag(kTagCloseButton);
    PopupParts::addMenu(panel, {mail, support, close}, Vec2(pn.width / 2, pn.height * 0.4f), kTagPopupMenu, 10, true);
}

// Settings.

void OtherScene::showSettingLayer() {
    Popup* popup = Popup::openOn(holder(), 10, kTagSettingsPopup, 1.8f, 1.8f, kTagPanel);
    if (!popup) return;
    popup->setBackgroundOpacity(0);
    Node* panel = popup->panel();
    const Size pn = popup->panelSize();
    popup->slideIn();

    Label* title = systemFont(text(10), kSystemFont, 16, kBlack);
    title->setPosition(Vec2(pn.width / 2, pn.height - 20 - title->getContentSize().height / 2));
    panel->addChild(title, 1, kTagTitle);
    // From here y is the upper limit for the next part, and each part moves it down. With a panel
    // 300 high and a title 20 high, the title sits at 270 and y becomes 255; the name box goes to
    // 240 and y drops to 225.
    float y = title->getPositionY() - title->getContentSize().height / 2 - 5;

    EntryPopup::Box nameBox;
    nameBox.text = Util::getUserName();
    if (EditBox* box = EntryPopup::makeBox(nameBox)) {
        box->setPosition(Vec2(pn.width / 2, y - 15));
        panel->addChild(box, 1, kTagNameBox);
    }
    // The room for the box is taken even when no box could be made, so the parts below keep their
    // places.
    y -= 30;
    Label* note = systemFont(text(9), kSystemFont, 14, kRed);
    // Aligns the note by its right edge, 105 right of the panel's middle: on a panel 300 wide, a
    // note 60 wide is centred at 225 and ends at 255.
    note->setPosition(Vec2(pn.width / 2 + 105 - note->getContentSize().width / 2, y - 4 - note->getContentSize().height / 2));
    panel->addChild(note, 1, kTagNote);
    y = note->getPositionY() - note->getContentSize().height / 2 - 4;
    Label* message = EntryPopup::makeErrorLine();
    message->setPosition(Vec2(pn.width / 2, y - 8));
    // messageLine() finds this label by its tag on the panel, and checkInput() then looks for the
    // name box beside it, so both must stay children of the same panel.
    panel->addChild(message, 1, kTagMessage);
    y -= 20;

    Popup::Button ok;
    ok.frame = "pre_button_ok.png";
    ok.tag = kTagOkButton;
    // The popup has to stay open after OK, because input errors and the server's answer are
    // written in its message line.
    ok.closes = false;
    ok.onTap = [this] {
        PopupParts::playTapSound();
        checkInput();
    };
    const float okHeight = PopupParts::frameHeight("pre_button_ok.png");
    popup->addButtonRow({ok}, y - okHeight / 2, 0, kTagOkMenu);
    y -= okHeight + 4;
    Label* id = systemFont(Util::formatText(text(11), {Util::getUserID()}), kSystemFontBold, 14, kBlack);
    id->setPosition(Vec2(pn.width / 2, y - id->getContentSize().height / 2));
    panel->addChild(id, 1, kTagUserId);

    Popup::Button sound;
    // Shows the state at opening; later changes of the picture are made by toggleSound().
    sound.frame = Util::isBGM() ? "setteion.png" : "setteioff.png";
    sound.tag = kTagSoundSwitch;
    sound.closes = false;
    sound.onTap = [this, panel] {
        // The button does not exist yet when this handler is written, so it is looked up at tap
        // time, first the row's menu and then the switch in it.
        if (auto* button = dynamic_cast<MenuItemSprite*>(panel->getChildByTag(kTagSoundMenu)->getChildByTag(kTagSoundSwitch)))
            toggleSound(button);
    };
    const float soundHeight = PopupParts::frameHeight(sound.frame);
    // The switch and its caption are laid out from the panel's bottom upwards, independent of y: a
    // switch 40 high is centred at 40, and a caption 16 high above it at 20 + 40 + 4 + 8 = 72.
    popup->addButtonRow({sound}, 20 + soundHeight / 2, 0, kTagSoundMenu);
    Label* caption = systemFont(text(12), kSystemFontBold, 14, kBlack);
    caption->setPosition(Vec2(pn.width / 2, 20 + soundHeight + 4 + caption->getContentSize().height / 2));
    panel->addChild(caption, 1, kTagSoundCaption);

    Popup::Button close;
    close.frame = "close.png";
    close.tag = kTagCloseButton;
    // Only the sound is needed here: closes is left at its default, and the popup does the
    // closing.
    close.onTap = [] { PopupParts::playTapSound(); };
    const float closeSize = PopupParts::frameHeight("close.png");
    Menu* closeMenu = popup->addButtonRow({close}, pn.height - closeSize / 2, 0, kTagCloseMenu);
    // The row is given only a height when added, so it is moved into the right corner afterwards.
    // The picture's height serves as its width too: 40 on a panel 300 wide gives x 280.
    closeMenu->setPositionX(pn.width - closeSize / 2);
}

// The music flag alone decides the direction, and both flags then get the same value, so an
// effects flag that differed is brought into line by the first tap.
void OtherScene::toggleSound(MenuItemSprite* button) {
    auto* audio = AudioEngine::getInstance();
    const bool turnOn = !Util::isBGM();
    const char* frame = turnOn ? "setteion.png" : "setteioff.png";
    // Both pictures are swapped, otherwise the switch would show the old state while pressed.
    Util::replaceSpriteImageFromCache(dynamic_cast<Sprite*>(button->getNormalImage()), frame);
    Util::replaceSpriteImageFromCache(dynamic_cast<Sprite*>(button->getSelectedImage()), frame);
    if (turnOn) {
        // Takes up the track noted as current; when none is noted, only the flags change.
        const std::string music = Util::getCurrentBGM();
        if (!music.empty()) audio->playBackgroundMusic(music.c_str(), true);
    } else {
        audio->stopBackgroundMusic();
    }
    // Stored before the tap sound is played, so that sound already follows the new setting.
    Util::setBGM(turnOn);
    Util::setSE(turnOn);
    // Only switching on is heard.
    PopupParts::playTapSound();
}

// Walks from the holder through the settings popup and its panel to the label. A null at any step
// ends the walk, so the result is null once the popup has gone, and callers must test it.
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
    // Stops here when the input is refused. The box is read without a test on the next line, which
    // relies on submit() refusing a null one.
    if (!EntryPopup::submit(box, message, EntryPopup::nameCheck(text(14), text(15), text(16)))) return;
    // Trimmed, so spaces around the name are neither sent nor stored.
    registUser(Util::trim(box->getText()));
}

void OtherScene::registUser(std::string name) {
    // The reply belongs to the popup that sent it: once that popup or the screen has gone, only
    // the stored name follows the server.
    Node* panelHolder = holder();
    auto* popup = panelHolder ? dynamic_cast<Popup*>(panelHolder->getChildByTag(kTagSettingsPopup)) : nullptr;
    // Both watches are taken before the request is sent, so the reply can ask whether the popup
    // and the screen are still there without touching either.
    const Popup::Watch open = popup ? popup->watch() : Popup::Watch();
    const StageWatch watch = stageWatch();
    ServerRequest::post(ServerRequest::Service::Game, "/api/change_user.php")
        .field("uu", Util::getUserNo())
        .field("name", name)
        .tag("send id")
        .cookies()
        .send([this, open, watch, name](const ServerReply& reply) {
            // The captured screen pointer may be used only inside this branch, as the screen can
            // be gone by the time the reply arrives. The path below works with the reply and the
            // captured name alone.
            if (watch.kept() && open.isOpen()) {
                onNameReply(reply, name);
                return;
            }
            // Everything but the message line, as on the open popup.
            if (reply.failed() || reply.isMaintenance()) return;
            reply.logMessage();
            // A text of exactly "1" means the server took the name; with any other answer the
            // stored name stays as it was.
            if (reply.text == "1") Util::setUserName(name);
        });
}

// Sorts the reply in a fixed order: failed request, maintenance, then the answer's text. Text 19
// serves both a failed request and a refused name.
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
        // Stored before the label is tested, so the name follows the server even if there is no
        // line to write in.
        Util::setUserName(name);
        if (message) message->setString(text(17));
    } else if (message) {
        message->setString(text(19));
    }
}
