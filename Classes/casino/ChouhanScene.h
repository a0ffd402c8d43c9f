#pragma once
#include "shell/ItemUser.h"
#include "shell/PlaceholderLayer.h"

namespace engine {
class Scene;
}

// Placeholder of the cho-han table: writes scene id 6 at set-up and starts with no item in use. It
// takes the item the picker hands over ("use_item_no") as its item in use; the game itself is
// not built yet.
class ChouhanScene : public PlaceholderLayer, public ItemUser {
public:
    static engine::Scene* createScene();
    static ChouhanScene* create();
    ChouhanScene() = default;
    bool init() override;

    // The item the table is using, 0 when none.
    SceneId itemTable() const override { return SceneId::Chouhan; }
    int getCurrentUseItem() const override { return currentUseItem_; }
    // Called by the item picker after one of the table's items was chosen.
    void updateItemUse() override;

private:
    int currentUseItem_ = 0;
};
