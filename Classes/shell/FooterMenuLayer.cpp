/*
 * Builds a row of scene buttons from a fixed table and turns a tap into a scene change. init sizes
 * and places the bar, and setMenu must come after it because the menu is centred by that size.
 * setMenu also keeps the scene id that onButton tests later. An accepted tap writes the new scene
 * id, covers the screen, and replaces the scene when the pulse ends.
 */
#include "FooterMenuLayer.h"

#include <cstdio>

#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/ModalLayer.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"

using namespace engine;

namespace {

const Color3B kPressedTint(100, 100, 100);
const Color3B kLitTint(255, 255, 135);

struct FooterButton {
    int picture;          // "button_main%d_%d.png"
    int lockId;           // the tutorial button lock that lets it through
    SceneId firstScene;   // scene ids that light it and make it ignore a tap
    SceneId lastScene;
    SceneId target;       // scene id written before the switch, and the screen opened
    int tag;
};

// Row order is the order on screen, and a row's index is what its callback hands to onButton.
const FooterButton kButtons[] = {
    {1, 3, SceneId::Casino, SceneId::Kabu, SceneId::Casino, FooterMenuLayer::kTagCasinoButton},
    {2, 4, SceneId::Club, SceneId::Club, SceneId::Club, FooterMenuLayer::kTagClubButton},
    {4, 5, SceneId::Work, SceneId::Work, SceneId::Work, FooterMenuLayer::kTagWorkButton},
    {5, 6, SceneId::Room, SceneId::Room, SceneId::Room, FooterMenuLayer::kTagRoomButton},
};

// Both ends count, so a row whose first and last ids are equal is lit by that one id.
bool lights(const FooterButton& b, int sceneId) { return sceneId >= toInt(b.firstScene) && sceneId <= toInt(b.lastScene); }

// Job number 0 means there is no job to finish. Less than one second left counts as done, so 0 and
// negative remainders do too.
bool workFinished() {
    return !Util::isTimeError() && Util::getCurrentWorkNo() != 0 && !Util::isForceWork() &&
           Util::getCurrentWorkRemainSec() < 1;
}

}  // namespace

FooterMenuLayer* FooterMenuLayer::create() { return createNode<FooterMenuLayer>(); }

FooterMenuLayer::~FooterMenuLayer() = default;

bool FooterMenuLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("button_main1_1.png");
    const float height = frame ? frame->getRect().size.height : 0;
    // The position set below is the bar's centre. With a frame 50 high, y is 25 in a window 480
    // high and 85 in one 568 high.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Size(win.width, height));
    // The 320 x 568 layout lifts the bar 60 above the bottom edge.
    setPosition(Vec2(win.width / 2, win.height <= 480 ? height / 2 : height / 2 + 60));
    return true;
}

// Call it once per bar, since it adds a menu without removing an earlier one.
void FooterMenuLayer::setMenu(int sceneId) {
    sceneId_ = sceneId;
    const int variant = HeaderMenuLayer::buttonVariant(Util::getLevel());
    std::vector<MenuItem*> items;
    for (size_t i = 0; i < sizeof kButtons / sizeof kButtons[0]; ++i) {
        const FooterButton& b = kButtons[i];
        char name[40];
        std::snprintf(name, sizeof name, "button_main%d_%d.png", b.picture, variant);
        // The two states need separate sprites because they are tinted differently.
        Sprite* normal = Sprite::createWithSpriteFrameName(name);
        Sprite* pressed = Sprite::createWithSpriteFrameName(name);
        if (!normal || !pressed) {
            log("footer button frame missing => %s", name);
            continue;
        }
        const bool lit = lights(b, sceneId);
        normal->setColor(lit ? kLitTint : Color3B::WHITE);
        pressed->setColor(lit ? kLitTint : kPressedTint);
        // The badge goes on both images so that it stays visible while the button is pressed.
        if (b.tag == kTagWorkButton && !lit && workFinished()) {
            HeaderMenuLayer::addBadge(normal, kTagBadge);
            HeaderMenuLayer::addBadge(pressed, kTagBadge);
        }
        MenuItemSprite* item = MenuItemSprite::create(normal, pressed, nullptr);
        item->setCallback([this, i, item](Ref*) { onButton(static_cast<int>(i), item); });
        item->setTag(b.tag);
        items.push_back(item);
    }
    Menu* menu = Menu::createWithArray(items);
    menu->alignItemsHorizontallyWithPadding(5);
    menu->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    addChild(menu, 1, kTagMenu);
}

ActionInterval* FooterMenuLayer::createScaleAction() { return Repeat::create(Util::buttonScaleAction(), 2); }

bool FooterMenuLayer::isMove() { return Util::getCurrentSceneId() != SceneId::Repayment; }

void FooterMenuLayer::onButton(int index, MenuItemSprite* button) {
    const FooterButton& b = kButtons[index];
    // The lit test uses the id given to setMenu, while isMove reads the stored scene id.
    if (lights(b, sceneId_) || !Util::isOnlyButton(b.lockId) || !isMove()) return;
    PopupParts::playTapSound();
    Util::setCurrentScene(b.target);
    ModalLayer* blocker = ModalLayer::create();
    blocker->setBackgroundOpacity(0);
    // A child's position counts from the bar's corner, so the window position is converted first;
    // otherwise the cover would be shifted by the bar's own offset.
    blocker->setPosition(convertToNodeSpace(blocker->getPosition()));
    addChild(blocker, 999, kTagBlocker);
    Util::clearDataForChangeScene();
    const SceneId target = b.target;
    // The target is captured by value, so this step needs nothing from the bar.
    button->runAction(Sequence::create(createScaleAction(), CallFunc::create([target] {
        if (Scene* scene = Screens::create(target)) Director::getInstance()->replaceScene(scene);
    })));
}
