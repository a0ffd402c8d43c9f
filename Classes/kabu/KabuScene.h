#pragma once
#include "shell/ItemUser.h"
#include "shell/PlaceholderLayer.h"

namespace engine {
class Scene;
}

// Placeholder of the kabu table: writes scene id 7 at set-up and starts with no item in use. It
// takes the item the picker hands over ("use_item_no") as its item in use; the game itself is
// not built yet.
class KabuScene : public PlaceholderLayer, public ItemUser {
public:
    static engine::Scene* createScene();
    static KabuScene* create();
    KabuScene() = default;
    bool init() override;

    // The item the table is using, 0 when none.
    SceneId itemTable() const override { return SceneId::Kabu; }
    int getCurrentUseItem() const override { return currentUseItem_; }
    // Called by the item picker after one of the table's items was chosen.
    void updateItemUse() override;

private:
    int currentUseItem_ = 0;
};
