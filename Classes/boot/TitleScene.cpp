/*
 * Runs the title screen as a gate: init draws the picture and a blinking prompt, asks the server
 * about a gift, and polls every half second until ready_ turns true. Only then does the prompt
 * change, the repair button appear and a tap count. The reply handler pays and confirms a gift
 * first and touches the screen afterwards, through an onStage wrapper. The first accepted tap sets
 * tapped_ and picks the next screen from the saved opening flag, the boss battle and the episode
 * number, in that order.
 */
#include "TitleScene.h"

#include <cstdio>
#include <cstdlib>

#include <picojson.h>

#include "data/AppPlatform.h"
#include "data/BossBattleInfo.h"
#include "data/HandOver.h"
#include "data/ServerRequest.h"
#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/GameLabel.h"

using namespace engine;

namespace {

const char* const kSystemFontBold = "HiraKakuProN-W6";
const float kFadeSeconds = 0.75f;

void playSound(const char* file) {
    if (Util::isSE()) AudioEngine::getInstance()->playEffect(file);
}

Sprite* darkened(const std::string& frame) {
    Sprite* s = Sprite::createWithSpriteFrameName(frame);
    if (s) s->setColor(Color3B(100, 100, 100));
    return s;
}

// Both faces come from the same frame, the pressed one tinted dark. Without the frame the result
// is null, so callers have to check it before building a menu.
MenuItemSprite* frameButton(const std::string& frame, MenuItem::Callback callback) {
    Sprite* normal = Sprite::createWithSpriteFrameName(frame);
    Sprite* pressed = darkened(frame);
    if (!normal || !pressed) {
        engine::log("missing frame => %s", frame.c_str());
        return nullptr;
    }
    return MenuItemSprite::create(normal, pressed, std::move(callback));
}

// One apology gift: the first element of the reply, an object with the four members as strings.
struct Owabi {
    std::string no, title, message, addpoint;
};

// Reads only element 0 of the array. Members are copied one after another and the chain stops at
// the first that is absent or not a string, so after a false result the gift may be partly filled
// and must not be used. An empty array gives false, and so does a bare number such as 5 where "5"
// is expected.
bool readOwabi(const std::string& body, Owabi* gift) {
    picojson::value root;
    if (!engine::parseJson(body, root) || !root.is<picojson::array>()) return false;
    const picojson::array& list = root.get<picojson::array>();
    if (list.empty() || !list[0].is<picojson::object>()) return false;
    const picojson::object& first = list[0].get<picojson::object>();
    auto read = [&first](const char* name, std::string* out) {
        auto it = first.find(name);
        if (it == first.end() || !it->second.is<std::string>()) return false;
        *out = it->second.get<std::string>();
        return true;
    };
    return read("owabi_no", &gift->no) && read("title", &gift->title) && read("message", &gift->message) &&
           read("addpoint", &gift->addpoint);
}

// Pays a gift of the reply and confirms it to the server; false (nothing paid) for a failed
// exchange, maintenance, no gift, or a gift amount that is negative, too large or no number (the
// server then offers it again).
bool payOwabi(bool failed, const std::string& body, Owabi* gift) {
    if (failed) return false;
    engine::log("ret => %s", body.c_str());
    // This reply parses as a number, not an array, so readOwabi would refuse it too; testing it
    // first gives maintenance its own log line.
    if (body == "-999") {
        engine::log("now maintenance");
        return false;
    }
    if (!readOwabi(body, gift)) {
        engine::log("no owabi");
        return false;
    }
    int wings = 0;
    if (!ServerJson::readCount(gift->addpoint, "addpoint", wings)) return false;
    // The gold wings go first; the confirmation's outcome does not change them.
    Util::addGoldWing(wings);
    // The confirmation names the player and the gift by number. It is sent without a callback, so
    // the true result means that the wings were added, not that the server has answered.
    ServerRequest confirm = ServerRequest::post(ServerRequest::Service::Game, "/api/retowabi.php")
                                .field("uno", Util::getUserNo())
                                .field("ono", ServerJson::decimal(gift->no))
                                .tag("ret owabi");
    engine::log("post datea=>%s", confirm.body().c_str());
    confirm.send();
    return true;
}

}  // namespace

Scene* TitleScene::createScene() { return createSceneWith<TitleScene>(); }

