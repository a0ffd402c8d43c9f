#include <cstdio>

#include "data/Util.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "kabu/KabuScene.h"
#include "shell/PopupParts.h"
#include "shell/parts/BossBoard.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/HelpPages.h"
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
    spec.format = text(24);
    spec.level = LevelGate::floorLevel(floor);
    LevelGate::showClosed(spec);
}

// A page of the help popup, rebuilt inside its one panel.
void KabuScene::showHelp(int page) {
    Node* table = this->table();
    auto* help = table ? dynamic_cast<HelpPages*>(table->getChildByTag(kTagHelpLayer)) : nullptr;
    if (!help) return;
    help->showPage(page);
}

void KabuScene::buildHelpButtonsPage(Node* panel, float top) {
    const float width = panel->getContentSize().width;
    auto picture = [&](const char* frame) {
        Sprite* button = PopupParts::partSprite(frame);
        button->setScale(0.7f);
        const float h = button->getContentSize().height * 0.7f;
        button->setPosition(Vec2(width / 2, top - h / 2));
        panel->addChild(button);
        top -= h;
    };
    auto line = [&](int id) {
        Label* label = GameLabel::wrapped(text(id), 16, Color4B::BLACK, TextHAlignment::CENTER, width - 30);
        top -= 5;
        label->setPosition(Vec2(width / 2, top - label->getContentSize().height / 2));
        panel->addChild(label);
        top -= label->getContentSize().height;
    };
    picture("kabu_button2.png");
    line(33);
    top -= 30;
    picture("kabu_button1.png");
    line(34);
}

// The faces after a deal: on an ordinary visit the player's face shows the result; in the boss
// match the deal's winner shows "_2" and the loser "_3".
void KabuScene::changeOyajiWipe(int result) {
    Node* table = this->table();
    auto* player = table ? dynamic_cast<Sprite*>(table->getChildByTag(kTagPlayerFace)) : nullptr;
    if (!player) return;
    if (!bossMatch()) {
        char face[32];
        std::snprintf(face, sizeof face, "wipe_oyaji%d.png", result);
        Util::replaceSpriteImageFromCache(player, face);
        return;
    }
    auto* boss = dynamic_cast<Sprite*>(table->getChildByTag(kTagDealerFace));
    BossBoard::changeFaces(player, Util::getLevel(), boss, bossNo_, result == 2);
}
