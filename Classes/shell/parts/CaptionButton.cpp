/*
 * Makes a menu button with a text caption on top. create takes a tinted button from PopupParts, or
 * an empty one when that fails, and hands it to addCaption, which centres the label on the node it
 * is given.
 */
#include "shell/parts/CaptionButton.h"

#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"

using namespace engine;

namespace CaptionButton {

MenuItemSprite* create(const std::string& frame, const Caption& caption, MenuItem::Callback callback) {
    MenuItemSprite* button = PopupParts::tintedButton(frame, callback);
    if (!button) {
        engine::log("caption button picture missing => %s", frame.c_str());
        // The callback was passed on above without a move, so it is still there to hand over.
        button = MenuItemSprite::create(Sprite::create(), Sprite::create(), std::move(callback));
    }
    Label* label = addCaption(button, caption);
    // An empty button has no width, so addCaption centred the label on its corner. For a label of
    // 80 by 16, both pictures and the button grow to that size and the label moves to (40, 8).
    if (label && button->getContentSize().width <= 0) {
        const Size size = label->getContentSize();
        for (Node* image : {button->getNormalImage(), button->getSelectedImage()})
            static_cast<Sprite*>(image)->setTextureRect(Rect(0, 0, size.width, size.height));
        button->setContentSize(size);
        label->setPosition(Vec2(size.width / 2, size.height / 2));
    }
    return button;
}

Label* addCaption(Node* button, const Caption& caption) {
    if (!button) return nullptr;
    Label* label = GameLabel::create(caption.text, caption.size, caption.color);
    if (!label) return nullptr;
    if (caption.outlined) label->enableOutline(Color4B::WHITE, 2);
    label->setAlignment(TextHAlignment::CENTER);
    const Size size = button->getContentSize();
    label->setPosition(Vec2(size.width / 2, size.height / 2));
    button->addChild(label, 1);
    return label;
}

}  // namespace CaptionButton
