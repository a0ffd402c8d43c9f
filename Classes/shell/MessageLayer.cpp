/*
 * Shows queued message lines one at a time in a window that keeps touches to itself. setTutorial
 * finds a step by its key, applies its button lock, queues its lines and shows the first; each
 * accepted touch brings the next, and after the last one leave slides the window out and
 * removeAndNotify removes it and runs the callback. isLocked decides whether a touch counts: it is
 * set at the start, for a short while after each new line and once the queue is empty.
 */
#include "shell/MessageLayer.h"

#include <cstdio>
#include <vector>

#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/ScreenFrame.h"

using namespace engine;

namespace {

// Marks the pending unlock so that showNextMessage can stop it by tag.
constexpr int kTagLockAction = 71;
constexpr int kNoLock = -1;  // the step leaves the button lock as it is

struct TutorialStep {
    int lock;
    std::vector<int> messages;
};

// Every tutorial step, "tutorial1" to "tutorial55" in order: the button lock it sets and the
// numbers of its lines in "messagetext". Lock 3 to 6 leave one footer button (casino, club,
// work, room), 7 matches no button and so stops all of them, 0 frees them.
const std::vector<TutorialStep>& tutorialSteps() {
    // The place in the list is the step's number, so the empty entries 13, 23, 36 and 44 must
    // stay: dropping one would shift every later step to the wrong key.
    static const std::vector<TutorialStep> steps = {
        {3, {1, 2, 3}},                          // 1
        {7, {4, 5}},                             // 2
        {7, {6}},                                // 3
        {7, {7, 8, 9, 10}},                      // 4
        {7, {11, 12, 13}},                       // 5
        {7, {14, 15}},                           // 6
        {7, {16, 17, 18, 19}},                   // 7
        {kNoLock, {20, 21}},                     // 8
        {kNoLock, {22, 23, 24, 25}},             // 9
        {4, {26, 27, 28, 29, 30, 31}},           // 10
        {4, {32, 33}},                           // 11
        {4, {34}},                               // 12
        {kNoLock, {}},                           // 13
        {4, {35, 36, 37, 38}},                   // 14
        {5, {39, 40, 41}},                       // 15
        {kNoLock, {42, 43, 44, 45}},             // 16
        {kNoLock, {46}},                         // 17
        {kNoLock, {47, 48}},                     // 18
        {5, {49}},                               // 19
        {0, {50, 51, 52}},                       // 20
        {0, {53, 54}},                           // 21
        {0, {55, 56, 57}},                       // 22
        {kNoLock, {}},                           // 23
        {0, {58, 59, 60}},                       // 24
        {0, {61, 62}},                           // 25
        {0, {63, 64, 65}},                       // 26
        {0, {66, 67, 68, 69, 70, 71, 72, 73}},   // 27
        {0, {74, 75, 76, 77}},                   // 28
        {0, {78, 79}},                           // 29
        {0, {66, 80, 81, 82}},                   // 30
        {0, {83, 84, 85, 86, 89, 90, 91}},       // 31
        {6, {92}},                               // 32
        {0, {93, 94, 95}},                       // 33
        {6, {96, 97, 98, 99}},                   // 34
        {0, {100, 101, 102, 103}},               // 35
        {kNoLock, {}},                           // 36
        {kNoLock, {133, 134, 135, 136, 137, 138, 139}},  // 37
        {kNoLock, {109, 110, 111}},              // 38
        {kNoLock, {112, 113, 114, 115, 116}},    // 39
        {kNoLock, {118, 119}},                   // 40
        {kNoLock, {120, 121, 122, 123, 124, 125}},       // 41
        {kNoLock, {126, 127, 128, 129, 130, 131, 132}},  // 42
        {kNoLock, {140, 141, 183, 142, 143}},    // 43
        {kNoLock, {}},                           // 44
        {kNoLock, {144, 145, 146}},              // 45
        {kNoLock, {147, 148, 149}},              // 46
        {kNoLock, {150, 151, 152}},              // 47
        {kNoLock, {155, 156, 157, 159}},         // 48
        {kNoLock, {153, 154}},                   // 49
        {kNoLock, {153, 154}},                   // 50
        {kNoLock, {96, 97, 98, 99}},             // 51
        {kNoLock, {160, 161, 162}},              // 52
        {kNoLock, {163, 164, 165, 166}},         // 53
        {kNoLock, {167, 168, 169}},              // 54
        {kNoLock, {180, 181, 182}},              // 55
    };
    return steps;
}

}  // namespace

MessageLayer* MessageLayer::create() { return createNode<MessageLayer>(); }

MessageLayer::~MessageLayer() = default;

bool MessageLayer::init() {
    if (!Layer::init()) return false;
    // Touches do nothing until the first line has been shown and its delay has passed.
    isLocked = true;
    isTutorial = false;
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));

    messageTexts.load("messagetext");

    ScreenFrame::swallowTouches(this, [this] {
        if (!isLocked) showNextMessage();
    });

    Node* panel = buildPanel();
    if (!panel) return false;
    addChild(panel, 0, kTagPanel);

    auto* arrow = Sprite::createWithSpriteFrameName("tap_arrow_down.png");
    if (arrow) {
        arrow->setPosition(Vec2(panel->getContentSize().width / 2, arrow->getContentSize().height));
        panel->addChild(arrow, 3, kTagArrow);
    }
    return true;
}

