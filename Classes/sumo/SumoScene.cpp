/*
 * Sets up the betting screen and builds its first view. The boss record read in init decides
 * between the boss series and the race selection, and both are drawn as children of one tagged
 * background picture that must be in place before any view is built. A race button either reports
 * a closed race or stores raceNo and moves on to showSelectView. viewMode is the shared input
 * switch: the swipe and touch handlers installed once here do nothing unless it is 1, and the race
 * selection sets it to 0.
 */
#include "sumo/SumoScene.h"

#include "shell/Screens.h"
#include "data/BossBattleInfo.h"
#include "data/SumoData.h"
#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Layer.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "shell/EventListenerGesture.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/FooterMenuLayer.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/GameExit.h"
#include "shell/parts/HouseTap.h"
#include "shell/parts/LevelGate.h"
#include "shell/parts/ScreenFrame.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

constexpr int kVeilAlpha = 80;
constexpr float kLongTapSeconds = 1.0f;
constexpr float kSwipePoints = 70.0f;

}  // namespace

Scene* SumoScene::createScene() { return createSceneWith<SumoScene>(); }

SumoScene* SumoScene::create() { return createNode<SumoScene>(); }

SumoScene::~SumoScene() { releaseList(); }

Sprite* SumoScene::addDownPointer(Node* parent, const Vec2& at, int tag) {
    Sprite* arrow = PopupParts::frameSprite("arrow_up.png");
    arrow->setRotation(180);
    arrow->setPosition(at);
    parent->addChild(arrow, kZPointer, tag);
    PopupParts::blinkLater(arrow);
    return arrow;
}

// The list holds one reference on each wrestler, so each is released once and the pointers are
// dropped straight after; a second call then finds nothing to release.
void SumoScene::releaseList() {
    for (SumoData* wrestler : sumoList) wrestler->release();
    sumoList.clear();
}

bool SumoScene::init() {
    if (!Layer::init()) return false;
    viewMode = 0;
    raceNo = 0;
    selectIndex = 1;
    sheetNum = 1;

    const Rect visible = visibleRect();
    const Vec2 middle(visible.getMidX(), visible.getMidY());
    ScreenFrame::addBackdrop(this, -1, -1)->setPosition(middle);

    setSceneId(SceneId::Sumo);
    writeSceneId();
    loadTexts("sumo");
    Util::setCurrentUseItemNo(0);

    // The boss series runs whatever game the record names: status and boss number decide.
    if (BossBattleInfo* record = Util::getBossBattleInfo()) {
        // The answer is copied out before the record is released. Status 4 with boss number 0
        // still gives the normal betting screen, and so does a null record, because bossMode_
        // starts false.
        bossMode_ = record->getStatus() == 4 && record->getBossNo() != 0;
        record->release();
    }

    Sprite* picture = nullptr;
    if (!bossMode_) {
        if (HeaderMenuLayer* header = attachHeader(kZHeader, kTagHeaderBar)) header->setMenu();
        attachFooter(kZFooter, kTagFooterBar, SceneId::Casino);
        picture = PopupParts::pictureSprite("sumou1_bg.png");
    } else {
        picture = PopupParts::pictureSprite("sumou4_bg.png");
    }
    picture->setPosition(middle);
    addChild(picture, 0, kTagBackground);
    // Only the boss series is dressed here, since showRaceSelectView dresses the picture itself.
    // The picture must already be a child of the screen, because dressBackground finds it by tag.
    if (bossMode_) dressBackground(kBossRace);

    addListeners();
    if (bossMode_)
        showBossSelect();
    else
        showRaceSelectView();
    return true;
}

