#pragma once
#include "engine/node/Node.h"

namespace engine {

// A full-window node. Layers ignore their anchor point for positioning unless told otherwise.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

// A layer filled with one colour; its opacity is the colour's alpha.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);

protected:
    LayerColor() = default;
};

}  // namespace engine
