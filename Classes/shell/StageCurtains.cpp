/*
 * Closes two picture halves over a screen and then hands control to the caller's callback. The
 * cover goes on the host first, so taps are blocked before anything moves. It is not removed here
 * and stays on the host under the given tag.
 */
#include "shell/StageCurtains.h"

#include <utility>

#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/Sprite.h"
#include "shell/ModalLayer.h"

using namespace engine;

namespace StageCurtains {

void close(Node* host, int tag, const Size& visible, std::function<void()> then, Music music) {
    ModalLayer* cover = ModalLayer::create();
    cover->setBackgroundOpacity(0);
    cover->setPosition(Vec2(visible.width / 2, visible.height / 2));
    cover->setTag(tag);
    host->addChild(cover);

    // The episode curtains stop a tune playing under no stored name too; both clear the name,
    // so the next screen's tune plays even when it is the one that was stored.
    if (music == Music::StopOnly && Util::getCurrentBGM().empty()) AudioEngine::getInstance()->stopBackgroundMusic(false);
    // This stops the tune only when the stored name is not empty, which is why the case of an
    // empty name is handled before it.
    Util::setBackgroundMusic("");
    if (Util::isSE()) AudioEngine::getInstance()->playEffect("hyoushigi3.mp3");

    Sprite* left = Sprite::create("maku.png");
    Sprite* right = Sprite::create("maku.png");
    if (!left || !right) {
        engine::log("picture missing => %s", "maku.png");
        left = Sprite::create();
        right = Sprite::create();
    }
    const float cw = left->getContentSize().width;
    const float y = visible.height / 2;
    // With a visible width of 320 and halves 160 wide, the left centre goes from -80 to 80 and the
    // right from 400 to 240, so the edges meet at 160.
    left->setPosition(Vec2(-cw / 2, y));
    cover->addChild(left);
    // Only the left half carries then, so it runs once.
    left->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, Vec2(visible.width / 2 - cw / 2, y)),
                                     DelayTime::create(0.1f), CallFunc::create(std::move(then)), nullptr));
    right->setPosition(Vec2(visible.width + cw / 2, y));
    cover->addChild(right);
    right->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, Vec2(visible.width / 2 + cw / 2, y)),
                                      nullptr));
}

}  // namespace StageCurtains
