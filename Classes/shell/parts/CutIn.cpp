/*
 * Plays a picture that zooms or slides in, as a single sequence of actions run on the picture.
 * play places it and builds the timeline in order: delay, start, movement, settling, hold, an
 * optional slide away and the hand-over to the next step. sound is called at three moments and
 * plays only at the one the spec names. length adds up the same durations, so a change to the
 * timeline must be made there too.
 */
#include "shell/parts/CutIn.h"

#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/node/Node.h"
#include "engine/node/Sprite.h"
#include "shell/PopupParts.h"

using namespace engine;

namespace CutIn {

namespace {

void sound(const Spec& spec, SoundAt at) {
    if (spec.sound.empty() || spec.soundAt != at || !Util::isSE()) return;
    AudioEngine::getInstance()->playEffect(spec.sound.c_str());
}

}  // namespace

Sprite* play(Node* parent, const Spec& spec) {
    if (!parent) return nullptr;
    Sprite* picture = PopupParts::partSprite(spec.picture);
    picture->setPosition(spec.at);
    if (!spec.slides) picture->setScale(spec.startScale);
    if (spec.hiddenUntilZoom) picture->setVisible(false);
    parent->addChild(picture, spec.z, spec.tag);
    sound(spec, SoundAt::Start);

    std::vector<FiniteTimeAction*> timeline;
    if (spec.delay > 0) timeline.push_back(DelayTime::create(spec.delay));
    // The callbacks hold their own copy of spec, since the caller's may be gone by the time they
    // run.
    timeline.push_back(CallFunc::create([spec, picture] {
        sound(spec, SoundAt::Zoom);
        picture->setVisible(true);
        if (spec.onZoom) spec.onZoom(picture);
    }));
    if (spec.slides) {
        timeline.push_back(EaseBackInOut::create(MoveTo::create(spec.slide.seconds, spec.slide.to)));
    } else {
        for (const Step& s : spec.steps) timeline.push_back(ScaleTo::create(s.seconds, s.scale));
    }
    timeline.push_back(CallFunc::create([spec] { sound(spec, SoundAt::Settled); }));
    if (spec.hold > 0) timeline.push_back(DelayTime::create(spec.hold));
    if (spec.slides && spec.slide.leaves)
        timeline.push_back(EaseBackInOut::create(MoveTo::create(spec.slide.seconds, spec.slide.leaveTo)));
    // The next step runs after the removal, from a copy: the picture's actions go with it.
    timeline.push_back(CallFunc::create([spec, picture] {
        const std::function<void()> then = spec.then;
        if (spec.removes) picture->removeFromParent();
        if (then) then();
    }));
    picture->runAction(Sequence::create(timeline));
    return picture;
}

float length(const Spec& spec) {
    // The default zoom gives 0.25 + 0.2 + 0.05 = 0.5 s. A slide that leaves takes its seconds
    // twice, in and out: 0.25 + 2 * 0.25 = 0.75 s with the defaults.
    float seconds = spec.delay + spec.hold;
    if (spec.slides) return seconds + spec.slide.seconds * (spec.slide.leaves ? 2 : 1);
    for (const Step& s : spec.steps) seconds += s.seconds;
    return seconds;
}

}  // namespace CutIn
