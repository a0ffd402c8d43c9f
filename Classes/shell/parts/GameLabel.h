#pragma once
#include <string>

#include "engine/base/Types.h"
#include "engine/node/Label.h"

// Labels in the game's TTF font. When the font file is missing a label in the system font stands
// in (and one log line names the font), so a screen never loses a text or a tap target; none of
// these returns null.
namespace GameLabel {

// The game font; typewriter labels and other label classes take it from here.
inline constexpr const char* kFontFile = "fonts/RuzeroVarad.ttf";
// The usual outline of a game label: white, 2 wide.
constexpr int kOutlineWidth = 2;

// A label in the font, in one colour, left-aligned with no width unless asked; with a box width
// the lines break at it and align inside it.
engine::Label* create(const std::string& text, float size, const engine::Color4B& color = engine::Color4B::BLACK,
                      engine::TextHAlignment align = engine::TextHAlignment::LEFT, float boxWidth = 0);
// A label whose lines break before they grow wider than maxLineWidth (its width is that of its
// widest line).
engine::Label* wrapped(const std::string& text, float size, const engine::Color4B& color,
                       engine::TextHAlignment align, float maxLineWidth);
// The same with an outline around the letters.
engine::Label* outlined(const std::string& text, float size, const engine::Color4B& color,
                        int outlineWidth = kOutlineWidth, const engine::Color4B& outline = engine::Color4B::WHITE,
                        engine::TextHAlignment align = engine::TextHAlignment::LEFT, float boxWidth = 0);
// A name written downwards, one character per line and centred, as a card shows a name.
engine::Label* vertical(const std::string& name, float size, const engine::Color4B& color = engine::Color4B::BLACK);
// The text a vertical name shows: each character on a line of its own, the long-vowel mark "ー"
// turned into "|" so that it runs downwards too.
std::string verticalText(const std::string& name);
// Colours the letters between the last "[" and the last "]" of the label's text (the brackets
// keep the label's colour); nothing when either is missing or the "]" comes first. Call it after
// the alignment is set: the letters are laid out anew then.
void markLastBracketed(engine::Label* label, const engine::Color3B& color);
// A label in a named system font (menus that use the device's own typeface).
engine::Label* systemFont(const std::string& text, const std::string& font, float size,
                      const engine::Color4B& color = engine::Color4B::BLACK);

}  // namespace GameLabel
