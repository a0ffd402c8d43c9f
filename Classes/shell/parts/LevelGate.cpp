/*
 * Decides from the player's life level whether something is open, and shows the locked state when
 * it is not. floorLevel and shopLevel give the level needed, isOpen compares it, lock changes the
 * button's look, and showClosed explains the gate in a popup. lock does not disable the button or
 * change its callback, so the caller's tap handler has to ask isOpen and choose.
 */
#include "shell/parts/LevelGate.h"

#include "data/Util.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"

using namespace engine;

namespace LevelGate {

int floorLevel(int floor) {
    switch (floor) {
        case 2: return 6;
        case 3: return 9;
        default: return 0;
    }
}

// Shop 2 gives 6; a number outside 1 to 3 gives 0, which isOpen accepts for any level from 0 up.
int shopLevel(int shop) { return shop >= 1 && shop <= 3 ? shop * 3 : 0; }

bool isOpen(int level) { return Util::getLevel() >= level; }

void lock(MenuItemSprite* button, int lockTag) {
    if (!button) return;
    for (Node* image : {button->getNormalImage(), button->getSelectedImage()}) {
        if (!image) continue;
        image->setColor(Color3B(100, 100, 100));
        // Each picture needs a padlock of its own, since a node has one parent; both can carry the
        // same tag for that reason.
        Sprite* padlock = PopupParts::partSprite("lock.png");
        const Size size = image->getContentSize();
        padlock->setPosition(Vec2(size.width / 2, size.height / 2));
        image->addChild(padlock, 1, lockTag);
    }
}

std::string message(const std::string& format, int level) {
    return Util::formatText(format, {level, Util::getLifeLevelName(level)});
}

Popup* showClosed(const Spec& spec) {
    if (!spec.host) return nullptr;
    Popup* popup = Popup::create(spec.widthFactor, spec.heightFactor, "popup.png", spec.panelTag);
    if (!popup) return nullptr;
    spec.host->addChild(popup, spec.z, spec.tag);
    const Size ps = popup->panelSize();

    const std::string text = message(spec.format, spec.level);
    Label* label = popup->addLine(text, 16, Vec2(ps.width / 2, ps.height * spec.messageHeightShare),
                                  Color4B(255, 0, 0, 255), kTagMessage);
    label->setAlignment(TextHAlignment::CENTER);
    // The rank name is looked up again just as message did, so the search text matches what was
    // filled in.
    if (spec.mark == Mark::RankName) {
        Util::changeLabelColor(label, Util::getLifeLevelName(spec.level), Color3B::BLUE);
    } else {
        GameLabel::markLastBracketed(label, Color3B::BLUE);
    }

    Popup::Button ok;
    ok.frame = "button4.png";
    ok.title = "OK";
    ok.onTap = [] { PopupParts::playTapSound(); };
    ok.afterClose = spec.afterClose;
    // A buttonY of 0 counts as a real height; only a negative one gives the default, 50 on a panel
    // 200 high.
    popup->addButtonRow({ok}, spec.buttonY >= 0 ? spec.buttonY : ps.height / 4, 20, kTagMenu);
    popup->slideInTo(spec.host->getContentSize().height / 2);
    return popup;
}

}  // namespace LevelGate
