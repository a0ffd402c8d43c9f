/*
 * Takes the player from consent and registration through the asset update and the sprite sheet
 * preload to the title screen. init chooses the entry point from the stored data, and each step
 * starts the next: the consent popup leads to the name entry or straight to the update, a saved
 * registration leads to the update, and the update's events lead to the preload. loadData then
 * reschedules itself until its stages are done. A download error ends in a popup whose closing
 * puts a fresh loading screen in place.
 */
#include "LoadingScene.h"

#include <cstdio>
#include <cstring>

#include "data/AppPlatform.h"
#include "data/AppSettings.h"
#include "data/ServerRequest.h"
#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/assets/AssetsManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureKey.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/EditBox.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/EntryPopup.h"
#include "shell/parts/Gauge.h"
#include "shell/parts/ScreenFrame.h"

using namespace engine;

namespace {

// Counts failed update rounds. It lives outside the class, so replacing the screen does not reset
// it; reaching the limit does, and a finished update leaves it as it is.
int g_updateFailCount = 0;

const char* const kSystemFontBold = "HiraKakuProN-W6";
const char* const kSystemFont = "HiraKakuProN-W3";

void playTapSound() {
    if (Util::isSE()) AudioEngine::getInstance()->playEffect("infl.mp3");
}

// A sprite button whose pressed image is the same frame darkened.
MenuItemSprite* frameButton(const std::string& frame, MenuItem::Callback callback) {
    // Two sprites of the same frame are needed, because the darkening colour belongs to the node
    // and would otherwise show in the normal state too.
    Sprite* normal = Sprite::createWithSpriteFrameName(frame);
    Sprite* pressed = Sprite::createWithSpriteFrameName(frame);
    if (!normal || !pressed) {
        engine::log("missing frame => %s", frame.c_str());
        return nullptr;
    }
    pressed->setColor(Color3B(100, 100, 100));
    return MenuItemSprite::create(normal, pressed, std::move(callback));
}

// The asset-update folder: the writable directory followed by "assets".
std::string assetFolder() { return FileUtils::getInstance()->getWritablePath() + "assets"; }

// A registration reply is a user number only when it is a positive decimal number, blanks around
// it allowed: the server answers "-1" (and other negative codes) for a refused registration.
bool parseUserNumber(const std::string& body, int* userNo) {
    // The minus sign passes this filter but is no digit, so "-1" is refused further down with zero
    // digits read. " 42 " gives 42; letters and line breaks are refused here.
    if (body.empty() || body.find_first_not_of("-0123456789 \t") != std::string::npos) return false;
    size_t i = body.find_first_not_of(" \t");
    if (i == std::string::npos) return false;
    long long value = 0;
    size_t digits = 0;
    for (; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i, ++digits) {
        value = value * 10 + (body[i] - '0');
        // Testing after each digit keeps value far from overflowing: 2147483647 is accepted,
        // 2147483648 refused, and longer input stops at once.
        if (value > 0x7fffffff) return false;
    }
    // Zero is refused as well, since a stored user number of 0 means that there is no player yet.
    if (digits == 0 || value <= 0) return false;
    // Nothing but blanks may follow the digits, so "4 2" is not read as 4.
    if (body.find_first_not_of(" \t", i) != std::string::npos) return false;
    *userNo = static_cast<int>(value);
    return true;
}

// Saves the player the server made from its reply: 0 when saved (or a player is stored already),
// else the status text to show (13 a failed exchange or no user number, 14 maintenance).
int saveRegistration(const std::string& name, bool failed, const std::string& body) {
    if (failed) return 13;
    // Must come before the number check, which would refuse this reply too and report it as 13
    // instead of 14.
    if (body == "-999") return 14;
    engine::log("ret message => >>%s<<", body.c_str());
    int userNo = 0;
    if (!parseUserNumber(body, &userNo)) return 13;
    // Two loading screens may have registered at once (the app came back with a pre-registration
    // code while the first reply was on its way): the first reply made the one player, this one
    // goes on with it.
    if (const int stored = Util::getUserNo(); stored != 0) {
        engine::log("registered => player %d is stored already, reply %d ignored", stored, userNo);
        return 0;
    }
    UserDefault* store = UserDefault::getInstance();
    // The uuid is read back from the store, where registUser wrote it before sending the request.
    Util::initUserStatus(userNo, store->getStringForKey("uuid", ""), name);
    // The starting values are written on this path alone. A second reply for a stored player has
    // returned above, so it cannot reset that player's money or level.
    Util::setLevel(3);
    Util::setMoney(30000);
    Util::setSyakin(100000);
    Util::setGoldWing(5);
    Util::setLastLimeCheckDay(Util::getDateInteger(0));
    return 0;
}

}  // namespace

