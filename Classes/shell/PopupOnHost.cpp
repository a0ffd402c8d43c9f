#include "engine/node/Node.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"

using namespace engine;

Popup* Popup::placeOn(Node* host, int z, int tag, float widthFactor, float heightFactor, int panelTag) {
    Popup* popup = host ? create(widthFactor, heightFactor, "popup.png", panelTag) : nullptr;
    if (!popup) return nullptr;
    const Size hs = host->getContentSize();
    popup->setPosition(Vec2(hs.width / 2, hs.height / 2));
    host->addChild(popup, z, tag);
    return popup;
}

Popup* Popup::openOn(Node* host, int z, int tag, float widthFactor, float heightFactor, int panelTag) {
    Popup* popup = placeOn(host, z, tag, widthFactor, heightFactor, panelTag);
    if (popup) popup->slideIn();
    return popup;
}

Popup::Button Popup::tapButton(const std::string& frame, int tag, std::function<void()> onTap,
                               std::function<void()> afterClose) {
    Button button;
    button.frame = frame;
    button.tag = tag;
    button.onTap = [onTap = std::move(onTap)] {
        PopupParts::playTapSound();
        if (onTap) onTap();
    };
    button.afterClose = std::move(afterClose);
    return button;
}
