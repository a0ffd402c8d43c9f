/*
 * Computes one rectangle per character from a fixed metrics model and makes sprites for single
 * characters on request. The setters here store their value and run relayout, which rebuilds the
 * rectangles from the text, sets the content size and moves letter sprites made earlier. The
 * factories write alignment and size limits directly before setString, so its layout sees them
 * together. A new text drops the letter sprites, while other changes keep them.
 */
#include "engine/node/Label.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/node/Sprite.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {
// Judges by the lead byte alone and does not check the bytes after it: a lead of 0xC3 is below
// 0xE0, so the character takes two.
size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}
}  // namespace

Label::~Label() { dropLetters(); }

Label* Label::create() {
    auto* l = new Label();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->anchorPoint_ = Vec2(0.5f, 0.5f);
    l->autorelease();
    return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    Label* l = create();
    if (!l || !l->setTTFConfig(TTFConfig(fontFile, fontSize))) return nullptr;
    l->hAlign_ = h;
    l->vAlign_ = v;
    l->dimensions_ = dimensions;
    l->setString(text);
    return l;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment h, int maxLineWidth) {
    Label* l = create();
    if (!l || !l->setTTFConfig(config)) return nullptr;
    l->hAlign_ = h;
    l->maxLineWidth_ = static_cast<float>(maxLineWidth);
    l->setString(text);
    return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    Label* l = create();
    if (!l) return nullptr;
    l->type_ = LabelType::SYSTEM_FONT;
    l->systemFont_ = font;
    l->systemFontSize_ = fontSize;
    l->hAlign_ = h;
    l->vAlign_ = v;
    l->dimensions_ = dimensions;
    l->setString(text);
    return l;
}

// The font is looked up before anything is stored, so a missing file leaves the label as it was.
// An outline size of 0 keeps the present outline.
bool Label::setTTFConfig(const TTFConfig& config) {
    if (FileUtils::getInstance()->fullPathForFilename(config.fontFilePath).empty()) {
        log("font not found => %s", config.fontFilePath.c_str());
        return false;
    }
    ttf_ = config;
    type_ = LabelType::TTF;
    if (config.outlineSize > 0) outlineSize_ = config.outlineSize;
    relayout();
    return true;
}

void Label::setSystemFontSize(float s) {
    systemFontSize_ = s;
    relayout();
}

float Label::getRenderingFontSize() const { return type_ == LabelType::TTF ? ttf_.fontSize : systemFontSize_; }

void Label::setString(const std::string& text) {
    ++stringWrites_;
    // Setting the same text again keeps the letter sprites, along with whatever callers changed on
    // them.
    if (text == text_ && !glyphs_.empty()) return;
    text_ = text;
    dropLetters();
    relayout();
}

int Label::getStringLength() const { return static_cast<int>(glyphs_.size()); }

void Label::enableOutline(const Color4B& color, int size) {
    outlineColor_ = color;
    outlineSize_ = size > 0 ? size : 1;
    relayout();
}

void Label::setDimensions(float w, float h) {
    dimensions_ = Size(w, h);
    relayout();
}

void Label::setMaxLineWidth(float w) {
    maxLineWidth_ = w;
    relayout();
}

void Label::dropLetters() {
    for (Sprite* s : letters_)
        if (s) s->release();
    letters_.clear();
}

void Label::relayout() {
    const float size = getRenderingFontSize();
    const float limit = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    struct Placed {
        float x;
        int line;
        float w;
    };
    std::vector<Placed> placed;
    std::vector<float> lineWidths(1, 0.0f);
    int line = 0;
    for (size_t i = 0; i < text_.size();) {
        unsigned char lead = static_cast<unsigned char>(text_[i]);
        // The clamp stops a sequence cut off at the end of the text from reading past it.
        size_t len = std::min(utf8Length(lead), text_.size() - i);
        if (lead == '\n') {
            // A line break gets a zero-width entry, so glyph indices stay equal to character
            // indices.
            placed.push_back({lineWidths[line], line, 0});
            ++line;
            lineWidths.push_back(0);
        } else {
            float adv = lead < 0x80 ? size / 2 : size;
            // A character wider than the limit still goes on an empty line, so wrapping leaves no
            // blank lines. The small tolerance absorbs rounding in the summed widths.
            if (limit > 0 && lineWidths[line] > 0 && lineWidths[line] + adv > limit + 1e-4f) {
                ++line;
                lineWidths.push_back(0);
            }
            placed.push_back({lineWidths[line], line, adv});
            lineWidths[line] += adv;
        }
        i += len;
    }
    lines_ = text_.empty() ? 0 : line + 1;
    float widest = 0;
    for (float w : lineWidths) widest = std::max(widest, w);
    float pad = static_cast<float>(outlineSize_ * 2);
    Size content(widest, lines_ * size);
    if (dimensions_.width > 0) content.width = dimensions_.width;
    if (dimensions_.height > 0) content.height = dimensions_.height;
    content = Size(content.width + (text_.empty() ? 0 : pad), content.height + (text_.empty() ? 0 : pad));
    setContentSize(content);

    glyphs_.clear();
    const float textHeight = lines_ * size;
    float top = content.height - outlineSize_;
    if (vAlign_ == TextVAlignment::CENTER) top = (content.height + textHeight) / 2;
    if (vAlign_ == TextVAlignment::BOTTOM) top = textHeight + outlineSize_;
    for (const Placed& p : placed) {
        float lw = lineWidths[p.line];
        float x0 = static_cast<float>(outlineSize_);
        if (hAlign_ == TextHAlignment::CENTER) x0 = (content.width - lw) / 2;
        if (hAlign_ == TextHAlignment::RIGHT) x0 = content.width - outlineSize_ - lw;
        glyphs_.push_back({Rect(x0 + p.x, top - (p.line + 1) * size, p.w, size)});
    }
    for (size_t i = 0; i < letters_.size() && i < glyphs_.size(); ++i) {
        if (!letters_[i]) continue;
        const Rect& r = glyphs_[i].rect;
        letters_[i]->setContentSize(r.size);
        letters_[i]->setPosition(Vec2(r.getMidX(), r.getMidY()));
    }
}

// The sprite is made on first request and placed over its glyph, but not added as a child. The
// label holds one reference until the text changes or the label is destroyed; a caller keeping the
// pointer longer must retain it.
Sprite* Label::getLetter(int index) {
    if (index < 0 || index >= static_cast<int>(glyphs_.size())) return nullptr;
    if (letters_.size() < glyphs_.size()) letters_.resize(glyphs_.size(), nullptr);
    if (!letters_[index]) {
        Sprite* s = Sprite::create();
        const Rect& r = glyphs_[index].rect;
        s->setTextureRect(Rect(0, 0, r.size.width, r.size.height));
        s->setPosition(Vec2(r.getMidX(), r.getMidY()));
        s->retain();
        letters_[index] = s;
    }
    return letters_[index];
}

}  // namespace engine
