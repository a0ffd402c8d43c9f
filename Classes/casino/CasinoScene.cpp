/*
 * Builds the gambling menu in a fixed order, because later steps look up earlier nodes by tag: the
 * background carries the title bar, game buttons, tutorial and ad frame, and the tutorial also
 * looks for the sumo button, header and footer. A tap passes the lock check and the house tap
 * before the chosen game replaces the scene. The video is driven through the ad kit by app id and
 * is not a child node, so the frame's action tells it where to appear and when to play, and
 * leaving the screen has to pause and hide it explicitly.
 */
#include "casino/CasinoScene.h"

#include <string>
#include <vector>

#include "data/AppPlatform.h"
#include "data/AppSettings.h"
#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/ads/NativeMovieAd.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "engine/platform/UserDefault.h"
#include "shell/FooterMenuLayer.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/MessageLayer.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/HouseTap.h"
#include "shell/parts/ScreenFrame.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

// The ad needs an action count below this: 6 still allows it, 7 does not.
constexpr int kActionsPerWeek = 7;

// Returns a temporary string, so its c_str() may be used only within the same statement, as the ad
// calls below do.
std::string adAppId() { return AppSettings::nativeAdAppId(); }

// Blinking for good after a second: the tutorial arrows.
void blinkArrow(Node* arrow, float half) {
    // The two actions run side by side: the fades start at once, unseen until Show runs after one
    // second. With half = 0.5 a cycle also lasts one second, so the arrow first appears as a
    // fade-in ends.
    arrow->setVisible(false);
    arrow->runAction(Sequence::create(DelayTime::create(1.0f), Show::create(), nullptr));
    arrow->runAction(RepeatForever::create(Sequence::create(FadeOut::create(half), FadeIn::create(half), nullptr)));
}

// The fever-day sign: two frames of 0.375 s, the first restored at each cycle's end.
Action* feverAnimation() {
    std::vector<SpriteFrame*> frames;
    for (const char* name : {"chouhan_gal1.png", "chouhan_gal2.png"})
        if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) frames.push_back(f);
    // A missing frame is merely skipped; null comes back only when both are missing, and the
    // caller then leaves the sign still.
    if (frames.empty()) return nullptr;
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.375f);
    animation->setRestoreOriginalFrame(true);
    return RepeatForever::create(Animate::create(animation));
}

}  // namespace

Scene* CasinoScene::createScene() { return createSceneWith<CasinoScene>(); }
CasinoScene* CasinoScene::create() { return createNode<CasinoScene>(); }

bool CasinoScene::init() {
    log("CasinoScene IN");
    if (!GameScreen::init()) return false;
    loadTexts("casinotext");
    const Rect visible = visibleRect();
    const Size vs = visible.size;

    Sprite* large = PopupParts::pictureSprite("background_large.png");
    // This picture is centred in plain screen coordinates, while the menu background below also
    // adds the visible area's origin.
    large->setPosition(Vec2(vs.width / 2, vs.height / 2));
    addChild(large, kZLarge);

    setSceneId(SceneId::Casino);
    writeSceneId();

    Sprite* bg = PopupParts::partSprite("bg_gambleselect.png");
    bg->setPosition(visible.origin + Vec2(vs.width / 2, vs.height / 2));
    addChild(bg, kZMenuBackground, kTagMenuBackground);

    HeaderMenuLayer* header = attachHeader(kZHeaderBar, kTagHeaderBar);
    if (header) header->setMenu();

    // Just under the header: screen space turned into the background's.
    Sprite* bar = PopupParts::partSprite("titlebar.png");
    // The bar's top edge sits 10 below the header: a header bottom of 420 and a bar 30 high give a
    // centre of 420 - 10 - 15 = 395.
    const float barH = bar->getContentSize().height;
    bar->setPosition(bg->convertToNodeSpace(Vec2(vs.width / 2, ScreenFrame::headerBottom(header) - 10 - barH / 2)));
    bg->addChild(bar, kZTitleBar, kTagTitleBar);
    Label* title = GameLabel::create(text(1), 18, Color4B::BLACK, TextHAlignment::CENTER);
    title->setPosition(Vec2(bar->getContentSize().width / 2, barH / 2));
    bar->addChild(title);

    addGameButtons();

    if (FooterMenuLayer* footer = FooterMenuLayer::create()) {
        footer->setMenu(4);
        addChild(footer, kZFooterBar, kTagFooterBar);
    }

    const int lastScratch = Util::getLastScratchDay();
    const int today = Util::getDateInteger(0);
    // The ad needs all three conditions: actions left, a scratch day that is not before today, and
    // the ad flag. With 3 actions used and a card last played yesterday, only the log line is
    // written.
    if (Util::getActionCount() < kActionsPerWeek) {
        if (lastScratch < today) log("wait scratch");
        else if (Util::isNativeAd()) showNativeAd();
    }

    // Comes after the buttons, header and footer, whose nodes it finds by tag to place its arrows.
    showTutorial();
    countDay();
    return true;
}