void SumoScene::addListeners() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();

    EventListenerGesture* gesture = EventListenerGesture::create();
    gesture->setLongTapThreshouldSeconds(kLongTapSeconds);
    gesture->setSwipeThreshouldDistance(kSwipePoints);
    gesture->onTap = [](Vec2) {};
    gesture->onLongTapBegan = [](Vec2) { log("onLongTapBegan called."); };
    gesture->onLongTapEnded = [](Vec2) { log("onLongTapEnded called."); };
    gesture->onSwipe = [this](EventListenerGesture::SwipeDirection direction) {
        // Swipes turn the carousel in view mode 1 only; on the race selection they fall through
        // without effect.
        if (viewMode != 1) return;
        if (direction == EventListenerGesture::SwipeDirection::LEFT) selectMoveLeft();
        if (direction == EventListenerGesture::SwipeDirection::RIGHT) selectMoveRight();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(gesture, this);

    auto* touches = EventListenerTouchOneByOne::create();
    // Claiming the touch at its start is what makes the engine deliver the matching onTouchEnded.
    touches->onTouchBegan = [](Touch*, Event*) { return true; };
    touches->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch->getLocation()); };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
}

void SumoScene::onTouchEnded(const Vec2& world) {
    if (viewMode != 1) return;
    Node* picture = background();
    Node* box = picture ? picture->getChildByTag(kTagSheetBox) : nullptr;
    if (!box || !isSheetInputEnabled) return;
    // The box's bounding box is in the coordinates of its parent, the picture, so the world point
    // is converted to that space before the test.
    if (box->getBoundingBox().containsPoint(picture->convertToNodeSpace(world))) showSheetInput();
}

// Swaps the picture's image and adds a front picture with a white veil above it. For race 2 the
// files are sumou2_bg.png and sumou2_front.png. It removes nothing, so a caller that redresses a
// used picture clears its children first or gets two fronts and two veils under the same tags.
// Widgets with a z order above 2 stay clear of the veil.
void SumoScene::dressBackground(int race) {
    auto* picture = dynamic_cast<Sprite*>(background());
    if (!picture) return;
    Util::replaceSpriteImage(picture, Util::formatText("sumou%d_bg.png", {race}));
    // Read after the image swap, so the front and the veil are fitted to the new image.
    const Size ps = picture->getContentSize();
    Sprite* front = PopupParts::pictureSprite(Util::formatText("sumou%d_front.png", {race}));
    front->setPosition(Vec2(ps.width / 2, ps.height / 2));
    picture->addChild(front, 1, kTagFront);
    LayerColor* veil = LayerColor::create(Color4B(255, 255, 255, kVeilAlpha), ps.width, ps.height);
    picture->addChild(veil, 2, kTagVeil);
}

float SumoScene::titleBarTop() const {
    Node* picture = background();
    if (!picture) return 0;
    // The header's bottom is a height on the screen, while title bars are children of the picture.
    // Only y is used, so the x of 0 passed in doesn't matter.
    return picture->convertToNodeSpace(Vec2(0, ScreenFrame::headerBottom(getChildByTag(kTagHeaderBar)))).y;
}

// Can be called again to come back from another view: everything on the picture is removed, popups
// and menus included, and then rebuilt from the dressing upward.
void SumoScene::showRaceSelectView() {
    Util::setBackgroundMusic("home.mp3");
    sheetNum = 1;
    viewMode = 0;
    Node* picture = background();
    if (!picture) return;
    picture->removeAllChildren();
    dressBackground(1);
    const Size ps = picture->getContentSize();

    Sprite* bar = ScreenFrame::addTitleBar(picture, text(1), 18, ps.width / 2, titleBarTop(), 5, kTagTitleBar,
                                           kTagTitle);

    for (int race = 1; race <= 3; ++race) addRaceButton(race);

    if (!Util::isTutorialDone(3)) {
        TutorialSlide::show(picture, Util::tutorialKey(3), kZWindow, kTagWindow);
        // The menu is absent when race 1's button could not be made, and then no pointer is shown.
        // Otherwise it holds exactly one child, so front() is that button.
        if (Node* menu = picture->getChildByTag(kTagRaceMenu1)) {
            Sprite* arrow = PopupParts::frameSprite("arrow_up.png");
            const Rect button = menu->getChildren().front()->getBoundingBox();
            // The button's box is in menu coordinates and the arrow belongs to the picture, so the
            // point goes through world space. Using the lower edge's middle leaves the unrotated
            // arrow pointing up at the button.
            arrow->setPosition(menu->convertToWorldSpace(Vec2(button.getMidX(), button.getMinY())));
            arrow->setPosition(picture->convertToNodeSpace(arrow->getPosition()));
            picture->addChild(arrow, 20, kTagPointer);
            PopupParts::blinkLater(arrow);
        }
    }

    // Until tutorial 7 is done this view offers no way back through a return button.
    if (Util::isTutorialDone(7))
        addReturnButton(bar->getPositionY(), [this] { GameExit::leave(this, false, Screens::Kind::Casino); });
}

