/*
 * Puts a popup on a host node, centred on the visible area, either waiting above or sliding in at
 * once, and makes buttons that sound when tapped. A null host or a failed creation gives null,
 * which openOn passes on.
 */
#include "engine/app/Director.h"
#include "engine/node/Node.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"

using namespace engine;

Popup* Popup::placeOn(Node* host, int z, int tag, float widthFactor, float heightFactor, int panelTag) {
    Popup* popup = host ? create(widthFactor, heightFactor, "popup.png", panelTag) : nullptr;
    if (!popup) return nullptr;
    // The cover spans the window; its middle goes on the visible centre, wherever the host lies.
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    // With a visible origin of (0, 40) and a size of 320 x 480 the middle is (160, 280).
    const Vec2 middle = director->getVisibleOrigin() + Vec2(visible.width / 2, visible.height / 2);
    // A child's position is in its parent's coordinates, so the world point is converted first.
    popup->setPosition(host->convertToNodeSpace(middle));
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
    // The sound plays even when no onTap was given, and before the action when one was.
    button.onTap = [onTap = std::move(onTap)] {
        PopupParts::playTapSound();
        if (onTap) onTap();
    };
    button.afterClose = std::move(afterClose);
    return button;
}
