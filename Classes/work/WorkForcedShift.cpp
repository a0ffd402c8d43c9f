/*
 * Plays out a forced shift on the job picture: it blackens the picture, adds a start image and a
 * talking balloon, and counts the remaining seconds down in a gauge panel. showForceWork builds
 * all this once and then schedules updateForceWorkTime, which finds the panel again by tag on each
 * tick. Both clear the force-work flag as soon as no second is left, and the end button that then
 * appears only leads to the room, without any pay.
 */
#include "work/WorkScene.h"

#include "data/Util.h"
#include "engine/node/Sprite.h"
#include "shell/parts/Gauge.h"
#include "shell/parts/SpeechBalloon.h"
#include "work/WorkStage.h"

using namespace engine;
using namespace WorkStage;

void WorkScene::showForceWork() {
    Node* picture = jobPicture();
    if (!picture) return;
    const int remaining = Util::getForceWorkTimeRemainSec();
    const Size ps = picture->getContentSize();
    // Only the picture's own image turns black; its children keep their colours.
    picture->setColor(Color3B(0, 0, 0));
    if (Node* title = picture->getChildByTag(kTagTitleBar)) title->setVisible(false);
    // The balloon's line is drawn at random from the texts that start at number 16.
    const std::string line = text(16 + Util::getRand(0, 5));

    Sprite* start = pictureSprite("zolvat_start.png");
    start->setPosition(Vec2(ps.width / 2, ps.height / 2 + 30));
    picture->addChild(start, 2, kTagForceStart);
    SpeechBalloon::Look look;
    look.picture = "zolvat_fukidashi.png";
    look.fontSize = 16;
    const float startTop = start->getPositionY() + start->getContentSize().height / 2;
    SpeechBalloon::show(
        picture, line, look,
        [ps, startTop](const Size& bs) { return Vec2(ps.width - 5 - bs.width / 2, startTop + 10 - bs.height / 2); }, 3,
        kTagBalloon, kTagBalloonLabel);

    Node* panel = buildPanel(text(22), [this]() { goToRoom(); });
    if (!panel) return;
    Node* frame = panel->getChildByTag(kTagGaugeFrame);
    Node* button = panel->getChildByTag(kTagEndMenu) ? panel->getChildByTag(kTagEndMenu)->getChildByTag(kTagEndButton) : nullptr;
    const float fullWidth = frame->getContentSize().width;
    // A shift that ran out before this visit gets its finished look at once and no timer. Clearing
    // the flag lets the next visit go on to a job or an offer.
    if (remaining < 1) {
        setRemainText(text(23));
        setGauge(static_cast<int>(fullWidth));
        frame->setVisible(false);
        if (button) button->setVisible(true);
        Util::setForceWork(false);
        return;
    }
    setRemainText(getRemainString(remaining));
    // The first width spans the whole frame from 4 points in; refreshes use the inner room.
    setGauge(Gauge::widthFor(fullWidth, kForceShiftSeconds, remaining));
    if (Node* gauge = frame->getChildByTag(kTagGauge)) gauge->setPositionX(4);
    // The text counts whole seconds, so two ticks a second keep it close to the clock.
    schedule([this](float dt) { updateForceWorkTime(dt); }, 0.5f, "updateForceWorkTime");
}

void WorkScene::updateForceWorkTime(float) {
    Node* picture = jobPicture();
    Node* panel = picture ? picture->getChildByTag(kTagPanel) : nullptr;
    if (!panel) return;
    Node* frame = panel->getChildByTag(kTagGaugeFrame);
    const int remaining = Util::getForceWorkTimeRemainSec();
    if (remaining < 1) {
        Util::setForceWork(false);
        setRemainText(text(23));
        if (Node* endMenu = panel->getChildByTag(kTagEndMenu)) endMenu->getChildByTag(kTagEndButton)->setVisible(true);
        if (frame) frame->setVisible(false);
        // Without this, each later tick would clear the flag and rewrite the text again.
        unschedule("updateForceWorkTime");
        return;
    }
    setRemainText(getRemainString(remaining));
    setGauge(Gauge::widthFor(gaugeRoom_, kForceShiftSeconds, remaining));
    if (Node* gauge = frame ? frame->getChildByTag(kTagGauge) : nullptr) gauge->setPositionX(3);
}