void CasinoScene::addGameButtons() {
    Node* bg = menuBackground();
    const Size bs = bg->getContentSize();
    const float visibleWidth = visibleRect().size.width;

    // The menu stays at the background's origin, so an item's position is also its position on the
    // background; showTutorial relies on this when it reads the sumo button's place.
    auto place = [bg](MenuItem* item, const Vec2& centre, int z, int tag) {
        if (!item) return;
        Menu* menu = Menu::create(item);
        menu->setPosition(Vec2::ZERO);
        item->setPosition(centre);
        bg->addChild(menu, z, tag);
    };
    auto button = [this](const char* frame, int lockId, Screens::Kind kind) {
        // The lock id and screen kind are captured by value, because the tap comes long after this
        // function has returned.
        MenuItemSprite* item = PopupParts::tintedButton(frame, [this, lockId, kind](Ref* sender) {
            tapGame(dynamic_cast<MenuItem*>(sender), lockId, kind);
        });
        if (!item) log("picture missing => %s", frame);
        return item;
    };

    if (MenuItemSprite* sumo = button("gambling1.png", 0, Screens::Kind::Sumo)) {
        const Size s = sumo->getContentSize();
        // Left edge 5 from the background's side, bottom edge 20 above its middle: for a button of
        // 150 x 100 on a height of 480 the centre is (80, 310).
        place(sumo, Vec2(s.width / 2 + 5, bs.height / 2 + s.height / 2 + 20), kZSideButton, kTagSumoMenu);
    }

    if (MenuItemSprite* chouhan = button("gambling2.png", kChouhanButtonId, Screens::Kind::Chouhan)) {
        if (Util::isSlotFeverDay()) {
            Node* normal = chouhan->getNormalImage();
            Sprite* sign = PopupParts::partSprite("chouhan_gal1.png");
            sign->setPosition(Vec2(normal->getContentSize().width / 2, normal->getContentSize().height / 2));
            // The sign hangs on the normal picture, so it belongs to that face and not to the
            // pressed one.
            normal->addChild(sign, 1, kTagFeverSign);
            if (Action* animation = feverAnimation()) sign->runAction(animation);
        }
        const Size s = chouhan->getContentSize();
        // The place follows the ad flag alone: lower right whenever an ad could be loaded.
        const float y = Util::isNativeAd() ? bs.height / 2 - s.height / 2 - 55 : bs.height / 2;
        // Keeps the right edge 2 inside the visible width: 320 with a button 150 wide gives x =
        // 243. The width is the screen's, not the background's.
        place(chouhan, Vec2(visibleWidth - 2 - s.width / 2, y), kZChouhanButton, kTagChouhanMenu);
    }

    if (MenuItemSprite* kabu = button("gambling3.png", kKabuButtonId, Screens::Kind::Kabu)) {
        const Size s = kabu->getContentSize();
        // The top edge lies 55 below the middle: for a height of 480 and a button 100 high, 240 -
        // 50 - 55 = 135.
        place(kabu, Vec2(s.width / 2 + 5, bs.height / 2 - s.height / 2 - 55), kZSideButton, kTagKabuMenu);
    }
}

