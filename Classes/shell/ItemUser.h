#pragma once

// A screen where the item picker hands over the item in use (the game tables and the episode
// events); the picker asks the running screen for it instead of naming its class. A
// screen implements the operations it offers; the others do nothing.
class ItemUser {
public:
    virtual ~ItemUser() = default;
    // The item in use on this screen (0 none).
    virtual int getCurrentUseItem() { return 0; }
    // The picker has set a new item in use ("use_item_no"): show it.
    virtual void updateItemUse() {}
    // The magnet item was chosen.
    virtual void useMagnet() {}
};
