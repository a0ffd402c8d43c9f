#pragma once
#include <map>
#include <string>

#include "data/SceneId.h"
#include "engine/app/Create.h"
#include "engine/node/Layer.h"
#include "shell/TextTable.h"

namespace engine {
class MenuItem;
class Node;
}

// The status menu: the life level on a level bar with its rank name, the repayment streak, and
// buttons that push the item viewer, the story album (once a level-change story was seen), the
// extras (once the final boss is beaten) and the options screen. While it is open the scene id
// is 11; closing restores the id it found and, over the casino menu, shows the casino's ad again.
//
// Usage (the header's status button): hide the casino's ad when the casino menu runs, place the
// menu at the centre of the visible area and add it over the running screen with z order 999.
class SettingLayer : public engine::Layer {
public:
    static constexpr int kTagModal = 2;
    static constexpr int kTagPanel = 3;        // in the modal layer
    static constexpr int kTagErrorPanel = 6;   // in the modal layer, while shown
    static constexpr int kTagLevelBar = 7;     // on the panel
    static constexpr int kTagMarker = 8;       // on the level bar
    static constexpr int kTagBadge = 9;        // on a button's images
    // Buttons, in the panel's button rows.
    static constexpr int kTagItemButton = 11;
    static constexpr int kTagAlbumButton = 12;
    static constexpr int kTagExtrasButton = 13;
    static constexpr int kTagOptionsButton = 14;
    static constexpr int kTagCloseButton = 15;
    static constexpr int kTagErrorOk = 16;     // on the error panel
    // Seconds a tapped button stays disabled.
    static constexpr float kButtonRestSeconds = 0.75f;

    static SettingLayer* create();
    bool init() override;
    void update(float dt) override;

    void showStatusLayer();
    // A small panel with the text in red and an OK button on top of the menu.
    void showErrorPopup(std::string text);

    int getSavedSceneId() const { return toInt(savedSceneId); }
    // The button of a tag above (for the header's and the tests' use), null when absent.
    engine::MenuItem* getButton(int tag) const;

protected:
    SettingLayer() = default;
    template <class U> friend U* engine::createNode();
    ~SettingLayer() override;

private:
    engine::MenuItem* makeButton(const std::string& frame, int tag, bool greyed, bool badge);
    void rest(engine::MenuItem* button);
    void onItemViewer(engine::MenuItem* button);
    void onAlbum(engine::MenuItem* button);
    void onExtras(engine::MenuItem* button);
    void onOptions(engine::MenuItem* button);
    void onClose();

    SceneId savedSceneId = SceneId::None;   // the scene id found at set-up
    TextTable otherTexts;  // "othertext", texts 22 to 25
    bool closing_ = false;
};
