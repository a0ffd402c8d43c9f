#pragma once
#include <string>

#include "engine/app/Create.h"
#include "engine/node/Layer.h"

namespace engine {
class RenderTexture;
class Sprite;
class EventListenerTouchOneByOne;
}  // namespace engine

// One cell of the scratch card: a mark under a grey cover that the finger erases. The cover is a
// render texture; every frame while the cell is being scratched, a 30 x 30 brush is stamped into
// it with only the alpha channel written, which makes that square transparent.
//
// Usage: create, setBackgroundImage(frame) (builds the cover and starts the stamping), place by
// its centre and add to the card.
class ScratchLayer : public engine::Layer {
public:
    static constexpr int kTagMark = 1;
    static constexpr int kZCover = 5;
    static constexpr float kBrushSize = 30.0f;
    // The stroke box must reach this share of the cell in both directions.
    static constexpr float kFullRate = 1.2f;

    static ScratchLayer* create();
    ~ScratchLayer() override;

    void update(float dt) override;
    bool init() override;

    virtual bool getScratched() const { return scratched_; }
    virtual void setScratched(bool v) { scratched_ = v; }
    virtual bool getAtari() const { return atari_; }
    virtual void setAtari(bool v) { atari_ = v; }
    virtual bool getAllScratched() const { return allScratched_; }
    virtual void setAllScratched(bool v) { allScratched_ = v; }
    virtual int getKind() const { return kind_; }
    virtual void setKind(int v) { kind_ = v; }

    // Shows the mark and paints a whole cover over it; starts the per-frame stamping.
    void setBackgroundImage(const std::string& frameName);
    // Changes the mark only; the cover stays as it is.
    void changeBackgroundImage(const std::string& frameName);
    // The cell stops reacting to touches and stops erasing.
    void setDisableTouch();

    bool isTouchDisabled() const { return touchDisabled_; }
    engine::RenderTexture* getCover() const { return cover_; }
    // The brush's last position and the stroke box (cell coordinates).
    engine::Vec2 getBrushPosition() const;
    engine::Rect getStrokeBox() const;

protected:
    ScratchLayer() = default;
    template <class U> friend U* engine::createNode();

private:
    bool onTouchBegan(const engine::Vec2& worldPoint);
    void onTouchMoved(const engine::Vec2& worldPoint);

    bool scratched_ = false;
    bool atari_ = false;
    bool allScratched_ = false;
    int kind_ = 0;
    float minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
    bool touchDisabled_ = false;

    engine::Sprite* mark_ = nullptr;            // child, tag 1
    engine::RenderTexture* cover_ = nullptr;    // child, z 5
    engine::Sprite* brush_ = nullptr;           // owned (one reference), never on the scene
    engine::EventListenerTouchOneByOne* listener_ = nullptr;
};