// Also sizes the window to the panel, which is why half the panel's size centres it. The panel is
// returned without a parent, and the caller adds it at its own z order.
Node* MessageLayer::buildPanel() {
    auto* panel = Sprite::createWithSpriteFrameName("ending_pop.png");
    if (!panel) {
        log("MessageLayer => no panel frame %s", "ending_pop.png");
        return nullptr;
    }
    const Size size = panel->getContentSize();
    setContentSize(size);
    panel->setPosition(Vec2(size.width / 2, size.height / 2));
    return panel;
}

void MessageLayer::update(float) {}

// The target is kept just to be passed to the callback; a second call replaces both.
void MessageLayer::setRemoveCB(Ref* target, std::function<void(Ref*)> callback) {
    removeTarget = target;
    removeCallback = std::move(callback);
}

void MessageLayer::setTutorial(std::string key) {
    const auto& steps = tutorialSteps();
    for (size_t i = 0; i < steps.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "tutorial%zu", i + 1);
        if (key != name) continue;
        const TutorialStep& step = steps[i];
        // A step without a lock of its own leaves the lock of an earlier step in force.
        if (step.lock != kNoLock) Util::setOnlyButton(step.lock);
        for (int no : step.messages) {
            messageQueue.push_back(messageTexts.text(no));
        }
        if (!step.messages.empty()) {
            // This flag is what makes the window leave after its last line; without it,
            // showNextMessage just stays locked on an empty queue.
            isTutorial = true;
            showNextMessage();
            return;
        }
        break;
    }
    // No line to show: an empty window would only keep every touch, so it leaves at the start
    // of the next frame (after its caller has added it and set its callback).
    log("MessageLayer::setTutorial => no lines for %s", key.c_str());
    isLocked = true;
    // A second call before the removal has run must not schedule another one.
    if (removalPending_) return;
    removalPending_ = true;
    // The deferred call uses this window, so it holds a reference in case the parent lets go of it
    // before then.
    retain();
    Director::getInstance()->runLater([this] {
        removeAndNotify();
        release();
    });
}

void MessageLayer::showNextMessage() {
    if (messageQueue.empty()) {
        // Locking first keeps a further touch during the slide from starting a second one.
        isLocked = true;
        if (isTutorial) leave();
        return;
    }
    const std::string text = messageQueue.front();
    messageQueue.pop_front();

    Node* panel = getChildByTag(kTagPanel);
    if (!panel) {
        // A panel rebuilt here has no arrow, since init alone adds one; hence the null checks on
        // the arrow below.
        panel = buildPanel();
        if (!panel) return;
        addChild(panel, 1, kTagPanel);
    }
    const Size panelSize = panel->getContentSize();

    // The face follows the life level at the moment the line is shown.
    panel->removeChildByTag(kTagFace);
    char faceName[32];
    std::snprintf(faceName, sizeof faceName, "level%d_oyaji.png", Util::getLevel());
    if (auto* face = Sprite::createWithSpriteFrameName(faceName)) {
        const Size fs = face->getContentSize();
        face->setScale(0.8f);
        // The x uses the full width and the y the scaled height. A face of 100 by 100 on a panel
        // 500 wide is centred at (450, 42) and drawn 80 wide, leaving 10 free on the right and 2
        // below.
        face->setPosition(Vec2(panelSize.width - fs.width / 2, fs.height * 0.8f / 2 + 2));
        panel->addChild(face, 2, kTagFace);
    }

    panel->removeChildByTag(kTagLabel);
    // The wrap width leaves 10 points on each side, matching the 10 above the first line.
    auto* label = GameLabel::wrapped(text, 16, Color4B::BLACK, TextHAlignment::LEFT,
                                     static_cast<int>(panelSize.width - 20));
    if (label) {
        label->setPosition(Vec2(panelSize.width / 2, panelSize.height - label->getContentSize().height / 2 - 10));
        panel->addChild(label, 4, kTagLabel);
    }

    Node* arrow = panel->getChildByTag(kTagArrow);
    if (arrow) arrow->setVisible(false);
    isLocked = true;
    // An unlock still pending from an earlier line would otherwise free this one too soon.
    stopActionByTag(kTagLockAction);
    // Until the delay is over, quick taps cannot skip the line; the arrow reappears together with
    // the unlock. Panel and arrow are looked up again then, as either may be gone.
    auto* unlock = Sequence::create(DelayTime::create(kLineLockSeconds), CallFunc::create([this] {
        isLocked = false;
        if (Node* p = getChildByTag(kTagPanel))
            if (Node* a = p->getChildByTag(kTagArrow)) a->setVisible(true);
    }));
    unlock->setTag(kTagLockAction);
    runAction(unlock);
}

void MessageLayer::leave() {
    // The centre goes one window height above the screen's top edge: with a screen 960 high and a
    // window 200 high it stops at 1160, so the lower edge at 1060 is out of view.
    const float top = Director::getInstance()->getWinSize().height + getContentSize().height;
    runAction(Sequence::create(EaseBackInOut::create(MoveTo::create(0.5f, Vec2(getPositionX(), top))),
                               CallFunc::create([this] { removeAndNotify(); })));
}

void MessageLayer::removeAndNotify() {
    // The callback runs once, after the window has left its parent; removal may free the window.
    auto callback = std::move(removeCallback);
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly; a second
    // pass then finds no callback to run.
    removeCallback = nullptr;
    Ref* target = removeTarget;
    // This reference keeps the window alive through its removal and the callback, until the
    // release at the end.
    retain();
    removeFromParentAndCleanup(true);
    if (callback) callback(target);
    release();
}