int LoadingScene::getUpdateFailCount() { return g_updateFailCount; }
void LoadingScene::setUpdateFailCount(int count) { g_updateFailCount = count; }

Scene* LoadingScene::createScene() { return createSceneWith<LoadingScene>(); }

LoadingScene* LoadingScene::create() { return createNode<LoadingScene>(); }

LoadingScene::~LoadingScene() {
    // onExit sets both pointers to null after releasing them, so this covers what is still held
    // without releasing twice.
    if (updateListener_) updateListener_->release();
    if (assets_) assets_->release();
}

bool LoadingScene::init() {
    if (!GameScreen::init()) return false;
    const Size win = Director::getInstance()->getVisibleSize();

    preloadStage_ = 0;
    Util::initApp();
    // Loaded before the status label below asks for text(1); the text numbers in this class refer
    // to this list.
    loadTexts("loadingtext");

    if (Sprite* bg = Sprite::create("background_large.png")) {
        bg->setPosition(Vec2(win.width / 2, win.height / 2));
        addChild(bg, 0);
    }
    Sprite* title = Sprite::create("title.png");
    if (title) {
        title->setPosition(Vec2(win.width / 2, win.height / 2));
        addChild(title, 1, kTagTitle);
    }

    // The screen itself swallows every touch; only its popups' buttons act.
    ScreenFrame::swallowTouches(this);

    // The version label hangs on the title sprite, so without the title image there is no version
    // label either.
    if (title) PopupParts::addVersionLabel(title, win.width, kTagVersion);

    Label* status = Label::createWithSystemFont(text(1), kSystemFontBold, 20);
    status->setTextColor(Color4B::BLACK);
    status->enableOutline(Color4B::WHITE, 4);
    status->setAlignment(TextHAlignment::CENTER);
    // A quarter of the height below the centre, less 10: on a 568 high screen y is 284 - 142 - 10
    // = 132.
    status->setPosition(Vec2(win.width / 2, win.height / 2 - win.height / 4 - 10));
    addChild(status, 4, kTagStatus);

    const auto key = AppSettings::textureKey();
    // The key parts are set before the sheet below is loaded, so they are in place for textures
    // that need them. The sheet in turn is loaded before a popup can be built from its frames.
    TextureKey::setKeyPart(0, key[0]);
    TextureKey::setKeyPart(1, key[1]);
    TextureKey::setKeyPart(2, key[2]);
    TextureKey::setKeyPart(3, key[3]);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("pre_parts.plist");

    engine::log("do data check");
    // Consent comes first, even for a stored player. With consent given, user number 0 asks for a
    // name, and any other number goes straight to the update.
    if (!Util::isSendData())
        showOptin();
    else if (Util::getUserNo() == 0)
        inputNickname();
    else
        updateAssets();
    return true;
}

void LoadingScene::onExit() {
    if (updateListener_) {
        // Its callback captures this screen, so it has to leave the dispatcher before the screen
        // goes. The removal comes before the release, while the pointer is still sure to be valid.
        Director::getInstance()->getEventDispatcher()->removeEventListener(updateListener_);
        updateListener_->release();
        updateListener_ = nullptr;
    }
    if (assets_) {
        assets_->release();
        assets_ = nullptr;
    }
    GameScreen::onExit();
}

void LoadingScene::setStatus(int textNo) {
    // The cast gives null when the label is missing or of another type, and the status is then
    // left alone.
    if (auto* status = dynamic_cast<Label*>(getChildByTag(kTagStatus))) status->setString(text(textNo));
}

