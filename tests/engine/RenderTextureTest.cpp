#include <png.h>

#include <algorithm>
#include <cmath>

#include "engine/app/Director.h"
#include "engine/node/Layer.h"
#include "engine/node/RenderTexture.h"
#include "engine/node/Texture.h"
#include "engine/platform/FileUtils.h"
#include "harness/EngineTest.h"

using namespace engine;

namespace {
Sprite* rect(float w, float h, const Color3B& c, const Vec2& pos) {
    Sprite* s = Sprite::create();
    s->setTextureRect(Rect(0, 0, w, h));
    s->setColor(c);
    s->setPosition(pos);
    return s;
}

// The scratch card's cell: an opaque grey cover over a 60 x 40 point cell.
RenderTexture* makeCover() {
    RenderTexture* rt = RenderTexture::create(60, 40);
    rt->beginWithClear(0, 0, 0, 1);
    rt->drawNode(rect(60, 40, Color3B(128, 128, 128), Vec2(30, 20)));
    rt->end();
    return rt;
}

struct Png {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // top row first
    Color4B at(int x, int yFromTop) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(yFromTop) * w + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }
};

bool readPng(const std::string& path, Png* out) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_RGBA;
    out->w = static_cast<int>(img.width);
    out->h = static_cast<int>(img.height);
    out->rgba.resize(PNG_IMAGE_SIZE(img));
    return png_image_finish_read(&img, nullptr, out->rgba.data(), 0, nullptr) != 0;
}