void CasinoScene::tapGame(MenuItem* item, int lockId, Screens::Kind kind) {
    if (!item) return;
    // Sumo passes 0 and skips this test; cho-han and kabu go on only if isOnlyButton accepts their
    // id.
    if (lockId != 0 && !Util::isOnlyButton(lockId)) return;
    HouseTap::mainTap(item, this, [kind] {
        // The scene is created only when the house tap calls back, and the menu stays if none
        // results.
        if (Scene* next = Screens::create(kind)) Director::getInstance()->replaceScene(next);
    });
}

void CasinoScene::showTutorial() {
    Node* bg = menuBackground();
    // Step 2 goes before step 10: with tutorial2 at 1 and tutorial10 at 0 the result is 10, and
    // with both non-zero there is no tutorial.
    const int step = Util::getUserDefaultInt("tutorial2") == 0 ? 2 : Util::getUserDefaultInt("tutorial10") == 0 ? 10 : 0;
    if (step == 0) return;
    TutorialSlide::show(bg, Util::tutorialKey(step), kZTutorial, kTagTutorial);

    Sprite* arrow = PopupParts::partSprite("arrow_up.png");
    const float arrowW = arrow->getContentSize().width;
    const float arrowH = arrow->getContentSize().height;
    if (step == 2) {
        // Right under the sumo button, pointing up at it.
        Node* sumo = bg->getChildByTag(kTagSumoMenu);
        const Vec2 at = sumo && !sumo->getChildren().empty() ? sumo->getChildren().front()->getPosition() : Vec2::ZERO;
        // One arrow height below the button's centre, in background coordinates. Without a sumo
        // button the origin stands in for its position.
        arrow->setPosition(Vec2(at.x, at.y - arrowH));
    } else {
        // Pointing down at the footer's club button.
        Node* footer = getChildByTag(kTagFooterBar);
        const float footerTop = footer ? footer->getPositionY() + footer->getContentSize().height / 2 : 0.0f;
        arrow->setRotation(180);
        // The x is counted in arrow widths, and only the y is converted from screen space, so that
        // the arrow's lower edge meets the footer's top.
        arrow->setPosition(Vec2(3.3f * arrowW, bg->convertToNodeSpace(Vec2(0, footerTop + arrowH / 2)).y));
        if (Node* header = getChildByTag(kTagHeaderBar)) {
            Sprite* tap = PopupParts::partSprite("tap_arrow_down.png");
            tap->setRotation(180);
            tap->setPosition(Vec2(1.5f * tap->getContentSize().width, tap->getContentSize().height));
            header->addChild(tap, kZHeaderArrow, kTagHeaderArrow);
            // This arrow blinks from the start, twice as fast as the one on the background.
            tap->runAction(
                RepeatForever::create(Sequence::create(FadeOut::create(0.25f), FadeIn::create(0.25f), nullptr)));
        }
    }
    bg->addChild(arrow, kZArrow, kTagArrow);
    blinkArrow(arrow, 0.5f);
}

void CasinoScene::countDay() {
    UserDefault* keys = UserDefault::getInstance();
    const int today = Util::getDateInteger(0);
    // The stored date lets only the first opening of a day count; the default 0 makes the very
    // first opening count too.
    if (keys->getIntegerForKey("lastdate_message_check", 0) < today) {
        keys->setIntegerForKey("lastdate_message_check", today);
        keys->flush();
        const int count = keys->getIntegerForKey("logincnt", 0) + 1;
        keys->setIntegerForKey("logincnt", count);
        keys->flush();
        AppPlatform::sendGrowthTag("logincnt", std::to_string(count));
        log("sendGrowthEvent casinoPage !!");
    }
    // Outside the date test on purpose of the count: on the first day it is 1 and nothing is
    // shown, from the second counted day on each opening asks for the popup.
    if (keys->getIntegerForKey("logincnt", 0) > 1) AppPlatform::showMessagePopup();
}

