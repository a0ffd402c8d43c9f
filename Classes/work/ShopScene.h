#pragma once
#include <string>
#include <vector>

#include "engine/app/Create.h"
#include "shell/GameScreen.h"
#include "shell/parts/CountTag.h"

class Popup;

namespace engine {
class MenuItemSprite;
class Node;
}  // namespace engine

// The item shop overlay: the header's shop button adds it over the running screen at z 999.
// It holds scene id 9 while it is open (written before its own header is made, so that header
// neither ends the week nor runs the daily checks), swallows every touch, sells the five shop
// items for 3 gold wings each through a confirmation, and has a shopkeeper who talks in speech
// bubbles. Its close button gives the screen below its id back with the refresh it needs.
class ShopScene : public GameScreen {
public:
    // Past the screen base's header and footer tags.
    enum Tag {
        kTagBackdrop = 10,
        kTagBackground,
        kTagConfirm,
        kTagPrompt,
        // Children of the shop background.
        kTagShopkeeper,
        kTagBubble,
        kTagBubbleText,
        kTagUpperRow,
        kTagLowerRow,
        kTagCloseMenu,
        kTagCloseButton,
        // Children of an item picture and of the confirmation's panel.
        kTagPicture,
        kTagPriceTag,
        kTagFeather,
        kTagMultiply,
        kTagPrice,
        kTagPanel,
        kTagName,
        kTagDetail,
        kTagButtons,
        kTagBuyButton,
        kTagCancelButton,
    };
    static constexpr const char* kBubbleTimerKey = "fukidashiTimer";

    static ShopScene* create();
    bool init() override;

    // Opens the purchase confirmation of an item; nothing opens for an item without a record.
    void askBuy(int itemNo);
    // Opens the gold-wing prompt over the shop (and over an open confirmation).
    void showBuyWing();
    // Shows one line in the shopkeeper's bubble for 5 s, replacing the bubble shown and its
    // pending end; 5 s after it has gone, fukidashiTimer shows a later line.
    void showFukidashi(const std::string& line);
    void fukidashiTimer(float dt);

    int getSavedSceneId() const { return toInt(savedSceneId()); }
    int getItemPrice() const { return itemPrice_; }
    const std::vector<std::string>& getLines() const { return lines_; }
    // An item's button in its row (items 1 to 5); null when there is none.
    engine::MenuItemSprite* getItemButton(int itemNo) const;
    engine::MenuItemSprite* getCloseButton() const;
    // The open confirmation's panel and buttons; null when none is open.
    engine::Node* getConfirmPanel() const;
    engine::MenuItemSprite* getConfirmButton(int tag) const;

protected:
    ShopScene() = default;
    template <class U> friend U* engine::createNode();

private:
    engine::Node* background() const { return getChildByTag(kTagBackground); }
    void buildRows(engine::Node* bg);
    engine::Node* itemImage(int itemNo);
    // The feather, "x" and the price, left to right, for a price tag or the confirmation.
    CountTag priceParts(float amountSize) const;
    void buy(Popup* confirm, int itemNo);
    void onClose();

    int itemPrice_ = 0;
    std::vector<std::string> lines_;
    bool closed_ = false;
};
