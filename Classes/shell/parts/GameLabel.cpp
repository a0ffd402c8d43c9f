/*
 * Builds text labels in one font and finishes them with colour, wrapping, an outline or a vertical
 * layout. Wrapped, outlined and vertical labels all start from create and so share its fallback to
 * a system font; systemFont does not go through it. markLastBracketed works on a label that
 * already exists and recolours its letters one by one.
 */
#include "shell/parts/GameLabel.h"

#include "data/TextSpan.h"
#include "data/Util.h"
#include "engine/node/Sprite.h"
#include "engine/base/Log.h"

using namespace engine;

namespace GameLabel {

Label* create(const std::string& text, float size, const Color4B& color, TextHAlignment align, float boxWidth) {
    Label* label = Label::createWithTTF(text, kFontFile, size, Size(boxWidth, 0), align);
    if (!label) {
        engine::log("font missing => %s", kFontFile);
        label = Label::createWithSystemFont(text, "", size, Size(boxWidth, 0), align);
    }
    label->setTextColor(color);
    return label;
}

Label* wrapped(const std::string& text, float size, const Color4B& color, TextHAlignment align, float maxLineWidth) {
    Label* label = create(text, size, color, align);
    label->setMaxLineWidth(maxLineWidth);
    return label;
}

Label* outlined(const std::string& text, float size, const Color4B& color, int outlineWidth, const Color4B& outline,
                TextHAlignment align, float boxWidth) {
    Label* label = create(text, size, color, align, boxWidth);
    label->enableOutline(outline, outlineWidth);
    return label;
}

std::string verticalText(const std::string& name) {
    std::string out;
    // The break goes in before each character but the first, so none trails: "AーB" becomes "A",
    // "|" and "B" on three lines.
    for (const std::string& c : Util::getOneChara(name)) {
        if (!out.empty()) out += "\n";
        out += c == "ー" ? "|" : c;
    }
    return out;
}

Label* vertical(const std::string& name, float size, const Color4B& color) {
    return create(verticalText(name), size, color, TextHAlignment::CENTER);
}

Label* systemFont(const std::string& text, const std::string& font, float size, const Color4B& color) {
    Label* label = Label::createWithSystemFont(text, font, size);
    label->setTextColor(color);
    return label;
}

void markLastBracketed(Label* label, const Color3B& color) {
    if (!label) return;
    // The span includes both ends, and an index that has no letter sprite is skipped.
    const TextSpan span = TextSpan::lastBracketed(label->getString());
    for (int i = span.first; i <= span.last; ++i)
        if (Sprite* letter = label->getLetter(i)) letter->setColor(color);
}

}  // namespace GameLabel
