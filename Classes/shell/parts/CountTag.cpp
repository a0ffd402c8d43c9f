/*
 * Shows an amount as a row of up to three pieces: an icon, a times label and a count label. make
 * creates them without a parent, and one of the add calls then places them and gives them to the
 * parent, so each CountTag is added once. addAt sets down the first piece, lays out stepped rows
 * itself and leaves the other rows with an icon to addAfter, while addCentred measures the whole
 * row before placing it.
 */
#include "shell/parts/CountTag.h"

#include <vector>

#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"

using namespace engine;

namespace {

// The width as scaled, so addCentred also fits an icon the caller has resized; a missing piece
// counts as 0.
float widthOf(const Node* n) { return n ? n->getContentSize().width * n->getScaleX() : 0; }

}  // namespace

CountTag CountTag::make(const std::string& amount, const Style& style) {
    CountTag tag;
    if (!style.icon.empty()) {
        tag.icon = PopupParts::partSprite(style.icon);
        // The tag is kept on the piece because the add calls read it back with getTag when they
        // hand the piece to the parent.
        if (style.iconTag != -1) tag.icon->setTag(style.iconTag);
    }
    if (style.oneLabel) {
        tag.times = GameLabel::create(style.times + amount, style.timesSize, style.timesColor);
    } else {
        tag.times = GameLabel::create(style.times, style.timesSize, style.timesColor);
        tag.count = GameLabel::create(amount, style.countSize, style.countColor);
        if (style.countTag != -1) tag.count->setTag(style.countTag);
    }
    if (style.timesTag != -1) tag.times->setTag(style.timesTag);
    return tag;
}

void CountTag::place(Node* parent, Node* piece, int tag, float left, float y, float anchorX, const Layout& layout) {
    const Size s = piece->getContentSize();
    piece->setAnchorPoint(Vec2(anchorX, 0.5f));
    // left is the piece's left edge whatever the anchor: for left 100 and width 20, anchor 0 gives
    // x 100 and anchor 0.5 gives x 110.
    piece->setPosition(Vec2(left + anchorX * s.width, layout.bottoms ? y + s.height / 2 : y));
    parent->addChild(piece, layout.z, tag);
}

void CountTag::addAt(Node* parent, const Vec2& at, const Layout& layout) {
    Node* first = icon ? static_cast<Node*>(icon) : times;
    const Size fs = first->getContentSize();
    first->setPosition(at);
    parent->addChild(first, layout.z, first->getTag());
    // With no icon the times label has taken the first place, so only the count is left to add.
    if (first == times) {
        if (!count) return;
        const Vec2 edge(at.x + fs.width / 2, at.y);
        if (layout.flow == Flow::Stepped) {
            count->setPosition(Vec2(at.x + layout.iconGap, at.y));
            parent->addChild(count, layout.z, count->getTag());
        } else if (layout.flow == Flow::Packed) {
            place(parent, count, count->getTag(), edge.x + layout.countGap, at.y, 0, layout);
        } else {
            place(parent, count, count->getTag(), edge.x + count->getContentSize().width / 2, at.y, 0.5f, layout);
        }
        return;
    }
    // Steps run from centre to centre and ignore widths: at.x 100 and iconGap 30 give 100, 130 and
    // 160. The bottoms setting plays no part here.
    if (layout.flow == Flow::Stepped) {
        times->setPosition(Vec2(at.x + layout.iconGap, at.y));
        parent->addChild(times, layout.z, times->getTag());
        if (count) {
            count->setPosition(Vec2(at.x + 2 * layout.iconGap, at.y));
            parent->addChild(count, layout.z, count->getTag());
        }
        return;
    }
    addAfter(parent, Vec2(at.x + fs.width / 2, at.y), layout);
}

void CountTag::addAfter(Node* parent, const Vec2& from, const Layout& layout) {
    const bool packed = layout.flow == Flow::Packed;
    const float anchorX = packed ? 0 : 0.5f;
    float edge = from.x;
    for (Node* piece : {static_cast<Node*>(times), static_cast<Node*>(count)}) {
        if (!piece) continue;
        const float w = piece->getContentSize().width;
        // Trailing: the centre one own width past the edge, so the left edge half a width past it.
        const float gap = packed ? (piece == times ? layout.iconGap : layout.countGap) : w / 2;
        place(parent, piece, piece->getTag(), edge + gap, from.y, anchorX, layout);
        // Moves on to the right edge of the piece just placed. Packed from 100 with gaps 4 and 2,
        // a times label 10 wide covers 104 to 114 and the count starts at 116.
        edge += gap + w;
    }
}

void CountTag::addCentred(Node* parent, const Vec2& centre, float gap, int z) {
    std::vector<Node*> pieces;
    for (Node* n : {static_cast<Node*>(icon), static_cast<Node*>(times), static_cast<Node*>(count)})
        if (n) pieces.push_back(n);
    // One gap fewer than pieces: widths 20, 10 and 16 with gap 4 make 54, so the row starts 27
    // left of the centre.
    float width = gap * static_cast<float>(pieces.size() - 1);
    for (Node* n : pieces) width += widthOf(n);
    float x = centre.x - width / 2;
    for (Node* n : pieces) {
        const float w = widthOf(n);
        n->setPosition(Vec2(x + w / 2, centre.y));
        parent->addChild(n, z, n->getTag());
        x += w + gap;
    }
}