void CasinoScene::showNativeAd() {
    Node* bg = menuBackground();
    if (!bg) return;
    const Size bs = bg->getContentSize();
    Sprite* frame = PopupParts::partSprite("native_ad2_frame.png");
    const Size fs = frame->getContentSize();
    const float y = bs.height / 2 + fs.height / 2 + 10;
    // Starts just outside the background, left edge on its right border, and slides in later. The
    // bottom edge is 10 above the middle: a height of 480 and a frame 120 high give y = 310.
    frame->setPosition(Vec2(bs.width + fs.width / 2, y));
    bg->addChild(frame, kZAdFrame, kTagAdFrame);

    Label* pr = Label::createWithSystemFont("[PR]", "HiraKakuProN-W3", 24);
    pr->setTextColor(Color4B::WHITE);
    const Size ls = pr->getContentSize();
    pr->setPosition(Vec2(fs.width / 2 - ls.width / 10, fs.height / 2 - ls.height / 4));
    frame->addChild(pr, 0, kTagAdLabel);

    // Reads the frame's position, so it must run after the slide, when the frame is at rest. The
    // frame's own action calls it, so the captured pointer is valid then.
    auto convert = [this, frame] {
        Node* background = menuBackground();
        if (background) {
            const Size b = background->getContentSize();
            const Size f = frame->getContentSize();
            // The video is narrower than the frame: a width of 244 gives 200. For a frame 120 high
            // centred at (200, 310), x is 200 - 100 - 3 = 97 and y is 310 + 60 - 5 = 365.
            const float w = f.width / 1.22f;
            const float h = f.height;
            const float x = frame->getPositionX() - w / 2 - 3;
            const float y = frame->getPositionY() + h / 2 - 5;
            AdKit::NativeMovieAd::setConvertFrame(adAppId().c_str(), b.width, b.height, x, y, w, h);
        }
        if (Node* label = frame->getChildByTag(kTagAdLabel)) {
            Sprite* flash = PopupParts::partSprite("native_ad2.png");
            flash->setPosition(label->getPosition());
            // Starts as a thin strip over the label and springs to full width before fading.
            flash->setScale(0.1f, 1.0f);
            frame->addChild(flash);
            flash->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.2f, 1.0f, 1.0f)),
                                              FadeOut::create(0.2f), nullptr));
        }
    };
    auto play = [] {
        AdKit::NativeMovieAd::showVideo(adAppId().c_str());
        AdKit::NativeMovieAd::playVideo(adAppId().c_str());
    };
    // The slide ends with the frame's right edge 10 beyond the background. The video's area is set
    // 0.9 s after the start and playback begins at 1.3 s, so the area is known before the video
    // shows.
    frame->runAction(Sequence::create(MoveTo::create(0.6f, Vec2(bs.width - fs.width / 2 + 10, y)),
                                      DelayTime::create(0.3f), CallFunc::create(convert), DelayTime::create(0.4f),
                                      CallFunc::create(play), nullptr));
}

void CasinoScene::showNativeAd_ext() {
    if (!Util::isNativeAd()) return;
    // Only over the frame: a menu opened on a "wait scratch" day has none.
    Node* bg = menuBackground();
    if (!bg || !bg->getChildByTag(kTagAdFrame)) return;
    AdKit::NativeMovieAd::showVideo(adAppId().c_str());
    AdKit::NativeMovieAd::playVideo(adAppId().c_str());
}

void CasinoScene::hideNativeAd_ext() {
    if (!Util::isNativeAd()) return;
    AdKit::NativeMovieAd::pauseVideo(adAppId().c_str());
    AdKit::NativeMovieAd::hideVideo(adAppId().c_str());
}

void CasinoScene::onExit() {
    GameScreen::onExit();
    // Done without asking for the ad flag or the frame, unlike the popup calls above, so leaving
    // the menu also covers a video whose flag has changed since.
    AdKit::NativeMovieAd::pauseVideo(adAppId().c_str());
    AdKit::NativeMovieAd::hideVideo(adAppId().c_str());
}
