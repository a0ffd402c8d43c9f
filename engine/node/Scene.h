#pragma once
#include "engine/node/Node.h"

namespace engine {

// The root of a screen: the window's size, its corner at the origin.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace engine