// The consent and download-error popups: a panel sliding in from above with a body text and one
// button. Its tap runs onTap at once, slides the panel out again and then runs onClose.
void LoadingScene::showPanelPopup(int bodyTextNo, const std::string& buttonFrame, std::function<void()> onTap,
                                  std::function<void()> onClose) {
    Popup* popup = Popup::create(1.3f, 1.5f, "pre_popup.png", kTagPanel);
    if (!popup) return;
    addChild(popup, 6, kTagPopup);
    Node* panel = popup->panel();
    const Size ps = popup->panelSize();

    Label* body = Label::createWithSystemFont(text(bodyTextNo), kSystemFont, 14);
    body->setTextColor(Color4B::BLACK);
    // The line width is set first so that the height read next is that of the wrapped text.
    // setDimensions would change that height, so it is read in between.
    body->setMaxLineWidth(ps.width);
    const float bodyHeight = body->getContentSize().height;
    // For a 280 x 200 panel and text 40 high, the box is 260 x 175 and its centre lies at y 120,
    // which leaves room for the button below.
    body->setDimensions(ps.width - 20, ps.height - bodyHeight / 2 - 5);
    body->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    body->setPosition(Vec2(ps.width / 2, ps.height / 2 + bodyHeight / 2));
    panel->addChild(body);

    // One answer per popup: the tap acts at once, the close follows the slide out.
    Popup::Button answer;
    answer.frame = buttonFrame;
    answer.onTap = [onTap] {
        playTapSound();
        // onTap may be empty: the download-error popup passes null and does its work on closing.
        if (onTap) onTap();
    };
    answer.afterClose = std::move(onClose);
    popup->addButtonRow({answer}, PopupParts::frameHeight(buttonFrame), 10);
    popup->slideIn();
}

void LoadingScene::showOptin() {
    // The popup is not built inside init but two seconds later, when the player has had time to
    // see the title.
    scheduleOnce(
        [this](float) {
            // The consent is stored with the tap, before the panel has slid out.
            showPanelPopup(2, "button14.png", [] { Util::setSendData(true); }, [this] {
                // A player can be stored although the consent is not. Such a player skips the name
                // entry, and the push setting is left unchanged.
                if (Util::getUserNo() != 0) {
                    updateAssets();
                } else {
                    inputNickname();
                    Util::setPushNotification(true);
                }
            });
        },
        2.0f, "showOptin");
}

void LoadingScene::inputNickname() {
    const Size win = Director::getInstance()->getVisibleSize();
    Sprite* panel = Sprite::createWithSpriteFrameName("pre_popup.png");
    if (!panel) {
        engine::log("missing frame => %s", "pre_popup.png");
        return;
    }
    panel->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(panel, 5, kTagPanel);
    const Size ps = panel->getContentSize();

    Label* heading = Label::createWithSystemFont(text(4), kSystemFont, 16);
    heading->setTextColor(Color4B::BLACK);
    const float headingHeight = heading->getContentSize().height;
    heading->setPosition(Vec2(ps.width / 2, ps.height - headingHeight - 10));
    panel->addChild(heading);

    Label* error = EntryPopup::makeErrorLine();
    const float errorY = heading->getPositionY() - headingHeight / 2 - error->getContentSize().height / 2 - 10;
    error->setPosition(Vec2(ps.width / 2, errorY));
    panel->addChild(error, 4, kTagNameError);

    EntryPopup::Box nameBox;
    nameBox.placeholder = text(3);
    if (EditBox* box = EntryPopup::makeBox(nameBox)) {
        box->setPosition(Vec2(ps.width / 2, ps.height / 2));
        panel->addChild(box, 3, kTagNameBox);
    }

    MenuItemSprite* ok = frameButton("pre_button_ok.png", [this](Ref*) {
        playTapSound();
        checkInput();
    });
    if (!ok) return;
    Menu* menu = Menu::create(ok);
    menu->setPosition(Vec2(ps.width / 2, ok->getContentSize().height));
    panel->addChild(menu);
}

void LoadingScene::checkInput() {
    Node* panel = getChildByTag(kTagPanel);
    if (!panel) return;
    auto* error = dynamic_cast<Label*>(panel->getChildByTag(kTagNameError));
    auto* box = dynamic_cast<EditBox*>(panel->getChildByTag(kTagNameBox));
    // A refused name ends here with the panel still open, so the player can correct it and tap
    // again.
    if (!EntryPopup::submit(box, error, EntryPopup::nameCheck(text(5), text(6), text(7)))) return;
    // Copied before the panel is removed, because the edit box is its child and may be destroyed
    // with it.
    const std::string name = Util::trim(box->getText());
    panel->removeFromParent();
    registUser(name);
}

