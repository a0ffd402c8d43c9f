#include "engine/base/Log.h"
#include "engine/node/Menu.h"
#include "kabu/KabuScene.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/LevelGate.h"

using namespace engine;

// The floor gate: the level the floor opens at, its rank name in blue.
void KabuScene::showDoNotEnterAndClose(int floor) {
    Node* table = this->table();
    if (!table) return;
    LevelGate::Spec spec;
    spec.host = table;
    spec.z = kZPopup;
    spec.tag = kTagPopup;
    spec.panelTag = kTagPanel;
    spec.widthFactor = 1.5f;
    spec.heightFactor = 1.0f;
    spec.format = text(24);
    spec.level = floor == 3 ? 9 : 6;
    LevelGate::showClosed(spec);
}

// Stand-in until the help pages are built: the help popup offers only its close button.
void KabuScene::showHelp(int page) {
    engine::log("KabuScene::showHelp => %d", page);
    Node* table = this->table();
    auto* popup = table ? dynamic_cast<Popup*>(table->getChildByTag(kTagHelpLayer)) : nullptr;
    if (!popup) return;
    MenuItemSprite* close = PopupParts::tintedButton("close.png", [popup](Ref*) {
        if (popup->isClosing()) return;
        PopupParts::playTapSound();
        popup->close();
    });
    if (!close) return;
    const Size ps = popup->panelSize();
    popup->addItemRow({close}, ps.height, 0)->setPositionX(ps.width);
}

// Stand-in until the face windows change after a deal.
void KabuScene::changeOyajiWipe(int result) { engine::log("KabuScene::changeOyajiWipe => %d", result); }
