#pragma once
#include "shell/PlaceholderLayer.h"

// Placeholder of the item shop overlay: holds scene id 9 while it is open under a header of its
// own; a tap closes it as its close button does: the tap sound, the id it found written back,
// the room's item bar refreshed (or the casino's ad shown again), and the overlay removed.
class ShopScene : public PlaceholderLayer {
public:
    static constexpr int kTagHeader = 2;

    static ShopScene* create();
    ShopScene() = default;
    bool init() override;
    void onReturn() override;

    int getSavedSceneId() const { return savedSceneId_; }

private:
    int savedSceneId_ = 0;
};
