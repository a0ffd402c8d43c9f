/*
 * Sets up the shared popup with a speaker picture and places the message and buttons by the
 * panel's measured size. open comes first and leaves the panel waiting; the caller then adds the
 * message and buttons and calls slideToHost to bring it in.
 */
#include "shell/parts/SpeakerPopup.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "shell/PopupParts.h"

using namespace engine;

SpeakerPopup* SpeakerPopup::open(Node* host, int z, int tag, int panelTag, const Speaker& speaker) {
    if (!host) return nullptr;
    auto* popup = new SpeakerPopup();
    // Until autorelease is called nothing else owns the popup, so a failed init deletes it by
    // hand.
    if (!popup->initWithPanel(1.0f, 1.0f, kPanelFrame, panelTag, false)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    if (!speaker.picture.empty()) popup->speaker_ = placeSpeaker(popup->panel(), speaker);
    host->addChild(popup, z, tag);
    return popup;
}

Sprite* SpeakerPopup::placeSpeaker(Node* panel, const Speaker& speaker) {
    if (!panel) return nullptr;
    Sprite* picture = PopupParts::partSprite(speaker.picture);
    const Size size = picture->getContentSize();
    picture->setScale(speaker.scale);
    // With the default offsets, a 100 x 200 picture on a panel 300 wide is centred at (250, 82).
    picture->setPosition(Vec2(panel->getContentSize().width - size.width / 2 + speaker.dx,
                              speaker.heightShare * size.height + speaker.dy));
    panel->addChild(picture, 1);
    return picture;
}

Label* SpeakerPopup::setMessage(const std::string& text, float size, int tag) {
    const Size ps = panelSize();
    // The line starts at zero because its height is known only once it is wrapped. On a 300 x 200
    // panel, text wrapping to 60 high is centred at y 160.
    Label* label = addLine(text, size, Vec2::ZERO, Color4B::BLACK, tag);
    label->setAlignment(TextHAlignment::LEFT);
    label->setDimensions(ps.width - 20, 0);
    label->setPosition(Vec2(ps.width / 2, ps.height - label->getContentSize().height / 2 - 10));
    return label;
}

Menu* SpeakerPopup::addButtons(const std::vector<Button>& buttons, float padding, int tag) {
    return addButtonRow(buttons, PopupParts::frameHeight("button4.png"), padding, tag);
}

void SpeakerPopup::slideToHost(float delay) {
    // The target is fixed at the call, so a host resized during the delay does not change it.
    const float y = getParent() ? getParent()->getContentSize().height / 2 : getContentSize().height / 2;
    if (delay <= 0) {
        slideInTo(y);
        return;
    }
    panel()->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, y] { slideInTo(y); })));
}
