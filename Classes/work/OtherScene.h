#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/app/Create.h"
#include "shell/GameScreen.h"

namespace engine {
class EditBox;
class Label;
class MenuItemSprite;
class Node;
class Scene;
}  // namespace engine
class Popup;
struct ServerReply;

// The options screen, pushed by the status menu: the settings popup (name change with the game
// server, one switch for music and effects together, the user ID), the contact popup (mail or
// the support page) and the credit and privacy pages. It holds scene id 15 while it is shown and
// writes the id it found back before its back button pops it. No header, no footer.
class OtherScene : public GameScreen {
public:
    enum Tag {
        kTagBackground = 1,
        kTagHolder,
        // On the panel holder.
        kTagShade,
        kTagTitleBar,
        kTagMenu,
        kTagSettingsRow,  // in the menu
        kTagContactRow,
        kTagCreditRow,
        kTagPrivacyRow,
        kTagBackMenu,
        kTagBackButton,  // in the back menu
        kTagCover,       // the back button's blocker
        kTagContactPopup,
        kTagSettingsPopup,
        // On a popup's panel.
        kTagPanel,
        kTagPopupMenu,
        kTagMailRow,  // in the contact popup's menu
        kTagSupportRow,
        kTagCloseButton,
        kTagTitle,
        kTagAddress,
        kTagNameBox,
        kTagNote,
        kTagMessage,
        kTagOkMenu,
        kTagOkButton,
        kTagUserId,
        kTagSoundCaption,
        kTagSoundMenu,
        kTagSoundSwitch,
        kTagCloseMenu,
    };

    static engine::Scene* createScene();
    static OtherScene* create();
    bool init() override;
    void cleanup() override;

    // One row image: "baitobar.png" with the text centred on it.
    engine::Node* createMenuItem(std::string text);
    void showSettingLayer();
    void checkInput();
    void registUser(std::string name);

    int getSavedSceneId() const { return toInt(savedSceneId()); }
    engine::Node* holder() const;

protected:
    OtherScene() = default;
    template <class U> friend U* engine::createNode();

private:
    engine::MenuItemSprite* row(const std::string& label, int tag, std::function<void()> onTap, bool withSound);
    void showContact();
    void toggleSound(engine::MenuItemSprite* button);
    engine::Label* messageLine() const;
    void onNameReply(const ServerReply& reply, const std::string& name);
};
