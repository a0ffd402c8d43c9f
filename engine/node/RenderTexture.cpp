/*
 * Draws node trees on the CPU into an RGBA byte buffer and saves that buffer as a PNG. drawNode
 * starts drawTree, which walks the tree in drawing order and calls fill for each node that has a
 * surface; fill finds the covered pixels and blendPixel mixes the colour in under the channel
 * mask. The buffer holds four bytes per pixel, bottom row first, and measures the size in points
 * times scale_. Node coordinates stay in points until fill converts them.
 */
#include "engine/node/RenderTexture.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Layer.h"
#include "engine/node/Texture.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {
// Clamps first, as additive blends can exceed 1; 0.5 becomes 127.5 and rounds to 128.
uint8_t toByte(float v) {
    if (v <= 0) return 0;
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

float factor(unsigned f, float sa, float da) {
    switch (f) {
    case BlendFunc::ZERO: return 0;
    case BlendFunc::ONE: return 1;
    case BlendFunc::SRC_ALPHA: return sa;
    case BlendFunc::ONE_MINUS_SRC_ALPHA: return 1 - sa;
    case BlendFunc::DST_ALPHA: return da;
    case BlendFunc::ONE_MINUS_DST_ALPHA: return 1 - da;
    default: return 1;
    }
}

// Called by libpng for each piece of output; the io pointer is the vector that encodePng
// registered.
void pngWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}
// Output goes to memory, so there is nothing to flush.
void pngFlush(png_structp) {}

