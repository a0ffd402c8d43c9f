#pragma once
#include "data/SceneId.h"

// A screen where the item picker hands over the item in use (the game tables and the episode
// events); the picker asks the running screen for it instead of naming its class. A
// screen implements the operations it offers; the others do nothing.
class ItemUser {
public:
    virtual ~ItemUser() = default;
    // The game table whose items this screen takes (its scene id); None for a screen that only
    // takes the magnet.
    virtual SceneId itemTable() const { return SceneId::None; }
    // The item in use on this screen (0 none).
    virtual int getCurrentUseItem() const { return 0; }
    // The picker has set a new item in use ("use_item_no"): show it.
    virtual void updateItemUse() {}
    // The magnet item was chosen.
    virtual void useMagnet() {}
};
