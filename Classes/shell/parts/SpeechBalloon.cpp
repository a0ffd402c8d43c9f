/*
 * Shows a line of talk in a balloon picture on a parent node, one balloon per tag. show clears the
 * old balloon, places the new one and lays the label inside it; endAfter then gives it a limited
 * life. The talk timers run on the host under a key and are independent of any balloon, so
 * removing a balloon does not stop them.
 */
#include "shell/parts/SpeechBalloon.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"

using namespace engine;

namespace {

Sprite* balloonPicture(const SpeechBalloon::Look& look) {
    if (!look.nineSlice) return PopupParts::partSprite(look.picture);
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrameName(look.picture);
    // A sheet frame is preferred to a file; when both fail, an empty sprite keeps the text
    // visible.
    if (!s) s = Scale9Sprite::create(look.picture);
    if (!s) {
        engine::log("picture missing => %s", look.picture.c_str());
        return Sprite::create();
    }
    const Size own = s->getContentSize();
    // Stretching changes the content size and not the scale, so the nine-slice corners keep their
    // shape: 100 x 60 stretched by (1.5, 1) becomes 150 x 60.
    if (look.stretch.width != 1 || look.stretch.height != 1)
        s->setContentSize(Size(own.width * look.stretch.width, own.height * look.stretch.height));
    return s;
}

}  // namespace

Sprite* SpeechBalloon::show(Node* parent, const std::string& line, const Look& look, const Place& at, int z, int tag,
                            int labelTag) {
    if (!parent) return nullptr;
    // This also stops the old balloon's pending endAfter, so its follow-up does not run once it
    // has been replaced.
    remove(parent, tag);
    Sprite* balloon = balloonPicture(look);
    if (look.scale != 1) balloon->setScale(look.scale);
    if (look.flipped) balloon->setFlippedX(true);
    const Size bs = balloon->getContentSize();
    // The place callback gets the size as seen on the parent, while the label below uses the
    // unscaled size, because a child inherits the scale. A 200 x 100 balloon at scale 0.5 passes
    // 100 x 50 here.
    balloon->setPosition(at(Size(bs.width * look.scale, bs.height * look.scale)));
    parent->addChild(balloon, z, tag);

    Label* label = GameLabel::create(line, look.fontSize, look.color, look.align);
    // Wrapping comes before measuring, since the right inset needs the final text width. A
    // negative inset turns either rule off.
    if (look.wrapInset >= 0) label->setMaxLineWidth(bs.width - look.wrapInset);
    const Size ls = label->getContentSize();
    Vec2 centre(bs.width * look.textAnchor.x, bs.height * look.textAnchor.y);
    // In a balloon 200 wide, a label 80 wide with inset 10 is centred at x 150, so its right edge
    // is at 190.
    if (look.rightInset >= 0) centre.x = bs.width - ls.width / 2 - look.rightInset;
    label->setPosition(centre + look.textOffset);
    balloon->addChild(label, 1, labelTag);
    return balloon;
}

Sprite* SpeechBalloon::show(Node* parent, const std::string& line, const Look& look, const Vec2& at, int z, int tag,
                            int labelTag) {
    return show(parent, line, look, [at](const Size&) { return at; }, z, tag, labelTag);
}

void SpeechBalloon::endAfter(Node* balloon, float seconds, std::function<void()> then) {
    if (!balloon) return;
    if (!then) {
        balloon->runAction(Sequence::create(DelayTime::create(seconds), RemoveSelf::create(), nullptr));
        return;
    }
    balloon->runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create([balloon, then] {
                                            // The balloon leaves before then runs, so then can
                                            // show the next line under the same tag.
                                            balloon->removeFromParent();
                                            then();
                                        }),
                                        nullptr));
}

void SpeechBalloon::remove(Node* parent, int tag) {
    if (!parent) return;
    if (Node* old = parent->getChildByTag(tag)) {
        old->stopAllActions();
        old->removeFromParent();
    }
}

// The first tick comes after one full interval, not at once. The tick must not be empty.
void SpeechBalloon::talkEvery(Node* host, const std::string& key, float seconds, std::function<void()> tick) {
    host->schedule([tick](float) { tick(); }, seconds, key);
}

void SpeechBalloon::talkAfter(Node* host, const std::string& key, float seconds, std::function<void()> tick) {
    host->scheduleOnce([tick](float) { tick(); }, seconds, key);
}

// The key alone picks the timer, so this ends a talkEvery or a talkAfter that has not fired yet.
void SpeechBalloon::stopTalk(Node* host, const std::string& key) { host->unschedule(key); }
