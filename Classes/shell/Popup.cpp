/*
 * Builds a panel that waits above a touch-blocking cover, fills it with labels and menus, and
 * slides it in and out. A closing button's tap runs through press, a close from code comes in
 * directly, and both end in slideOut, where closing_ lets one close through. When the slide ends,
 * the popup is removed or its panel hidden, and then the callbacks run. buttonCount_ ties layout
 * to the way out: placeItems raises it, and onEnter reads it to decide whether a tap on the cover
 * closes the popup.
 */
#include "shell/Popup.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"

using namespace engine;

Popup* Popup::make(float widthFactor, float heightFactor, const std::string& panel, int panelTag, bool fromFile) {
    Popup* popup = new Popup();
    if (popup->initWithPanel(widthFactor, heightFactor, panel, panelTag, fromFile)) {
        popup->autorelease();
        return popup;
    }
    delete popup;
    return nullptr;
}

Popup* Popup::create(float widthFactor, float heightFactor, const std::string& panelFrame, int panelTag) {
    return make(widthFactor, heightFactor, panelFrame, panelTag, false);
}

Popup* Popup::createFromFile(const std::string& panelFile, int panelTag) {
    return make(1.0f, 1.0f, panelFile, panelTag, true);
}

bool Popup::initWithPanel(float widthFactor, float heightFactor, const std::string& panelFrame, int panelTag,
                          bool fromFile) {
    if (!ModalLayer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    Size size(kFallbackWidth * widthFactor, kFallbackHeight * heightFactor);
    Scale9Sprite* picture =
        fromFile ? Scale9Sprite::create(panelFrame) : Scale9Sprite::createWithSpriteFrameName(panelFrame);
    if (picture) {
        const Size natural = picture->getContentSize();
        // The factors resize the nine-slice itself rather than scale the node: a 300 x 200 picture
        // with factors 1 and 0.8 gives a 300 x 160 panel, and the children keep their own size.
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
    // The panel starts out of sight: with a window 480 high and a panel 200 high its centre is at
    // 680 and its lower edge at 580, 100 above the window.
    panel_->setPosition(Vec2(win.width / 2, win.height + size.height));
    addChild(panel_, 1, panelTag);
    return true;
}

Size Popup::panelSize() const { return panel_->getContentSize(); }

// Also puts the panel back above the cover, so call it before sliding in. Size the panel before
// adding rows too: placeItems centres a menu on the width of that moment and doesn't move it
// later.
void Popup::setPanelSize(const Size& size) {
    panel_->setContentSize(size);
    panel_->setPositionY(getContentSize().height + size.height);
}

Label* Popup::addLine(const std::string& text, float size, const Vec2& pos, const Color4B& color, int tag) {
    Label* label = GameLabel::create(text, size, color);
    label->setPosition(pos);
    panel_->addChild(label, 1, tag);
    return label;
}

MenuItem* Popup::makeButton(const Button& button) {
    // The callback runs long after the caller's Button may be gone, so it holds its own copy.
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
    // A tag of -1 means none was asked for, and the item keeps the one it has.
    if (button.tag != -1) item->setTag(button.tag);
    return item;
}

Menu* Popup::addButtonRow(const std::vector<Button>& buttons, float y, float padding, int tag) {
    return addButtons(buttons, y, padding, tag, false);
}

Menu* Popup::addButtonColumn(const std::vector<Button>& buttons, float y, float padding, int tag) {
    return addButtons(buttons, y, padding, tag, true);
}

Menu* Popup::addItemRow(const std::vector<MenuItem*>& items, float y, float padding, int tag) {
    // Null items are dropped before counting; otherwise a row of nothing but nulls would raise
    // buttonCount_ and take away the cover tap as the way out.
    std::vector<MenuItem*> present;
    for (MenuItem* item : items)
        if (item) present.push_back(item);
    return placeItems(present, y, padding, tag, false);
}

Menu* Popup::addButtons(const std::vector<Button>& buttons, float y, float padding, int tag, bool column) {
    std::vector<MenuItem*> items;
    for (const Button& b : buttons) items.push_back(makeButton(b));
    return placeItems(items, y, padding, tag, column);
}

Menu* Popup::placeItems(const std::vector<MenuItem*>& items, float y, float padding, int tag, bool column) {
    Menu* menu = Menu::createWithArray(items);
    if (column) menu->alignItemsVerticallyWithPadding(padding);
    else menu->alignItemsHorizontallyWithPadding(padding);
    menu->setPosition(Vec2(panelSize().width / 2, y));
    panel_->addChild(menu, 1, tag);
    buttonCount_ += static_cast<int>(items.size());
    // Buttons added after the popup went on stage: the cover no longer closes it.
    if (coverCloses_ && buttonCount_ > 0) {
        // coverCloses_ is true only when onEnter turned the cover tap on, so a touch removal that
        // the caller set up is left alone here.
        coverCloses_ = false;
        setTouchRemove(false);
        setRemoveCB(nullptr, nullptr);
    }
    return menu;
}

void Popup::press(const Button& button) {
    if (closing_) return;
    if (!button.closes) {
        if (button.onTap) button.onTap();
        return;
    }
    // Raised before onTap runs, so a second tap is ignored and a close() called from inside onTap
    // returns false instead of starting a slide of its own. Watches already report the popup as
    // not open during onTap.
    closing_ = true;
    // The tap may replace the scene or push one; the popup lives on until its slide ends.
    retain();
    if (button.onTap) button.onTap();
    // Lowered just for the next call: slideOut refuses to start while closing_ is set, and sets it
    // again itself.
    closing_ = false;
    slideOut(outside(), button.afterClose, button.keepsCover);
    release();
}

void Popup::slideIn(std::function<void()> done) { slideInTo(getContentSize().height / 2, std::move(done)); }

void Popup::slideInTo(float y, std::function<void()> done) { PopupParts::slideTo(panel_, y, std::move(done)); }

bool Popup::close(std::function<void()> then) { return slideOut(outside(), std::move(then), false); }

bool Popup::closeKeepingCover(std::function<void()> then) { return slideOut(outside(), std::move(then), true); }

bool Popup::closeTo(const Vec2& target, std::function<void()> then) {
    return slideOut(target, std::move(then), false);
}

// Keeps the panel's current x, so a panel that was moved sideways leaves straight up from where it
// stands.
Vec2 Popup::outside() const {
    return Vec2(panel_->getPositionX(), getContentSize().height + panelSize().height);
}

bool Popup::slideOut(const Vec2& target, std::function<void()> then, bool keepCover) {
    if (closing_) return false;
    closing_ = true;
    // Runs when the slide ends: the popup goes first, then the close's own callback, then
    // onClosed_. The callbacks may therefore open another popup without this one in the way, and
    // retain keeps this object alive through them.
    auto finish = [this, keepCover, then = std::move(then)] {
        auto closed = onClosed_;
        retain();
        // With the cover kept, the popup stays in the tree and goes on taking touches. closing_
        // stays true, so later closes return false and watches stay shut.
        if (keepCover) panel_->setVisible(false);
        else removeFromParentAndCleanup(true);
        if (then) then();
        if (closed) closed();
        release();
    };
    // A close may come during the slide in; stopping the panel's actions keeps two moves from
    // driving its position at once.
    panel_->stopAllActions();
    PopupParts::slideTo(panel_, target, finish);
    return true;
}

// The choice is made on entering the stage: with no buttons counted by then, no closesByItself_
// and no touch removal set by the caller, the cover tap becomes the way out. Buttons added later
// undo this in placeItems.
void Popup::onEnter() {
    ModalLayer::onEnter();
    // A popup shown without a button closes on a tap of its cover.
    if (buttonCount_ == 0 && !closesByItself_ && !isTouchRemove()) {
        coverCloses_ = true;
        setTouchRemove(true);
        // A cover tap is handled by ModalLayer, which removes the popup at once without a slide.
        // slideOut's ending never runs on this path, so onClosed_ is called from here.
        setRemoveCB(nullptr, [closed = onClosed_](Ref*) {
            log("popup without buttons: closed by a tap on the cover");
            if (closed) closed();
        });
    }
}

// The watch.

Popup::~Popup() { watchState_->popup = nullptr; }

void Popup::cleanup() {
    // Something may still hold a reference after the popup leaves the tree, as slideOut's ending
    // does. Clearing the pointer now makes watches report closed without waiting for the
    // destructor.
    watchState_->popup = nullptr;
    ModalLayer::cleanup();
}