Node* SumoScene::addReturnButton(float y, std::function<void()> act) {
    Node* picture = background();
    MenuItemSprite* button = HouseTap::mainButton(
        "button_return.png", this,
        [this, act = std::move(act)] {
            // Views change without leaving the screen, so the button's cover must be taken off by
            // hand before the action runs; left in place it would lie over the next view.
            removeChildByTag(kTagCover);
            act();
        },
        HouseTap::kCoverZ, kTagCover);
    if (!button) return nullptr;
    Menu* menu = Menu::create(button);
    menu->setPosition(Vec2(10 + button->getContentSize().width / 2, y));
    picture->addChild(menu, 40, kTagReturnMenu);
    return menu;
}

MenuItemSprite* SumoScene::addRaceButton(int race) {
    Node* picture = background();
    const Size ps = picture->getContentSize();
    const int level = LevelGate::floorLevel(race);
    // Worked out once while building and captured by the callback, so the lock picture and the tap
    // always agree. A level gained later counts only after the view is rebuilt.
    const bool open = LevelGate::isOpen(level);
    MenuItemSprite* button = HouseTap::mainButton(
        Util::formatText("sumou_select%d.png", {race}), this,
        [this, race, open] {
            removeChildByTag(kTagCover);
            if (race == 1) viewMode = 0;
            // A closed race leaves raceNo untouched; only an open one is recorded, and that
            // happens before showSelectView runs.
            if (!open) {
                showDoNotEnterAndClose(race);
                return;
            }
            raceNo = race;
            showSelectView();
        },
        HouseTap::kCoverZ, kTagCover);
    if (!button) return nullptr;
    if (!open) LevelGate::lock(button, kTagLock);

    const Size bs = button->getContentSize();
    // The screen's right edge in picture coordinates, so race 2 keeps its 10-point margin to the
    // screen whatever the picture's width.
    const float visibleRight = picture->convertToNodeSpace(Vec2(visibleRect().getMaxX(), 0)).x;
    Vec2 at;
    // Races 1 and 3 share the left column, 10 points above and below the middle. With a picture
    // 480 high and buttons 100 high their centres are at 300 and 180, leaving a gap of 20 between
    // them.
    if (race == 1) at = Vec2(10 + bs.width / 2, ps.height / 2 + 10 + bs.height / 2);
    if (race == 2) at = Vec2(visibleRight - 10 - bs.width / 2, ps.height / 2);
    if (race == 3) at = Vec2(10 + bs.width / 2, ps.height / 2 - 10 - bs.height / 2);
    Menu* menu = Menu::create(button);
    // With the menu at the origin, the button's position is directly a picture coordinate.
    menu->setPosition(Vec2::ZERO);
    button->setPosition(at);
    // Races 1 to 3 get tags 16 to 18, matching kTagRaceMenu1 to kTagRaceMenu3.
    picture->addChild(menu, 10, kTagRaceMenu1 + race - 1);
    return button;
}

void SumoScene::showDoNotEnterAndClose(int race) {
    Node* picture = background();
    if (!picture) return;
    LevelGate::Spec spec;
    spec.host = picture;
    spec.z = kZPopup;
    spec.tag = kTagPopup;
    spec.panelTag = kTagPanel;
    spec.widthFactor = 1.5f;
    spec.format = text(20);
    // The same floor level that locked the button, so the notice names the level the gate really
    // tests.
    spec.level = LevelGate::floorLevel(race);
    LevelGate::showClosed(spec);
}
