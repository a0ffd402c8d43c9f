#pragma once
#include "shell/PlaceholderLayer.h"

namespace engine {
class Scene;
}

// Placeholder of the part-time work screen: keeps the scene id 8 that the footer wrote and
// carries the header and the footer.
class WorkScene : public PlaceholderLayer {
public:
    static constexpr int kTagHeader = 2;
    static constexpr int kTagFooter = 3;

    static engine::Scene* createScene();
    static WorkScene* create();
    WorkScene() = default;
    bool init() override;
};
