#pragma once
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Label;
class Node;
class Sprite;
}

// An amount shown as an icon, the letter "x" and a count (gold wings, tickets, items, prices), in
// the game font. Make the pieces, place the icon's caller-sized spot if it needs one, then add
// them in one of the row's flows.
class CountTag {
public:
    struct Style {
        std::string icon;  // a sheet frame or picture; empty: no icon (or one the caller sets)
        std::string times = "x";
        float timesSize = 16;
        float countSize = 16;
        engine::Color4B timesColor = engine::Color4B::BLACK;
        engine::Color4B countColor = engine::Color4B::BLACK;
        // "x" and the count written as one label (in times; count stays null).
        bool oneLabel = false;
        int iconTag = -1;
        int timesTag = -1;
        int countTag = -1;
    };

    enum class Flow {
        // Labels centred, each one its own width beyond the right edge of the piece before it.
        Trailing,
        // The labels after the first piece left-aligned, `gap` points beyond the piece before.
        Packed,
        // Centres `step` points apart.
        Stepped,
    };

    struct Layout {
        Flow flow = Flow::Packed;
        float iconGap = 4;   // Packed: after the icon (or the edge the row follows); Stepped: the step
        float countGap = 2;  // Packed: after "x"
        bool bottoms = false;  // each label's lower edge on the row's line instead of its middle
        int z = 1;
    };

    engine::Sprite* icon = nullptr;
    engine::Label* times = nullptr;
    engine::Label* count = nullptr;

    // The pieces, not yet added. A missing icon picture is an empty stand-in with a log line.
    static CountTag make(const std::string& count, const Style& style);

    // The icon (or, with none, the first label) centred at `at`, the rest after it.
    void addAt(engine::Node* parent, const engine::Vec2& at, const Layout& layout);
    // The labels after an edge: from.x is the right edge of what stands before them (a picture
    // the caller placed), from.y the row's line. The icon is not added.
    void addAfter(engine::Node* parent, const engine::Vec2& from, const Layout& layout);
    // All pieces centred as one row on `centre`, `gap` points apart.
    void addCentred(engine::Node* parent, const engine::Vec2& centre, float gap, int z = 1);

private:
    void place(engine::Node* parent, engine::Node* piece, int tag, float left, float y, float anchorX,
               const Layout& layout);
};