void LoadingScene::registUser(std::string name) {
    const std::string uuid = AppPlatform::getUUID();
    // Written and flushed before the request goes out, because saveRegistration takes the uuid
    // from the store when the reply arrives.
    UserDefault::getInstance()->setStringForKey("uuid", uuid);
    UserDefault::getInstance()->flush();
    setStatus(8);
    // Without a uuid no request is sent, and the screen stays on text 9.
    if (uuid.empty()) {
        setStatus(9);
        return;
    }

    // The server has made the player: that is kept even when the screen has gone meanwhile (a
    // foreground step put a new loading screen in place), but only a screen still shown goes on.
    StageWatch watch = stageWatch();
    auto onScreen = onStage([this](int status) {
        if (status != 0) setStatus(status);
        else updateAssets();
    });
    ServerRequest request = ServerRequest::post(ServerRequest::Service::Game, "/api/create_user.php")
                                .field("uuid", uuid)
                                .field("name", name)
                                .field("o", "Android")
                                .tag("send id")
                                .cookies();
    setStatus(10);
    // The callback captures the watch and the wrapped step instead of this, as the screen may be
    // gone by then. Saving comes first and does not depend on the screen; onScreen then shows the
    // status or starts the update.
    request.send([watch, onScreen, name](const ServerReply& reply) {
        if (!reply.hasResponse) return;
        const int status = saveRegistration(name, reply.failed(), reply.text);
        if (status == 0 && !watch.onStage()) engine::log("registered => the loading screen has gone");
        onScreen(status);
    });
}

void LoadingScene::updateAssets() {
    FileUtils* files = FileUtils::getInstance();
    const std::string storage = assetFolder();
    // The folder is created on the first run, before the manager is given it as its storage.
    if (!files->isDirectoryExist(storage)) {
        files->createDirectory(storage);
        engine::log("create directory => %s", storage.c_str());
    }
    const std::string manifest = files->fullPathForFilename("resource.manifest");
    engine::log("manifest => %s", manifest.c_str());

    // A repeated call must first drop the earlier listener, or its events would still reach this
    // screen. It goes before the manager it was made for is released.
    if (updateListener_) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(updateListener_);
        updateListener_->release();
        updateListener_ = nullptr;
    }
    if (assets_) assets_->release();
    assets_ = AssetsManager::create(manifest, storage);
    // assets_ is null here, so onExit and the destructor have nothing to release.
    if (!assets_) {
        engine::log("asset update => cannot start");
        showDownloadError();
        return;
    }
    // Kept across frames by this retain, which is balanced by the release in onExit, in the
    // destructor or in the next updateAssets.
    assets_->retain();
    updateListener_ = EventListenerAssetsManager::create(assets_, [this](EventAssetsManager* e) { onUpdateEvent(e); });
    updateListener_->retain();
    // A fixed-priority listener is not tied to a node, so it has to be removed by hand. It is
    // added before update() so that the first events are not missed.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(updateListener_, 1);
    assets_->update();
}

// Drives the screen through the update: a new version shows the gauge, progress moves it, and both
// a finished update and an up-to-date check go on to startLoadingData. Errors lead to the popup,
// except a failed round, which is retried up to the limit.
void LoadingScene::onUpdateEvent(EventAssetsManager* event) {
    using Code = EventAssetsManager::EventCode;
    const std::string& id = event->getAssetId();
    const char* storage = assets_ ? assets_->getStoragePath().c_str() : "";
    switch (event->getEventCode()) {
    case Code::ERROR_NO_LOCAL_MANIFEST:
        engine::log("no local manifest => %s", event->getMessage().c_str());
        showDownloadError();
        break;
    case Code::ERROR_DOWNLOAD_MANIFEST:
    case Code::ERROR_PARSE_MANIFEST:
        engine::log("manifest error => %s %s", id.c_str(), event->getMessage().c_str());
        showDownloadError();
        break;
    case Code::NEW_VERSION_FOUND:
        engine::log("new version found => %s", event->getMessage().c_str());
        // The status text is set before the gauge is built, as the gauge's position depends on the
        // label's height.
        setStatus(15);
        buildGauge();
        break;
    case Code::ALREADY_UP_TO_DATE:
        engine::log("already up to date => %s", storage);
        startLoadingData();
        break;
    case Code::UPDATE_PROGRESSION:
        // The version and manifest downloads are left out of the log only; the gauge follows their
        // progress too.
        if (id != AssetsManager::VERSION_ID && id != AssetsManager::MANIFEST_ID)
            engine::log("update progress => %s %.2f%%", id.c_str(), event->getPercentByFile());
        // Percent to fraction: 45 becomes 0.45.
        setGaugeRatio(event->getPercentByFile() / 100.0f);
        break;
    case Code::ASSET_UPDATED:
        break;
    case Code::ERROR_UPDATING:
        engine::log("error updating => %s %s", id.c_str(), event->getMessage().c_str());
        showDownloadError();
        break;
    case Code::UPDATE_FINISHED:
        engine::log("update finished => %s", event->getMessage().c_str());
        startLoadingData();
        break;
    case Code::UPDATE_FAILED:
        engine::log("update failed => %s", event->getMessage().c_str());
        ++g_updateFailCount;
        // With a limit of 3, failures 1 and 2 would fetch the failed assets again and the third
        // would show the popup.
        if (g_updateFailCount < kMaxUpdateFailures) {
            if (assets_) assets_->downloadFailedAssets();
        } else {
            engine::log("update failed => max fail count %d reached", g_updateFailCount);
            // Cleared so that the loading screen opened from the popup starts with its full number
            // of retries.
            g_updateFailCount = 0;
            showDownloadError();
        }
        break;
    case Code::ERROR_DECOMPRESS:
        engine::log("decompress error => %s %s", id.c_str(), event->getMessage().c_str());
        break;
    }
}

