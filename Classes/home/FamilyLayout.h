#pragma once
#include "engine/base/Types.h"

// Where the family stands in the room of a life level: one row per (level, figure) giving the
// position on the level background and the z order. Levels without a row of their own use the
// default row.
namespace FamilyLayout {

enum class Figure { Father, Wife, Child };

struct Place {
    engine::Vec2 position;  // whole points
    int z = 0;
};

// The place of a figure of the given size on a background of the given size.
Place place(int level, Figure figure, const engine::Size& figureSize, const engine::Size& backgroundSize);

}  // namespace FamilyLayout
