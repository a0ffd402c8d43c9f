#pragma once
#include "shell/PlaceholderLayer.h"

// Placeholder of the item shop overlay: holds scene id 9 while it is open under a header of its
// own, and on a tap writes the id it found back and removes itself.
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
