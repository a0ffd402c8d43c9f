#pragma once
#include <map>
#include <string>

#include "engine/app/Create.h"
#include "engine/base/Types.h"
#include "engine/node/Layer.h"
#include "shell/TextTable.h"

// The prompt shown when the player has too few gold wings: two lines of "goldwingasktext", a
// buy button that pushes the gold-wing purchase screen and a close button. Either button slides
// the panel away and removes the prompt. Modal: it takes every touch while it is shown.
//
// Usage: place at the centre of the visible area and add to the screen's layer; the panel
// slides in by itself.
class GoldWingAskLayer : public engine::Layer {
public:
    static constexpr int kTagPanel = 2;
    static constexpr int kTagMenu = 3;       // on the panel
    static constexpr int kTagBuyButton = 1;  // in the menu
    static constexpr int kTagCloseButton = 2;

    static GoldWingAskLayer* create();
    bool init() override;
    void update(float dt) override;

protected:
    GoldWingAskLayer() = default;
    template <class U> friend U* engine::createNode();
    ~GoldWingAskLayer() override;

private:
    void onBuy();
    void onClose();
    void slideOut();

    engine::Size windowSize;                 // taken at set-up
    TextTable askTexts;     // "goldwingasktext"
    bool leaving_ = false;
};
