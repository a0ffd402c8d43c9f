/*
 * Types a UTF-8 text out by showing an ever longer prefix of it on a repeating timer.
 * setStringWithRunText stores the text and starts the timer, each tick adds one character and
 * places the label anew, and showAllMessage skips to the end. shownLength_ counts bytes, not
 * characters.
 */
#include "LabelRPG.h"

#include <algorithm>

using namespace engine;

namespace {
const char* const kTextTimer = "textTimer";
}

LabelRPG* LabelRPG::createWithTTF(const TTFConfig& config, const std::string&, TextHAlignment, int maxLineWidth) {
    auto* label = new LabelRPG();
    if (!label->init() || !label->setTTFConfig(config)) {
        // Autorelease comes only after success, so a failed label is deleted directly.
        delete label;
        return nullptr;
    }
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setAlignment(TextHAlignment::LEFT, TextVAlignment::TOP);
    label->setMaxLineWidth(static_cast<float>(maxLineWidth));
    label->autorelease();
    return label;
}

void LabelRPG::setOriginalPosition(const Vec2& point) {
    originalPosition_ = point;
    setPosition(point);
}

void LabelRPG::setStringWithRunText(const std::string& text, float interval) {
    if (getLabelType() != LabelType::TTF) return;
    shownLength_ = 0;
    fullText_ = text;
    schedule([this](float dt) { tick(dt); }, interval, REPEAT_FOREVER, 0.0f, kTextTimer);
}

void LabelRPG::tick(float) {
    const int full = static_cast<int>(fullText_.size());
    if (shownLength_ >= full) {
        unschedule(kTextTimer);
        return;
    }
    // The lead byte tells how many bytes the character has, so no prefix ends inside one: "aあ" is
    // shown as 1 byte, then as 1 + 3 = 4.
    const unsigned char lead = static_cast<unsigned char>(fullText_[shownLength_]);
    int len = 1;
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0x80) len = 2;
    shownLength_ += len;
    // The limit matters when the text ends in an incomplete character.
    setString(fullText_.substr(0, static_cast<size_t>(std::min(shownLength_, full))));
    placeFromCorner();
}

// The text's upper left corner goes to (reference x + s / 2, reference y - s / 2) whatever the
// label's anchor: the position is that corner plus the anchor's share of the size.
void LabelRPG::placeFromCorner() {
    const float s = getSystemFontSize();
    const Size& size = getContentSize();
    const Vec2 anchor = getAnchorPoint();
    // With reference (100, 200), s 20, size 60 by 24 and a centre anchor, the position is (140,
    // 178), which puts the corner at (110, 190).
    setPosition(Vec2(originalPosition_.x + s / 2 + anchor.x * size.width,
                     originalPosition_.y - s / 2 - (1 - anchor.y) * size.height));
}

void LabelRPG::showAllMessage() {
    unschedule(kTextTimer);
    setString(fullText_);
    // Any value from the text's size upwards makes isMessageRemain false.
    shownLength_ = static_cast<int>(fullText_.size()) + 10;
}
