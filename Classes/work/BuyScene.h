#pragma once
#include <string>

#include "engine/app/Create.h"
#include "engine/base/Types.h"
#include "shell/GameScreen.h"
#include "work/InappPurchaseDelegate.h"

namespace engine {
class MenuItemSprite;
class Node;
class Scene;
}  // namespace engine

// The gold-wing purchase screen, pushed by the gold-wing prompt: five store products in a
// column, each tap a purchase request to the Java side. It is the purchase delegate while it
// is on stage and holds scene id 15 (its header, made after the id is written, neither ends the
// week nor runs the daily checks, and has no shop or status button). It leaves by its return
// button or after the one-time offer was bought, once, writing the id it found back.
class BuyScene : public GameScreen, private InappPurchaseDelegate {
public:
    // Past the screen base's header and footer tags.
    enum Tag {
        kTagBackdrop = 10,
        kTagFrame,
        kTagDim,
        kTagTitleBar,
        kTagTitle,
        kTagMenu,
        kTagReturnMenu,
        kTagReturnButton,
        kTagBlocker,
        // Children of a row picture.
        kTagBar,
        kTagIcon,
        kTagMultiply,
        kTagWings,
        kTagPrice,
        kTagMark,
    };
    // The rows' tags in their menu: 1 to 5 from the top.
    static constexpr int kRows = 5;

    static engine::Scene* createScene();
    static BuyScene* create();
    ~BuyScene() override;
    bool init() override;

    // One row picture: the bar, the gold-wing icon, "x" and the count, and the price text on the
    // right; all three texts red when `color` is red.
    engine::Node* createMenuItem(int goldWings, const std::string& priceText, const engine::Color3B& color);

    // The product a row asks for at this moment (row 2 by the offer's key).
    static std::string productIdOfRow(int row);

    void onSuccess(const char* productId) override;
    void onCancel() override {}
    void onPurchaseComplete() override {}

    int getSavedSceneId() const { return toInt(savedSceneId()); }
    engine::MenuItemSprite* getRow(int row) const;

protected:
    BuyScene() = default;
    template <class U> friend U* engine::createNode();

private:
    void buildRows(engine::Node* frame);
    void onRow(int row);
    void onReturn(engine::MenuItemSprite* button);
    // Writes the saved id back and pops, the first time only: a second offer success in the same
    // step, or one while the return button pulses, pops nothing more.
    bool beginLeaving();
    void leave();

    bool leaving_ = false;
};