TitleScene* TitleScene::create() { return createNode<TitleScene>(); }

bool TitleScene::init() {
    if (!GameScreen::init()) return false;
    const Size win = Director::getInstance()->getVisibleSize();
    loadTexts("titletext");

    if (Sprite* bg = Sprite::create("background_large.png")) {
        bg->setPosition(Vec2(win.width / 2, win.height / 2));
        addChild(bg, 0);
    }

    // Both flags are reset before owabi_check, which sets ready_ at once for a player without a
    // user number; a reset after it would leave the title waiting for good.
    ready_ = false;
    tapped_ = false;
    owabi_check();
    Util::checkInstalledApp();
    if (!Util::getYoyakuUid().empty()) Util::checkYoyakuInfo();

    Sprite* title = Sprite::create("title.png");
    if (title) {
        title->setPosition(Vec2(win.width / 2, win.height / 2));
        addChild(title, 1, kTagTitle);
    }

    auto* listener = EventListenerTouchOneByOne::create();
    // Accepting the touch here is what makes its end arrive at onStartTap.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch*, Event*) { onStartTap(); };
    listener->onTouchCancelled = [](Touch*, Event*) {};
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    if (title) PopupParts::addVersionLabel(title, win.width, kTagVersion);

    if (Label* prompt = GameLabel::outlined(text(1), 20, Color4B::BLACK, 4)) {
        // The height works out at a quarter of the screen: 480 gives 240 - 120 = 120. Text 1 stays
        // up until showTapMessageTimer swaps in text 2.
        prompt->setPosition(Vec2(win.width / 2, win.height / 2 - win.height / 4));
        addChild(prompt, 3, kTagPrompt);
        prompt->runAction(RepeatForever::create(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f), nullptr)));
    }

    // The name given here is the key by which showTapMessageTimer later stops its own polling.
    schedule([this](float dt) { showTapMessageTimer(dt); }, 0.5f, "showTapMessageTimer");
    return true;
}

void TitleScene::owabi_check() {
    engine::log("check owabi");
    // User number 0 has nothing to ask the server about, so the title is ready without a request.
    const int userNo = Util::getUserNo();
    if (userNo == 0) {
        ready_ = true;
        return;
    }
    // The gift is paid and confirmed even when the title has gone by the time the reply comes;
    // only its popup and the ready state need the screen.
    auto onScreen = onStage([this](const Owabi* gift) {
        // The pointer refers to a local of the reply handler and is good only during this call,
        // hence the popup gets the strings themselves. Null means no popup, but ready_ is set
        // either way, so a failed exchange does not keep the player on the title.
        if (gift) showOwabiPopup(gift->title, gift->message);
        ready_ = true;
    });
    ServerRequest::post(ServerRequest::Service::Game, "/api/getowabi.php")
        .field("uno", userNo)
        .tag("check time")
        .send([onScreen](const ServerReply& reply) {
            Owabi gift;
            const bool paid = payOwabi(reply.failed(), reply.text, &gift);
            onScreen(paid ? &gift : nullptr);
        });
}

void TitleScene::showOwabiPopup(std::string title, std::string message) {
    Popup* popup = Popup::create();
    if (!popup) return;
    if (!popup->hasPanelPicture()) {
        engine::log("missing frame => %s", "popup.png");
        return;
    }
    popup->setPanelSize(Size(300, 350));
    const Size ps = popup->panelSize();
    // This popup does not slide: it stands at the cover's centre at once, and any tap closes it.
    popup->panel()->setPosition(Vec2(popup->getContentSize().width / 2, popup->getContentSize().height / 2));
    popup->setTouchRemove(true);
    addChild(popup);

    Label* heading = Label::createWithSystemFont(title, kSystemFontBold, 15);
    heading->setTextColor(Color4B::BLACK);
    // The wrapping width is set before the height is read, because a wrapped title is taller and
    // everything below is placed from that height.
    heading->setMaxLineWidth(ps.width - 50);
    heading->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    const float hh = heading->getContentSize().height;
    // Leaves 50 above the heading: on a panel 350 high, a heading 20 high is centred at 350 - 10 -
    // 50 = 290.
    heading->setPosition(Vec2(ps.width / 2, ps.height - hh / 2 - 50));
    popup->panel()->addChild(heading);

    Label* body = Label::createWithSystemFont(message, kSystemFontBold, 15);
    body->setTextColor(Color4B::BLACK);
    // The width is fixed and height 0 lets the label grow with its text, so the height measured
    // next is that of the whole message.
    body->setDimensions(ps.width - 40, 0);
    body->setAlignment(TextHAlignment::LEFT, TextVAlignment::CENTER);
    const float th = body->getContentSize().height;
    // Leaves 40 between heading and message. With the heading centred at 290 and 20 high, a
    // message 60 high lands at 290 - 10 - 30 - 40 = 210, its top edge at 240.
    body->setPosition(Vec2(ps.width / 2, heading->getPositionY() - hh / 2 - th / 2 - 40));
    popup->panel()->addChild(body);
}