void LoadingScene::showDownloadError() {
    // Every failed asset reports an error and the retries report theirs again: one popup only.
    if (downloadErrorShown_) {
        engine::log("download error => popup already shown");
        return;
    }
    // Nothing here clears the flag again; closing the popup builds a new screen with a flag of its
    // own.
    downloadErrorShown_ = true;
    engine::log("download error => popup");
    // The tap itself only plays its sound; the restart waits until the panel has slid out. Its
    // lambda captures nothing, so it does not depend on this screen.
    showPanelPopup(17, "pre_button_close.png", nullptr,
                   [] { Director::getInstance()->replaceScene(LoadingScene::createScene()); });
}

void LoadingScene::buildGauge() {
    auto* status = dynamic_cast<Label*>(getChildByTag(kTagStatus));
    if (!status) return;
    Sprite* frame = Gauge::create(kTagGaugeBar, "gauge_frame.png", Vec2(0.5f, 0.5f));
    const Size fs = frame->getContentSize();
    // Centred below the status text with a gap of 5: a label at y 100 and 24 high with a frame 20
    // high gives 100 - 12 - 10 - 5 = 73.
    frame->setPosition(Vec2(status->getPositionX(),
                            status->getPositionY() - status->getContentSize().height / 2 - fs.height / 2 - 5));
    addChild(frame, 2, kTagGaugeFrame);
}

void LoadingScene::setGaugeRatio(float ratio) { Gauge::setFraction(getChildByTag(kTagGaugeFrame), kTagGaugeBar, ratio); }

void LoadingScene::startLoadingData() {
    setStatus(11);
    // A gauge left from the download is removed first, so that one frame carries the tag and the
    // preload starts with a new bar. After an up-to-date check there is none to remove.
    removeChildByTag(kTagGaugeFrame);
    buildGauge();
    engine::log("start to load data");
    // The pause lets the new text and gauge be drawn before loadData blocks the engine thread with
    // its first sheets.
    scheduleOnce([this](float dt) { loadData(dt); }, 0.25f, "loadData");
}

void LoadingScene::loadData(float) {
    static const std::vector<std::vector<const char*>> kStages = {
        {"boss1.plist", "parts1.plist", "parts2.plist"},
        {"items1.plist", "kyaba_parts1.plist"},
        {"serif1.plist", "parts3.plist"},
        {"parts4.plist"},
        {},
        {"visitor1.plist"},
    };
    // init sets the stage to 0, so the first call is stage 1. Calls 1 to 6 use the six lists in
    // order, and the seventh loads nothing and opens the title. Splitting the sheets over timer
    // calls lets the gauge be redrawn in between.
    ++preloadStage_;
    // Stages count from 1 and the lists from 0. The upper bound keeps the seventh call from
    // reading past the end, and the empty fifth list merely moves the gauge.
    if (preloadStage_ >= 1 && preloadStage_ <= static_cast<int>(kStages.size())) {
        for (const char* sheet : kStages[preloadStage_ - 1])
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }

    Node* frame = getChildByTag(kTagGaugeFrame);
    if (!frame || !frame->getChildByTag(kTagGaugeBar)) return;
    if (preloadStage_ <= 5) {
        // Stage 3 gives 0.5 and stage 5 about 0.83; stage 6 takes the other branch and fills the
        // bar exactly.
        const float ratio = preloadStage_ / 6.0f;
        engine::log("length => %f", (frame->getContentSize().width - 6) * ratio);
        setGaugeRatio(ratio);
    } else {
        setGaugeRatio(1.0f);
    }

    // Stage 6 is rescheduled as well, so the full gauge stays visible for another 0.2 seconds
    // before the title replaces this screen.
    if (preloadStage_ <= 6) {
        scheduleOnce([this](float dt) { loadData(dt); }, 0.2f, "loadData");
        return;
    }
    Util::setBackgroundMusic("");
    Director::getInstance()->replaceScene(Screens::create(Screens::Kind::Title));
}
