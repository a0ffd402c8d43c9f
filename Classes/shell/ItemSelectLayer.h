#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/SceneId.h"
#include "engine/app/Create.h"
#include "engine/node/Layer.h"
#include "shell/TextTable.h"

namespace engine {
class MenuItem;
}

// The item bar of the screens where items can be used: the owned items that belong to the
// screen, and a use popup on a tap. Items 1, 2 and 3 act at once; the cho-han and kabu items
// become the item in use ("use_item_no") and are handed to the running table.
//
// Usage: create, showItem(sceneId, layout), place (anchor at the centre), add to the screen.
class ItemSelectLayer : public engine::Layer {
public:
    enum Layout { kLayoutColumn = 1, kLayoutRow = 2 };
    // The episode event's caller id: it picks the magnet and is never stored as the scene id.
    static constexpr SceneId kEpisodeEventCaller = SceneId::EpisodeEvent;

    static constexpr int kTagBar = 1;      // the menu of icons; each icon's tag is its item number
    static constexpr int kTagPopup = 2;    // the popup (its cover), z order 99
    static constexpr int kTagPanel = 3;    // in the popup
    static constexpr int kTagButtons = 4;  // the popup's menu, on the panel
    static constexpr int kTagUse = 1;      // in the popup's menu
    static constexpr int kTagCancel = 2;
    static constexpr int kTagOk = 3;

    static ItemSelectLayer* create();
    bool init() override;
    void update(float dt) override;

    // The items a scene id lists, in order, owned or not.
    static std::vector<int> itemsForScene(SceneId sceneId);

    // Builds the bar of the owned items of the scene id (it replaces an earlier bar) and sizes
    // the picker to it.
    void showItem(SceneId sceneId, int layout);
    // A game table's item panel: the half-clear "menuuebg.png" bar, 20 points narrower than the
    // host and a quarter up it, under barTag, with the picker of the scene's items in a row on it
    // under pickerTag (both replacing earlier ones). Returns the picker, null without a host.
    struct TableBar {
        int barZ = 0, barTag = -1, pickerZ = 0, pickerTag = -1;
    };
    static ItemSelectLayer* showOnTable(engine::Node* host, SceneId sceneId, const TableBar& bar);
    static void hideFromTable(engine::Node* host, const TableBar& bar);

    // Opens the use popup of the item; nothing without a master record.
    void showPopup(int item);

protected:
    ItemSelectLayer() = default;
    template <class U> friend U* engine::createNode();
    ~ItemSelectLayer() override;

private:
    void useItem(int item, engine::MenuItem* button);
    void afterUse(int item);
    void closePopup(std::function<void()> after);
    // A button of the open popup's menu by its tag.
    engine::MenuItem* popupButton(int tag) const;

    TextTable itemTexts;  // "itemtext"
    SceneId sceneId_ = SceneId::None;       // as passed to showItem
    bool closing_ = false;
};
