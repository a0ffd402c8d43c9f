#pragma once
#include "shell/PlaceholderLayer.h"

namespace engine {
class Scene;
}

// Placeholder of the club menu: keeps the scene id 3 that the footer wrote and carries the
// header and the footer.
class KyabaScene : public PlaceholderLayer {
public:
    static constexpr int kTagHeader = 2;
    static constexpr int kTagFooter = 3;

    static engine::Scene* createScene();
    static KyabaScene* create();
    KyabaScene() = default;
    bool init() override;
};
