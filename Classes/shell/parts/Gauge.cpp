/*
 * Shows progress as a bar that is a tagged child of a frame sprite. No state is kept between
 * calls: the bar is looked up by its tag each time, so callers need just the frame and the tag.
 * widthFor turns a countdown into a width for setWidth, while setFraction measures the frame
 * itself.
 */
#include "shell/parts/Gauge.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "shell/PopupParts.h"

using namespace engine;

Sprite* Gauge::create(int barTag, const std::string& frame, const Vec2& barAnchor) {
    Sprite* box = PopupParts::partSprite(frame);
    Scale9Sprite* bar = Scale9Sprite::createWithSpriteFrameName("gauge.png");
    if (!bar) {
        engine::log("gauge bar missing => %s", "gauge.png");
        return box;
    }
    const Size fs = box->getContentSize();
    bar->setAnchorPoint(barAnchor);
    // With anchor x 0.5 and a bar 20 wide, x is 3 + 10 = 13 and the left edge is at 3.
    bar->setPosition(Vec2(kInset + barAnchor.x * bar->getContentSize().width, fs.height / 2));
    box->addChild(bar, 1, barTag);
    return box;
}

float Gauge::room(const Node* frame) { return frame ? frame->getContentSize().width - 2 * kInset : 0; }

int Gauge::widthFor(float available, int total, int remaining) {
    if (total <= 0) return 1;
    // 60 seconds in total with 15 remaining is a share of 0.75, so 100 points give 75.
    const double share = static_cast<double>(total - remaining) / total;
    return std::max(1, static_cast<int>(available * share));
}

void Gauge::setWidth(Node* frame, int barTag, float width) {
    Node* bar = frame ? frame->getChildByTag(barTag) : nullptr;
    if (!bar) return;
    const Size old = bar->getContentSize();
    const float ax = bar->getAnchorPoint().x;
    // Worked out before the resize, because it depends on the old width.
    const float left = bar->getPositionX() - ax * old.width;
    bar->setContentSize(Size(width, old.height));
    bar->setPositionX(left + ax * width);
}

void Gauge::setFraction(Node* frame, int barTag, float fraction) {
    setWidth(frame, barTag, std::max(1.0f, room(frame) * fraction));
}
