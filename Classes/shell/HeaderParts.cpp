/*
 * Builds sprites and buttons from sheet frames, measures frames and nodes, and stretches a modal
 * cover over the visible area. The size helpers answer zero for anything absent, so layout sums
 * need no null check, while the sprite and button helpers can return null. The ad calls reach the
 * running screen only as a NativeAdHost and do nothing on another screen.
 */
#include "shell/HeaderParts.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/ModalLayer.h"
#include "shell/NativeAdHost.h"
#include "shell/PopupParts.h"
#include "shell/RunningScreen.h"
#include "shell/parts/GameLabel.h"

using namespace engine;

namespace HeaderParts {
Sprite* frameSprite(const std::string& frame, const Color3B& tint) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
    if (sprite) sprite->setColor(tint);
    return sprite;
}

// A missing frame is logged here, but the null still goes back to the caller, who must test it
// before use.
MenuItemSprite* frameButton(const std::string& frame, MenuItem::Callback callback) {
    MenuItemSprite* button = PopupParts::tintedButton(frame, std::move(callback));
    if (!button) engine::log("button frame missing => %s", frame.c_str());
    return button;
}

Size frameSize(const std::string& frame) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    return f ? f->getRect().size : Size::ZERO;
}

Size sizeOf(const Node* node) { return node ? node->getContentSize() : Size::ZERO; }

void hideCasinoAd() {
    if (NativeAdHost* host = runningScreen<NativeAdHost>()) host->hideNativeAd_ext();
}

void showCasinoAd() {
    if (NativeAdHost* host = runningScreen<NativeAdHost>()) host->showNativeAd_ext();
}

void placeCover(Node* header, ModalLayer* cover, int opacity, int z, int tag) {
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    cover->setContentSize(visible);
    // The background is laid out in the cover's own coordinates, so half the visible size centres
    // it there.
    cover->getBackgroudSprite()->setTextureRect(Rect(0, 0, visible.width, visible.height));
    cover->getBackgroudSprite()->setPosition(Vec2(visible.width / 2, visible.height / 2));
    // A negative opacity keeps the one the cover already has.
    if (opacity >= 0) cover->setBackgroundOpacity(opacity);
    // The cover lies on the header but must sit on the visible area of the screen.
    const Vec2 centre = director->getVisibleOrigin() + Vec2(visible.width / 2, visible.height / 2);
    cover->setPosition(header->convertToNodeSpace(centre));
    header->addChild(cover, z, tag);
}

}  // namespace HeaderParts
