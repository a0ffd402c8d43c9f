/*
 * Computes where a family figure stands from a constant table. The lookup picks the row for the
 * level and figure, or the figure's default row, and each axis of that row is then worked out from
 * the background's and the figure's size. No state is kept, so equal arguments give equal places.
 */
#include "home/FamilyLayout.h"

using namespace engine;

namespace FamilyLayout {
namespace {

// One coordinate: background * ofBackground + sign * (figure / divisor) + offset, where the figure
// length is its width (x, or y with byWidth) or its height. A divisor of 0 leaves the figure out.
struct Axis {
    float ofBackground;
    float sign;
    float divisor;
    float offset;
    bool byWidth = false;
};

// Row of the table below. Its values are given by position, so the order of these fields and of
// those in Axis must match the rows.
struct Row {
    int level;  // 0: the default row
    Figure figure;
    Axis x, y;
    int z;
};

constexpr float kHalf = 0.5f;

// Each figure needs a row with level 0, since rowOf relies on it. Level 5 has no rows of its own
// and uses the defaults.
const Row kRows[] = {
    // Father.
    {1, Figure::Father, {0, 1, 2, 5}, {kHalf, -1, 2.7f, 0}, 7},
    {2, Figure::Father, {0, 1, 2, 5}, {kHalf, -1, 3, 0}, 7},
    {3, Figure::Father, {0, 1, 2, 10}, {kHalf, -1, 8, 0}, 7},
    {4, Figure::Father, {kHalf, -1, 4, 0}, {kHalf, -1, 3, 0}, 7},
    {6, Figure::Father, {1, -1, 2, -4}, {kHalf, -1, 4, 0}, 7},
    {7, Figure::Father, {0, 1, 2, 0}, {kHalf, -1, 2, 0}, 7},
    {8, Figure::Father, {0, 1, 2, 10}, {kHalf, -1, 8, 0}, 7},
    {9, Figure::Father, {kHalf, 0, 0, 0}, {kHalf, 1, 14, 0, true}, 7},  // a fourteenth of the width
    {10, Figure::Father, {kHalf, 0, 0, 0}, {kHalf, 1, 3, 0}, 5},
    {0, Figure::Father, {kHalf, 0, 0, 0}, {kHalf, -1, 3, 0}, 7},
    // Wife.
    {1, Figure::Wife, {kHalf, 1, 2, 0}, {kHalf, 1, 8, 0}, 6},
    {2, Figure::Wife, {1, -1, 2, -10}, {kHalf, 1, 6, 0}, 6},
    {3, Figure::Wife, {1, -1, 2, -5}, {kHalf, 1, 5, 0}, 6},
    {4, Figure::Wife, {1, -1, 2, -5}, {kHalf, 1, 10, 0}, 6},
    {6, Figure::Wife, {kHalf, 1, 4, 0}, {kHalf, 1, 5, 0}, 6},
    {7, Figure::Wife, {1, -1, 1.2f, 0}, {kHalf, 1, 2.5f, 0}, 6},
    {8, Figure::Wife, {kHalf, 1, 3, 0}, {kHalf, 1, 6, 0}, 6},
    {9, Figure::Wife, {1, -1, 2, 0}, {kHalf, 1, 2.5f, 0}, 6},
    {10, Figure::Wife, {1, -1, 2, 0}, {kHalf, -1, 4, 0}, 6},
    {0, Figure::Wife, {1, -1, 2, -20}, {kHalf, 1, 5, 0}, 6},
    // Child.
    {1, Figure::Child, {kHalf, 0, 0, 0}, {kHalf, 0, 0, 0}, 5},
    {2, Figure::Child, {kHalf, 1, 3, 0}, {kHalf, 1, 4, 0}, 5},
    {3, Figure::Child, {kHalf, -1, 4, 0}, {kHalf, 1, 2, 0}, 4},
    {4, Figure::Child, {kHalf, 0, 0, 0}, {kHalf, 1, 2, 0}, 5},
    {6, Figure::Child, {0, 1, 2, 10}, {kHalf, -1, 1, 0}, 5},
    {7, Figure::Child, {kHalf, -1, 1, 0}, {kHalf, 1, 2.5f, 0}, 5},
    {8, Figure::Child, {1, -1, 2, -5}, {kHalf, -1, 4, 0}, 7},
    {9, Figure::Child, {0, 1, 1.5f, 0}, {kHalf, -1, 1, 0}, 5},
    {10, Figure::Child, {0, 1, 1.5f, 0}, {kHalf, -1, 1.5f, 0}, 5},
    {0, Figure::Child, {0, 1, 2, 10}, {kHalf, -1, 4, 0}, 5},
};

float coordinate(const Axis& a, float background, float figureLength) {
    // The divisor is tested first, so rows with 0 avoid a division by zero and depend on the
    // background and offset alone.
    const float figure = a.divisor != 0 ? figureLength / a.divisor : 0.0f;
    return background * a.ofBackground + a.sign * figure + a.offset;
}

// An exact level wins wherever it stands; the search goes on past a default row, so the order of
// rows does not matter.
const Row& rowOf(int level, Figure figure) {
    const Row* fallback = nullptr;
    for (const Row& r : kRows) {
        if (r.figure != figure) continue;
        if (r.level == level) return r;
        if (r.level == 0) fallback = &r;
    }
    return *fallback;
}

}  // namespace

// For example, the level 2 father of 100 by 108 on a background of 320 by 480 gets x = 50 + 5 = 55
// and y = 240 - 36 = 204, with z 7.
Place place(int level, Figure figure, const Size& figureSize, const Size& backgroundSize) {
    const Row& r = rowOf(level, figure);
    const float x = coordinate(r.x, backgroundSize.width, figureSize.width);
    const float y = coordinate(r.y, backgroundSize.height, r.y.byWidth ? figureSize.width : figureSize.height);
    // The casts cut fractions off toward zero rather than rounding.
    return {Vec2(static_cast<int>(x), static_cast<int>(y)), r.z};
}

}  // namespace FamilyLayout