void TitleScene::showTapMessageTimer(float) {
    // Polling goes on while the gift check is pending; the prompt and the repair button change
    // together once it is over.
    if (!ready_) return;
    Node* title = getChildByTag(kTagTitle);
    auto* prompt = dynamic_cast<Label*>(getChildByTag(kTagPrompt));
    if (!title || !prompt) return;
    // Stopped before the button is built, so that a later tick cannot add a second one.
    unschedule("showTapMessageTimer");
    prompt->setString(text(2));

    MenuItemSprite* button = frameButton("pre_budge.png", [this](Ref*) { showRepairConfirm(); });
    if (!button) return;
    const Size win = Director::getInstance()->getVisibleSize();
    const Size bs = button->getContentSize();
    Menu* menu = Menu::create(button);
    menu->setPosition(Vec2(win.width - bs.width, title->getContentSize().height - bs.height));
    title->addChild(menu, 0, kTagRepairMenu);
}

void TitleScene::showRepairConfirm() {
    Node* title = getChildByTag(kTagTitle);
    // The popup's tag serves as the open marker: while it hangs on the title picture, further taps
    // on the repair button do nothing.
    if (!title || title->getChildByTag(kTagRepairPopup)) return;
    playSound("infl.mp3");

    // A missing panel or button picture still leaves the text and both buttons.
    Popup* popup = Popup::create(1.2f, 1.0f, "pre_popup.png", kTagRepairPanel);
    if (!popup) return;
    title->addChild(popup, 6, kTagRepairPopup);
    const Size ps = popup->panelSize();
    popup->slideIn();

    Popup::Button close;
    close.frame = "pre_close.png";
    close.title = "X";
    // The button leaves closing to closeRepairConfirm, which plays the sound, ignores repeated
    // taps and knows which of the two buttons was used.
    close.closes = false;
    close.onTap = [this] { closeRepairConfirm(false); };
    Menu* closeMenu = popup->addButtonRow({close}, ps.height);
    // The row is moved so that the button ends flush with the panel's right edge: 300 wide with a
    // button 40 wide gives a centre of 280. An empty row has no button to measure.
    if (!closeMenu->getChildren().empty())
        closeMenu->setPositionX(ps.width - closeMenu->getChildren().front()->getContentSize().width / 2);

    // Created at the origin because its own height is needed for its place, one text height above
    // the panel's middle.
    Label* body = popup->addLine(text(3), 16, Vec2::ZERO, Color4B::BLACK);
    body->setAlignment(TextHAlignment::CENTER);
    body->setPosition(Vec2(ps.width / 2, ps.height / 2 + body->getContentSize().height));

    Popup::Button repair;
    repair.frame = "pre_baitobar.png";
    repair.title = text(4);
    repair.closes = false;
    repair.onTap = [this] { closeRepairConfirm(true); };
    Menu* repairMenu = popup->addButtonRow({repair}, 0);
    if (repairMenu->getChildren().empty()) return;
    auto* item = dynamic_cast<MenuItemSprite*>(repairMenu->getChildren().front());
    const float height = item ? item->getContentSize().height : 0.0f;
    // Puts the button's top edge 5 below the panel's middle: for a panel 200 high and a button 40
    // high, 100 - 20 - 5 = 75, top edge 95.
    repairMenu->setPositionY(ps.height / 2 - height / 2 - 5);
    // The picture button carries text 4 on both faces (the text button already shows it).
    if (!item || !Sprite::createWithSpriteFrameName(repair.frame)) return;
    // A node can have only one parent, so each face gets a caption of its own; otherwise the text
    // would be lost on one of them.
    for (Node* face : {item->getNormalImage(), item->getSelectedImage()}) {
        if (!face) continue;
        if (Label* caption = GameLabel::create(text(4), 16, Color4B::BLACK, TextHAlignment::CENTER)) {
            caption->setPosition(Vec2(face->getContentSize().width / 2, face->getContentSize().height / 2));
            face->addChild(caption);
        }
    }
}

