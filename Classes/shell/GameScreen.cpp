/*
 * Keeps a shared pair of flags in step with the layer's life, so a late reply can ask about the
 * screen even after it is gone. Entering sets onStage, the leaving steps clear it, and cleanup or
 * destruction sets removed for good. Leaving also empties the delegate slots this screen filled.
 */
#include "shell/GameScreen.h"

#include "data/AppPlatform.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "shell/FooterMenuLayer.h"
#include "shell/HeaderMenuLayer.h"

using namespace engine;

GameScreen::~GameScreen() {
    // Copies of StageWatch share this state and may outlive the screen, so the flag must be set
    // before the screen goes.
    stage_->removed = true;
    emptySlots();
}

void GameScreen::onEnter() {
    Layer::onEnter();
    stage_->onStage = true;
}

void GameScreen::onExitTransitionDidStart() {
    stage_->onStage = false;
    Layer::onExitTransitionDidStart();
}

void GameScreen::onExit() {
    stage_->onStage = false;
    // This also runs when a pushed scene covers the screen. Re-entering sets onStage again but
    // does not refill the slots.
    emptySlots();
    Layer::onExit();
}

void GameScreen::cleanup() {
    stage_->onStage = false;
    stage_->removed = true;
    Layer::cleanup();
}

void GameScreen::writeSceneId() const {
    if (sceneId_ != SceneId::None) Util::setCurrentScene(sceneId_);
}

// There is room for one saved id, so a second call before restoreSceneId overwrites the first.
void GameScreen::enterSceneId(SceneId id) {
    savedSceneId_ = Util::getCurrentSceneId();
    Util::setCurrentScene(id);
}

void GameScreen::restoreSceneId() { Util::setCurrentScene(savedSceneId_); }

Rect GameScreen::visibleRect() {
    Director* director = Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const Size size = director->getVisibleSize();
    return Rect(origin.x, origin.y, size.width, size.height);
}

HeaderMenuLayer* GameScreen::attachHeader(int z, int tag) {
    HeaderMenuLayer* header = HeaderMenuLayer::create();
    if (!header) return nullptr;
    addChild(header, z, tag);
    return header;
}

FooterMenuLayer* GameScreen::attachFooter(int z, int tag, SceneId menuFor) {
    FooterMenuLayer* footer = FooterMenuLayer::create();
    if (!footer) return nullptr;
    footer->setMenu(menuFor != SceneId::None ? toInt(menuFor) : Util::getCurrentScene());
    addChild(footer, z, tag);
    return footer;
}

void GameScreen::fillPurchaseSlot(InappPurchaseDelegate* delegate) {
    purchaseSlot_ = delegate;
    AppPlatform::setPurchaseDelegate(delegate);
}

void GameScreen::fillShareSlot(ShareDelegate* delegate) {
    shareSlot_ = delegate;
    AppPlatform::setShareDelegate(delegate);
}

void GameScreen::emptySlots() {
    // The comparison spares a delegate that another screen has put in the slot meanwhile.
    if (purchaseSlot_ && AppPlatform::getPurchaseDelegate() == purchaseSlot_) AppPlatform::setPurchaseDelegate(nullptr);
    if (shareSlot_) AppPlatform::releaseShareDelegate(shareSlot_);
    purchaseSlot_ = nullptr;
    shareSlot_ = nullptr;
}

void GameScreen::enableBackKey() {
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [this](KeyCode key, Event*) {
        if (key == KeyCode::KEY_BACK) onBackKey();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}
