/*
 * Makes a help window above its parent and eases it down to the parent's centre; the delayed form
 * puts the same call behind a wait that the parent itself runs.
 */
#include "shell/parts/TutorialSlide.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "shell/MessageLayer.h"

using namespace engine;

namespace TutorialSlide {

MessageLayer* show(Node* parent, const std::string& key, int z, int tag, float seconds) {
    MessageLayer* window = parent ? MessageLayer::create() : nullptr;
    if (!window) return nullptr;
    const Size ps = parent->getContentSize();
    // A parent 480 high and a window 200 high give a starting centre of 680, so the window's lower
    // edge is at 580, clear of the parent.
    window->setPosition(Vec2(ps.width / 2, ps.height + window->getContentSize().height));
    parent->addChild(window, z, tag);
    window->setTutorial(key);
    window->runAction(EaseBackInOut::create(MoveTo::create(seconds, Vec2(ps.width / 2, ps.height / 2))));
    return window;
}

void showAfter(float delay, Node* parent, const std::string& key, int z, int tag, float seconds) {
    if (!parent) return;
    parent->runAction(Sequence::create(DelayTime::create(delay),
                                       CallFunc::create([parent, key, z, tag, seconds] { show(parent, key, z, tag, seconds); })));
}

}  // namespace TutorialSlide