void TitleScene::closeRepairConfirm(bool repair) {
    Node* title = getChildByTag(kTagTitle);
    auto* popup = title ? dynamic_cast<Popup*>(title->getChildByTag(kTagRepairPopup)) : nullptr;
    // A popup that is already closing is left alone, so a quick second tap cannot start the repair
    // twice or turn a cancel into a repair.
    if (!popup || popup->isClosing()) return;
    playSound("infl.mp3");
    // The repair waits for the popup's close callback and captures only the choice, not the
    // screen. The files are deleted before the loading screen is created, since that screen brings
    // the assets up to date.
    popup->close([repair] {
        if (!repair) return;
        removeDownloadedAssets();
        Director::getInstance()->replaceScene(Screens::create(Screens::Kind::Loading));
    });
}

// Deletes every entry directly in the asset-update folder as a file, so the next asset update
// fetches them again. Sub-folders cannot be deleted that way and stay.
void TitleScene::removeDownloadedAssets() {
    FileUtils* files = FileUtils::getInstance();
    const std::string folder = files->getWritablePath() + "assets";
    if (files->isDirectoryExist(folder)) {
        for (const std::string& path : files->listFiles(folder)) {
            engine::log("recover : remove file:[%s]", path.c_str());
            files->removeFile(path);
        }
    }
    // Lookups found before must not lead to the deleted files.
    files->purgeCachedEntries();
}

void TitleScene::onStartTap() {
    // Taps before the gift check ends are dropped. Once set, tapped_ stays true for the life of
    // this screen, so a second tap during the fade cannot start another transition.
    if (!ready_ || tapped_) return;
    tapped_ = true;
    playSound("infl.mp3");
    AppPlatform::showBannerAd();

    auto info = engine::adoptRef(Util::getBossBattleInfo());
    // The opening comes before everything else, even a pending boss battle, and the saved flag
    // keeps it from being chosen again at the next start.
    if (Util::getUserDefaultInt("show_opening") == 0) {
        // The story type is handed over before the fade is requested, because fadeTo carries only
        // the screen kind and the duration.
        HandOver::setStoryType(StoryType::Opening);
        Util::setCurrentScene(SceneId::Room);
        Screens::fadeTo(Screens::Kind::Story, kFadeSeconds);
        Util::setUserDefaultInt("show_opening", 1);
    } else if (!info) {
        // Without a boss battle the episode number decides: 0 leads to the home room, any other
        // value to the event episode.
        if (Util::getCurrentEpisodeNo(Util::getLevel()) == 0) {
            Util::setCurrentScene(SceneId::Room);
            Screens::fadeTo(Screens::Kind::Room, kFadeSeconds);
        } else {
            Util::showEventEpisode(this);
        }
    } else {
        StoryType storyType = StoryType::None;
        // Turns the battle's status into a story; a status not listed keeps None and leads to the
        // home room. STATUS_WON, for example, gives BossWon and so the story screen.
        switch (info->getStatus()) {
        case BossBattleInfo::STATUS_ARMED: storyType = StoryType::BossMail; break;
        case BossBattleInfo::STATUS_BATTLE: storyType = StoryType::BattleCutIn; break;
        case BossBattleInfo::STATUS_WON: storyType = StoryType::BossWon; break;
        case BossBattleInfo::STATUS_LOST: storyType = StoryType::BossLost; break;
        default: break;
        }
        Util::setCurrentScene(SceneId::Room);
        if (storyType != StoryType::None) {
            if (storyType == StoryType::BossMail) playSound("hyoushigi3.mp3");
            HandOver::setStoryType(storyType);
            Screens::fadeTo(Screens::Kind::Story, kFadeSeconds);
        } else {
            Screens::fadeTo(Screens::Kind::Room, kFadeSeconds);
        }
    }
}
