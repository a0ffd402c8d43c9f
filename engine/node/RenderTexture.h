#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/node/Sprite.h"

namespace engine {

// A node that owns a software RGBA buffer of its size (points times the content scale factor,
// whole pixels) and shows it through its sprite. Nodes are drawn into it with drawNode() between
// begin() and end(): a node is placed by its own transform (its parent is ignored) and its
// children follow in drawing order. What a node puts down:
//   - a sprite or colour layer: its rectangle, in its displayed colour and opacity (pictures have
//     no pixels on the host, so they draw as a flat rectangle of their colour too), combined with
//     what is there by the sprite's blend function;
//   - another render texture: its buffer, through its sprite's blend function;
//   - other nodes (labels, menus, plain nodes): nothing of their own.
// The colour mask limits which channels a draw or a clear writes.
class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;
    bool initWithSize(int width, int height);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    bool isDrawing() const { return drawing_; }
    // Fills the buffer (only the channels of the colour mask).
    void clear(float r, float g, float b, float a);
    void drawNode(Node* node);
    void setColorMask(bool r, bool g, bool b, bool a);
    void resetColorMask() { setColorMask(true, true, true, true); }

    // The sprite that shows the buffer (a child of this node, centred on it).
    Sprite* getSprite() const { return sprite_; }

    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    // Pixel (x, y), y counted from the bottom row; transparent black outside the buffer.
    Color4B getPixel(int x, int y) const;
    // RGBA bytes, bottom row first.
    const std::vector<uint8_t>& getData() const { return pixels_; }

    // Writes a PNG (a relative name goes to the writable directory), complete before it returns,
    // and drops the texture cache's entry for that path. The callback, if any, runs before the
    // return with the full path. False when the file cannot be written.
    bool saveToFile(const std::string& filename, bool isRGBA = true,
                    std::function<void(RenderTexture*, const std::string&)> callback = nullptr);

    std::string getDescription() const override { return "RenderTexture"; }

private:
    RenderTexture() = default;
    void drawTree(Node* node, const AffineTransform& parent);
    void fill(const AffineTransform& toPoints, const Size& size, const Color4B& color, const BlendFunc& blend,
              const RenderTexture* source);
    void blendPixel(uint8_t* dst, float r, float g, float b, float a, const BlendFunc& blend) const;

    int pixelsWide_ = 0, pixelsHigh_ = 0;
    float scale_ = 1;
    std::vector<uint8_t> pixels_;
    bool mask_[4] = {true, true, true, true};
    bool drawing_ = false;
    Sprite* sprite_ = nullptr;  // child
};

}  // namespace engine
