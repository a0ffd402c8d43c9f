#pragma once

// A screen with the item bar under its header (the room): the shop, opened over it, asks it to
// show what was bought without naming its class.
class ItemBarHost {
public:
    virtual ~ItemBarHost() = default;
    // Show the items held now.
    virtual void updateItem() = 0;
};