bool same(const Color4B& a, const Color4B& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

class RenderTextureTest : public EngineTest {};

TEST_F(RenderTextureTest, BufferIsTheNodeSizeInPixels) {
    RenderTexture* rt = makeCover();
    EXPECT_EQ(rt->getContentSize().width, 60);
    EXPECT_EQ(rt->getPixelsWide(), 120);  // content scale 2
    EXPECT_EQ(rt->getPixelsHigh(), 80);
    for (int y = 0; y < 80; y += 7)
        for (int x = 0; x < 120; x += 9) ASSERT_TRUE(same(rt->getPixel(x, y), Color4B(128, 128, 128, 255))) << x << "," << y;
    EXPECT_TRUE(same(rt->getPixel(120, 0), Color4B(0, 0, 0, 0)));
}

TEST_F(RenderTextureTest, AlphaOnlyBrushErasesTheCover) {
    RenderTexture* rt = makeCover();
    Sprite* brush = rect(30, 30, Color3B(255, 0, 0), Vec2(15, 20));  // points x 0..30, y 5..35
    brush->setBlendFunc({BlendFunc::ZERO, BlendFunc::ONE_MINUS_SRC_ALPHA});
    rt->begin();
    rt->setColorMask(false, false, false, true);
    rt->drawNode(brush);
    rt->resetColorMask();
    rt->end();
    // Inside the stamp (pixels x 0..59, y 10..69) the cover is transparent, its colour untouched.
    EXPECT_TRUE(same(rt->getPixel(0, 10), Color4B(128, 128, 128, 0)));
    EXPECT_TRUE(same(rt->getPixel(59, 69), Color4B(128, 128, 128, 0)));
    // Just outside it stays opaque.
    EXPECT_TRUE(same(rt->getPixel(60, 40), Color4B(128, 128, 128, 255)));
    EXPECT_TRUE(same(rt->getPixel(30, 9), Color4B(128, 128, 128, 255)));
    EXPECT_TRUE(same(rt->getPixel(30, 70), Color4B(128, 128, 128, 255)));

    // Without the mask the same brush would blacken the colour channels too.
    RenderTexture* plain = makeCover();
    plain->begin();
    plain->drawNode(brush);
    plain->end();
    EXPECT_TRUE(same(plain->getPixel(0, 10), Color4B(0, 0, 0, 0)));
}

TEST_F(RenderTextureTest, BlendFunctionsOpacityAndTransforms) {
    const struct { BlendFunc blend; Color4B expect; } cases[] = {
        // s*a + d*(1-a) on every channel, alpha too (as the GPU blends): 0.5*0.5 + 1*0.5
        {BlendFunc::ALPHA_NON_PREMULTIPLIED, Color4B(128, 0, 127, 191)},
        {BlendFunc::ALPHA_PREMULTIPLIED, Color4B(128, 0, 127, 255)},      // premultiplied by its alpha first
        {BlendFunc::ADDITIVE, Color4B(128, 0, 255, 255)},
        {BlendFunc::DISABLE, Color4B(128, 0, 0, 128)},
    };
    for (const auto& c : cases) {
        RenderTexture* rt = RenderTexture::create(10, 10);
        rt->beginWithClear(0, 0, 1, 1);
        Sprite* s = rect(10, 10, Color3B(255, 0, 0), Vec2(5, 5));
        s->setOpacity(128);
        s->setBlendFunc(c.blend);
        rt->drawNode(s);
        rt->end();
        Color4B p = rt->getPixel(3, 3);
        EXPECT_NEAR(p.r, c.expect.r, 1) << c.blend.src << "/" << c.blend.dst;
        EXPECT_NEAR(p.g, c.expect.g, 1);
        EXPECT_NEAR(p.b, c.expect.b, 1);
        EXPECT_NEAR(p.a, c.expect.a, 1);
    }
    // A rotated bar and a child placed through its parent; hidden nodes draw nothing.
    RenderTexture* rt = RenderTexture::create(50, 50);
    rt->beginWithClear(0, 0, 0, 0);
    Sprite* bar = rect(40, 10, Color3B(0, 255, 0), Vec2(25, 25));
    bar->setRotation(90);
    Node* holder = Node::create();
    holder->setPosition(Vec2(5, 5));
    holder->addChild(rect(4, 4, Color3B(0, 0, 255), Vec2(2, 2)));
    Sprite* hidden = rect(50, 50, Color3B(255, 255, 255), Vec2(25, 25));
    hidden->setVisible(false);
    rt->drawNode(bar);
    rt->drawNode(holder);
    rt->drawNode(hidden);
    rt->end();
    EXPECT_EQ(rt->getPixel(50, 15).g, 255);  // points (25, 7.5): inside the vertical bar
    EXPECT_EQ(rt->getPixel(20, 50).a, 0);    // points (10, 25): the bar is no longer wide
    EXPECT_EQ(rt->getPixel(12, 12).b, 255);  // points (6, 6): the child at (5..9, 5..9)
    EXPECT_EQ(rt->getPixel(30, 30).a, 0);
}

TEST_F(RenderTextureTest, SavedPngIsCompleteAndDropsTheCachedTexture) {
    // A layer capture: white background, a cover with one erased stamp (shows the white).
    Layer* layer = Layer::create();
    layer->setContentSize(Size(80, 60));
    LayerColor* bg = LayerColor::create(Color4B(255, 255, 255, 255), 80, 60);
    layer->addChild(bg);
    RenderTexture* cover = makeCover();
    cover->getSprite()->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    cover->setPosition(Vec2(40, 30));  // centred: occupies points 10..70 x 10..50
    layer->addChild(cover, 1);
    Sprite* brush = rect(30, 30, Color3B(255, 0, 0), Vec2(15, 20));
    brush->setBlendFunc({BlendFunc::ZERO, BlendFunc::ONE_MINUS_SRC_ALPHA});
    cover->begin();
    cover->setColorMask(false, false, false, true);
    cover->drawNode(brush);
    cover->resetColorMask();
    cover->end();

    RenderTexture* shot = RenderTexture::create(80, 60);
    shot->beginWithClear(0, 0, 0, 0);
    shot->drawNode(layer);
    shot->end();

    std::string path = writablePath() + "capture.png";
    // A stale texture of that path is cached (a previous capture).
    ASSERT_TRUE(shot->saveToFile("capture.png"));
    ASSERT_NE(Director::getInstance()->getTextureCache()->addImage(path), nullptr);
    std::string seen;
    ASSERT_TRUE(shot->saveToFile("capture.png", true, [&](RenderTexture*, const std::string& p) { seen = p; }));
    EXPECT_EQ(seen, path);
    EXPECT_EQ(Director::getInstance()->getTextureCache()->getTextureForKey(path), nullptr);

    Png png;
    ASSERT_TRUE(readPng(path, &png));
    EXPECT_EQ(png.w, 160);
    EXPECT_EQ(png.h, 120);
    EXPECT_TRUE(same(png.at(2, 2), Color4B(255, 255, 255, 255)));      // background, top-left
    EXPECT_TRUE(same(png.at(130, 60), Color4B(128, 128, 128, 255)));  // cover, right half
    // Points (15, 20) lie in the erased stamp (cover x 10..40, y 15..45): white shows through.
    EXPECT_TRUE(same(png.at(30, 120 - 40), Color4B(255, 255, 255, 255)));

    // An RGB save, and a save that cannot be written.
    ASSERT_TRUE(shot->saveToFile("capture_rgb.png", false));
    EXPECT_TRUE(readPng(writablePath() + "capture_rgb.png", &png));
    EXPECT_FALSE(shot->saveToFile(writablePath() + "no/such/dir/x.png"));
}

// Coverage is decided by each pixel's centre, for opaque fills and blended ones alike, at
// fractional places and scales: every pixel of the buffer against the rectangle it falls in.
TEST_F(RenderTextureTest, EveryPixelWhoseCentreIsInsideIsCovered) {
    struct Case {
        float w, h, x, y, scale;
        uint8_t opacity;
    };
    const Case cases[] = {{7.3f, 5.1f, 9.26f, 11.7f, 1.3f, 255}, {7.3f, 5.1f, 9.26f, 11.7f, 1.3f, 128},
                          {3.0f, 9.75f, 20.1f, 4.9f, 0.7f, 255}, {12.0f, 2.2f, 0.3f, 24.8f, 2.0f, 60}};
    for (const Case& c : cases) {
        RenderTexture* rt = RenderTexture::create(30, 30);
        rt->beginWithClear(0, 0, 0, 0);
        Sprite* s = rect(c.w, c.h, Color3B(255, 255, 255), Vec2(c.x, c.y));
        s->setScale(c.scale);
        s->setOpacity(c.opacity);
        rt->drawNode(s);
        rt->end();
        const float left = c.x - c.w * c.scale / 2, right = c.x + c.w * c.scale / 2;
        const float bottom = c.y - c.h * c.scale / 2, top = c.y + c.h * c.scale / 2;
        int covered = 0;
        for (int y = 0; y < rt->getPixelsHigh(); ++y) {
            for (int x = 0; x < rt->getPixelsWide(); ++x) {
                const float px = (x + 0.5f) / 2, py = (y + 0.5f) / 2;
                // Centres within a thousandth of a point of an edge may go either way.
                const float margin = std::min({px - left, right - px, py - bottom, top - py});
                if (std::abs(margin) < 1e-3f) continue;
                const bool inside = margin > 0;
                covered += inside;
                ASSERT_EQ(rt->getPixel(x, y).a != 0, inside) << x << "," << y << " opacity " << int(c.opacity);
            }
        }
        EXPECT_GT(covered, 0);
    }
}
