#pragma once
#include <string>

#include "engine/node/Label.h"

// A label that types its text out one character at a time while the upper left corner of the
// text stays where it was put.
class LabelRPG : public engine::Label {
public:
    // Null when the font file is missing. The label starts empty, aligned left and top; the text
    // and alignment arguments are not applied.
    static LabelRPG* createWithTTF(const engine::TTFConfig& config, const std::string& text,
                                   engine::TextHAlignment alignment, int maxLineWidth);

    void setOriginalPosition(const engine::Vec2& point);
    // Starts typing the text, one character every interval seconds.
    void setStringWithRunText(const std::string& text, float interval);
    bool isMessageRemain() const { return shownLength_ < static_cast<int>(fullText_.size()); }
    void showAllMessage();

protected:
    LabelRPG() = default;

private:
    void tick(float dt);
    void placeFromCorner();

    int shownLength_ = 0;
    std::string fullText_;
    engine::Vec2 originalPosition_;
};
