#pragma once
#include <string>
#include <vector>

#include "engine/node/Node.h"

namespace engine {

class Sprite;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
    int outlineSize = 0;
    TTFConfig() = default;
    TTFConfig(const std::string& path, float size = 12, int outline = 0)
        : fontFilePath(path), fontSize(size), outlineSize(outline) {}
};

// A text label. Text is laid out by a fixed metrics model instead of real glyphs:
//   - a character below U+0080 advances half the font size, any other a whole font size;
//   - a line is one font size high; "\n" starts a new line;
//   - with a width (fixed dimensions or a maximum line width) a line breaks before the
//     character that would cross it;
//   - the content size is the widest line by the number of lines (fixed dimensions replace
//     either side that is not 0); an outline adds twice its size to both sides.
// Letters are addressed by UTF-8 character index, line breaks included.
class Label : public Node {
public:
    enum class LabelType { TTF, SYSTEM_FONT };

    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment h = TextHAlignment::LEFT,
                                TextVAlignment v = TextVAlignment::TOP);
    // Null when the font file is not found.
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment h = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment h = TextHAlignment::LEFT,
                                       TextVAlignment v = TextVAlignment::TOP);
    ~Label() override;

    LabelType getLabelType() const { return type_; }
    bool setTTFConfig(const TTFConfig& config);  // false when the font file is not found
    const TTFConfig& getTTFConfig() const { return ttf_; }
    void setSystemFontName(const std::string& name) { systemFont_ = name; }
    const std::string& getSystemFontName() const { return systemFont_; }
    // A TTF label keeps the engine's default of 12 here.
    void setSystemFontSize(float s);
    float getSystemFontSize() const { return systemFontSize_; }
    // The size the text is laid out with.
    float getRenderingFontSize() const;

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // How many times setString was called (tests count label rewrites).
    unsigned getStringWrites() const { return stringWrites_; }
    int getStringLength() const;  // in characters
    int getStringNumLines() const { return lines_; }

    void setTextColor(const Color4B& c) { textColor_ = c; }
    const Color4B& getTextColor() const { return textColor_; }
    void enableOutline(const Color4B& color, int size = -1);
    void disableEffect() { outlineSize_ = 0; }
    int getOutlineSize() const { return outlineSize_; }
    const Color4B& getOutlineColor() const { return outlineColor_; }

    void setAlignment(TextHAlignment h) { hAlign_ = h; relayout(); }
    void setAlignment(TextHAlignment h, TextVAlignment v) { hAlign_ = h; vAlign_ = v; relayout(); }
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h); }
    void setVerticalAlignment(TextVAlignment v) { vAlign_ = v; relayout(); }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    void setDimensions(float w, float h);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float w) { setDimensions(w, dimensions_.height); }
    void setMaxLineWidth(float w);
    float getMaxLineWidth() const { return maxLineWidth_; }

    // The letter at a character index (its own sprite, for recolouring); null out of range.
    Sprite* getLetter(int index);

    std::string getDescription() const override { return "Label"; }

protected:
    Label() = default;
    void relayout();
    void dropLetters();

    LabelType type_ = LabelType::SYSTEM_FONT;
    TTFConfig ttf_;
    std::string systemFont_;
    float systemFontSize_ = 12;
    std::string text_;
    unsigned stringWrites_ = 0;
    Color4B textColor_ = Color4B::WHITE;
    Color4B outlineColor_ = Color4B::BLACK;
    int outlineSize_ = 0;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Size dimensions_;
    float maxLineWidth_ = 0;
    int lines_ = 0;
    struct Glyph {
        Rect rect;  // in the label's space
    };
    std::vector<Glyph> glyphs_;
    std::vector<Sprite*> letters_;  // retained, made on demand
};

}  // namespace engine
