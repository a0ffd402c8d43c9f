#include "shell/Popup.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "shell/PopupParts.h"

using namespace engine;

Popup* Popup::create(float widthFactor, float heightFactor, const std::string& panelFrame, int panelTag) {
    Popup* popup = new Popup();
    if (popup->initWithPanel(widthFactor, heightFactor, panelFrame, panelTag)) {
        popup->autorelease();
        return popup;
    }
    delete popup;
    return nullptr;
}

bool Popup::initWithPanel(float widthFactor, float heightFactor, const std::string& panelFrame, int panelTag) {
    if (!ModalLayer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    Size size(kFallbackWidth * widthFactor, kFallbackHeight * heightFactor);
    if (Scale9Sprite* picture = Scale9Sprite::createWithSpriteFrameName(panelFrame)) {
        const Size natural = picture->getContentSize();
        size = Size(natural.width * widthFactor, natural.height * heightFactor);
        picture->setContentSize(size);
        panel_ = picture;
        hasPicture_ = true;
    } else {
        log("popup panel picture missing => %s", panelFrame.c_str());
        panel_ = Node::create();
        panel_->setAnchorPoint(Vec2(0.5f, 0.5f));
        panel_->setContentSize(size);
    }
    panel_->setPosition(Vec2(win.width / 2, win.height + size.height));
    addChild(panel_, 1, panelTag);
    return true;
}

Size Popup::panelSize() const { return panel_->getContentSize(); }

Label* Popup::addLine(const std::string& text, float size, const Vec2& pos, const Color4B& color, int tag) {
    Label* label = PopupParts::ttfLabel(text, size, color);
    if (!label) {
        label = Label::createWithSystemFont(text, "", size);
        label->setTextColor(color);
    }
    label->setPosition(pos);
    panel_->addChild(label, 1, tag);
    return label;
}

MenuItem* Popup::makeButton(const Button& button) {
    Button copy = button;
    auto callback = [this, copy](Ref*) { press(copy); };
    MenuItem* item = PopupParts::tintedButton(button.frame, callback);
    if (!item) {
        log("popup button picture missing => %s", button.frame.c_str());
        const std::string title = button.title.empty() ? std::string("OK") : button.title;
        Label* normal = Label::createWithSystemFont(title, "", 20);
        Label* pressed = Label::createWithSystemFont(title, "", 20);
        normal->setTextColor(Color4B::BLACK);
        pressed->setTextColor(Color4B(100, 100, 100, 255));
        item = MenuItemSprite::create(normal, pressed, callback);
    }
    if (button.tag != -1) item->setTag(button.tag);
    return item;
}

Menu* Popup::addButtonRow(const std::vector<Button>& buttons, float y, float padding, int tag) {
    std::vector<MenuItem*> items;
    for (const Button& b : buttons) items.push_back(makeButton(b));
    Menu* menu = Menu::createWithArray(items);
    menu->alignItemsHorizontallyWithPadding(padding);
    menu->setPosition(Vec2(panelSize().width / 2, y));
    panel_->addChild(menu, 1, tag);
    buttonCount_ += static_cast<int>(items.size());
    return menu;
}

void Popup::press(const Button& button) {
    if (closing_) return;
    if (!button.closes) {
        if (button.onTap) button.onTap();
        return;
    }
    closing_ = true;
    // The tap may replace the scene or push one; the popup lives on until its slide ends.
    retain();
    if (button.onTap) button.onTap();
    closing_ = false;
    close(button.afterClose);
    release();
}

void Popup::slideIn(std::function<void()> done) {
    const Size win = Director::getInstance()->getWinSize();
    PopupParts::slideTo(panel_, win.height / 2, std::move(done));
}

bool Popup::close(std::function<void()> then) {
    if (closing_) return false;
    closing_ = true;
    const Size win = Director::getInstance()->getWinSize();
    auto finish = [this, then = std::move(then)] {
        auto closed = onClosed_;
        retain();
        removeFromParentAndCleanup(true);
        if (then) then();
        if (closed) closed();
        release();
    };
    panel_->stopAllActions();
    PopupParts::slideTo(panel_, win.height + panelSize().height, finish);
    return true;
}

void Popup::onEnter() {
    ModalLayer::onEnter();
    // A popup shown without a button closes on a tap of its cover.
    if (buttonCount_ == 0 && !isTouchRemove()) {
        log("popup without buttons: a tap on the cover closes it");
        setTouchRemove(true);
        setRemoveCB(nullptr, [closed = onClosed_](Ref*) {
            if (closed) closed();
        });
    }
}