// Encodes bottom-up RGBA pixels as a PNG (top row first) into *out. Kept apart so that nothing
// local to the function with setjmp changes between setjmp and a libpng error.
bool encodePng(const std::vector<uint8_t>& pixels, int w, int h, bool rgba, std::vector<unsigned char>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const int channels = rgba ? 4 : 3;
    std::vector<unsigned char> row(static_cast<size_t>(w) * channels);
    // A libpng error in any later call jumps back here with a nonzero value. The row buffer is
    // built before this point, so the jump neither skips its construction nor its destruction.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, pngWrite, pngFlush);
    png_set_IHDR(png, info, w, h, 8, rgba ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A capture is written while the game waits for it: the fastest compression, no row filters
    // (flat colours compress well either way).
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    // The buffer starts with the bottom row and a PNG with the top one, so rows are written from
    // the last to the first.
    for (int y = h - 1; y >= 0; --y) {
        // The source always has four bytes per pixel; with three channels the copy below leaves
        // out the alpha without blending it in.
        const uint8_t* src = &pixels[static_cast<size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < channels; ++k) row[static_cast<size_t>(x) * channels + k] = src[x * 4 + k];
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new RenderTexture();
    if (!rt->initWithSize(width, height)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() = default;

bool RenderTexture::initWithSize(int width, int height) {
    if (!Node::init() || width <= 0 || height <= 0) return false;
    scale_ = Director::getInstance()->getContentScaleFactor();
    if (scale_ <= 0) scale_ = 1;
    // 100 points at a scale of 1.5 give 150 pixels; the content size stays in points.
    pixelsWide_ = static_cast<int>(std::lround(width * scale_));
    pixelsHigh_ = static_cast<int>(std::lround(height * scale_));
    pixels_.assign(static_cast<size_t>(pixelsWide_) * pixelsHigh_ * 4, 0);
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Stands for the buffer within the node tree: its transform, colour and visibility decide how
    // drawTree shows this texture inside another one.
    sprite_ = Sprite::create();
    if (!sprite_) return false;
    sprite_->setTextureRect(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    sprite_->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite_->setPosition(Vec2(width / 2.0f, height / 2.0f));
    sprite_->setFlippedY(true);
    addChild(sprite_);
    return true;
}

void RenderTexture::begin() { drawing_ = true; }

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::end() { drawing_ = false; }

void RenderTexture::setColorMask(bool r, bool g, bool b, bool a) {
    mask_[0] = r;
    mask_[1] = g;
    mask_[2] = b;
    mask_[3] = a;
}

// Obeys the colour mask, so masked channels keep their old bytes even through beginWithClear.
void RenderTexture::clear(float r, float g, float b, float a) {
    const uint8_t c[4] = {toByte(r), toByte(g), toByte(b), toByte(a)};
    for (size_t i = 0; i < pixels_.size(); i += 4)
        for (int k = 0; k < 4; ++k)
            if (mask_[k]) pixels_[i + k] = c[k];
}

// Row 0 is the bottom row. Coordinates outside the buffer read as transparent black, so callers
// need no bounds check.
Color4B RenderTexture::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelsWide_ || y >= pixelsHigh_) return Color4B(0, 0, 0, 0);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * pixelsWide_ + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    // Only a warning; the drawing still takes place.
    if (!drawing_) log("RenderTexture: drawing outside begin/end");
    // The identity stands in for the node's parent, so the node's own position is taken as a place
    // in this texture and its ancestors' transforms are left out. Their cascaded colour and
    // opacity still count.
    drawTree(node, AffineTransform::IDENTITY);
}

void RenderTexture::drawTree(Node* node, const AffineTransform& parent) {
    if (!node->isVisible()) return;
    AffineTransform t = parent.concat(node->getNodeToParentTransform());
    auto children = node->getSortedChildren();
    size_t i = 0;
    // Children with a negative z lie behind their parent and are drawn before it; i then marks
    // where the later loop goes on.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) drawTree(children[i], t);

    Color3B c3 = node->getDisplayedColor();
    Color4B color(c3.r, c3.g, c3.b, node->getDisplayedOpacity());
    auto* rt = dynamic_cast<RenderTexture*>(node);
    if (rt) {
        // A texture never draws its own buffer into itself, since it would read pixels while
        // changing them.
        if (rt != this && rt->sprite_ && rt->sprite_->isVisible()) {
            Color3B sc = rt->sprite_->getDisplayedColor();
            fill(t.concat(rt->sprite_->getNodeToParentTransform()), rt->sprite_->getContentSize(),
                 Color4B(sc.r, sc.g, sc.b, rt->sprite_->getDisplayedOpacity()), rt->sprite_->getBlendFunc(), rt);
        }
    } else if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        // A sprite is drawn as a flat rectangle in its displayed colour; its image is not sampled.
        // Nodes of kinds not tested here add no pixels of their own, only their children.
        fill(t, node->getContentSize(), color, sprite->getBlendFunc(), nullptr);
    } else if (dynamic_cast<LayerColor*>(node)) {
        fill(t, node->getContentSize(), color, BlendFunc::ALPHA_NON_PREMULTIPLIED, nullptr);
    }
    for (; i < children.size(); ++i) {
        if (rt && children[i] == rt->sprite_) continue;  // shown above as the buffer itself
        drawTree(children[i], t);
    }
}

void RenderTexture::blendPixel(uint8_t* dst, float r, float g, float b, float a, const BlendFunc& blend) const {
    float d[4] = {dst[0] / 255.0f, dst[1] / 255.0f, dst[2] / 255.0f, dst[3] / 255.0f};
    float s[4] = {r, g, b, a};
    float fs = factor(blend.src, a, d[3]);
    float fd = factor(blend.dst, a, d[3]);
    for (int k = 0; k < 4; ++k)
        if (mask_[k]) dst[k] = toByte(s[k] * fs + d[k] * fd);
}

// Covers every pixel whose centre falls inside the node's rectangle (0, 0, size) as mapped by
// toPoints; source, when given, supplies the colour per pixel instead of the flat colour.
void RenderTexture::fill(const AffineTransform& toPoints, const Size& size, const Color4B& color,
                         const BlendFunc& blend, const RenderTexture* source) {
    if (size.width <= 0 || size.height <= 0) return;
    AffineTransform toPixels = toPoints;
    toPixels.a *= scale_;
    toPixels.b *= scale_;
    toPixels.c *= scale_;
    toPixels.d *= scale_;
    toPixels.tx *= scale_;
    toPixels.ty *= scale_;
    // The bounding box, clipped to the buffer, limits the search. A 10 by 10 rectangle at (5, 5)
    // with scale 2 gives pixels 10 up to but not including 30 on each axis.
    Rect box = toPixels.applyRect(Rect(0, 0, size.width, size.height));
    int x0 = std::max(0, static_cast<int>(std::floor(box.origin.x)));
    int y0 = std::max(0, static_cast<int>(std::floor(box.origin.y)));
    int x1 = std::min(pixelsWide_, static_cast<int>(std::ceil(box.origin.x + box.size.width)));
    int y1 = std::min(pixelsHigh_, static_cast<int>(std::ceil(box.origin.y + box.size.height)));
    if (x0 >= x1 || y0 >= y1) return;
    // Going from pixel centres back to local points leaves no holes in a rotated or enlarged
    // rectangle, as mapping local points forward could.
    AffineTransform back = toPixels.inverse();
    // The lower edges count as inside and the upper ones as outside, so two rectangles sharing an
    // edge do not both paint a pixel centred on it.
    const auto inside = [&size](const Vec2& local) {
        return !(local.x < 0 || local.y < 0 || local.x >= size.width || local.y >= size.height);
    };
    // Calls paint(pixel, local point) for every covered pixel. Without rotation or shear a
    // column's local x and a row's local y do not depend on the other axis (the cross terms are
    // zero), so each is tested once.
    const auto cover = [&](const auto& paint) {
        if (back.b == 0 && back.c == 0) {
            std::vector<char> column(static_cast<size_t>(x1 - x0));
            for (int x = x0; x < x1; ++x) {
                // Any row would do for this test, because local x does not depend on y here.
                const Vec2 local = back.apply(Vec2(x + 0.5f, y0 + 0.5f));
                column[x - x0] = local.x >= 0 && local.x < size.width;
            }
            for (int y = y0; y < y1; ++y) {
                const float ly = back.apply(Vec2(x0 + 0.5f, y + 0.5f)).y;
                if (ly < 0 || ly >= size.height) continue;
                uint8_t* row = &pixels_[static_cast<size_t>(y) * pixelsWide_ * 4];
                for (int x = x0; x < x1; ++x)
                    if (column[x - x0]) paint(row + static_cast<size_t>(x) * 4, back.apply(Vec2(x + 0.5f, y + 0.5f)));
            }
            return;
        }
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Vec2 local = back.apply(Vec2(x + 0.5f, y + 0.5f));
                if (inside(local)) paint(&pixels_[(static_cast<size_t>(y) * pixelsWide_ + x) * 4], local);
            }
        }
    };
    // An opaque flat colour whose blend ignores what lies beneath gives every covered pixel the
    // same bytes: blend once, then copy (most of a capture is such fills).
    const bool dstIgnored = blend.dst == BlendFunc::ZERO || blend.dst == BlendFunc::ONE_MINUS_SRC_ALPHA;
    const bool srcFixed = blend.src != BlendFunc::DST_ALPHA && blend.src != BlendFunc::ONE_MINUS_DST_ALPHA;
    // At full alpha ONE_MINUS_SRC_ALPHA is 0, so both accepted dst factors remove the old pixel,
    // and the src factor must not read its alpha either. That is why blending onto zeros gives the
    // right bytes for every pixel. No premultiplying is needed at alpha 1.
    if (!source && color.a == 255 && dstIgnored && srcFixed) {
        uint8_t same[4] = {0, 0, 0, 0};
        blendPixel(same, color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1.0f, blend);
        cover([&](uint8_t* dst, const Vec2&) {
            // The mask is checked again because same holds zeros, not the pixel's old values, in
            // masked channels.
            for (int k = 0; k < 4; ++k)
                if (mask_[k]) dst[k] = same[k];
        });
        return;
    }
    const float ca = color.a / 255.0f;
    // A "one, one minus source alpha" blend expects colours premultiplied by their alpha.
    const bool premultiply = blend.src == BlendFunc::ONE;
    cover([&](uint8_t* dst, const Vec2& local) {
        float r = color.r / 255.0f, g = color.g / 255.0f, b = color.b / 255.0f, a = ca;
        if (source) {
            // Takes the nearest source pixel without smoothing: local x 25.25 in a width of 100
            // over 200 source pixels is 50.5, so column 50. Both buffers start at the bottom, so y
            // needs no flip.
            int sx = static_cast<int>(local.x / size.width * source->pixelsWide_);
            int sy = static_cast<int>(local.y / size.height * source->pixelsHigh_);
            Color4B p = source->getPixel(sx, sy);
            r *= p.r / 255.0f;
            g *= p.g / 255.0f;
            b *= p.b / 255.0f;
            a *= p.a / 255.0f;
        }
        // Runs after the source's alpha has been multiplied in, so the colour is scaled by the
        // final alpha: white at opacity 128 enters the blend as about 0.5 in all four channels.
        if (premultiply) {
            r *= a;
            g *= a;
            b *= a;
        }
        blendPixel(dst, r, g, b, a, blend);
    });
}

// Relative names are placed under the writable path. The callback runs before this method returns,
// and only after a successful write.
bool RenderTexture::saveToFile(const std::string& filename, bool isRGBA,
                               std::function<void(RenderTexture*, const std::string&)> callback) {
    FileUtils* fu = FileUtils::getInstance();
    std::string path = FileUtils::isAbsolutePath(filename) ? filename : fu->getWritablePath() + filename;
    std::vector<unsigned char> out;
    // Encoding into memory first means a failure here leaves both the file and the texture cache
    // untouched.
    if (!encodePng(pixels_, pixelsWide_, pixelsHigh_, isRGBA, &out)) {
        log("RenderTexture: cannot encode %s", path.c_str());
        return false;
    }
    // A texture cached under this path would show the old picture, so it is dropped before the
    // file is replaced; it stays dropped even if the write fails.
    if (TextureCache* cache = Director::getInstance()->getTextureCache()) cache->removeTextureForKey(path);
    if (!fu->writeDataToFile(out, path)) {
        log("RenderTexture: cannot save %s", path.c_str());
        return false;
    }
    if (callback) callback(this, path);
    return true;
}

}  // namespace engine
