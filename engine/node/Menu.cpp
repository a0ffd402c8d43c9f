/*
 * Turns touches into item callbacks. A touch that begins on an item makes the menu track it: the
 * item under the finger is held in selectedItem_ and shown as selected, moves hand the selection
 * over, and the end of the touch clears the state before activating the item. Cancelling the touch
 * or leaving the scene clears the same state without a callback. Sprite items mirror their
 * selected and enabled flags by switching the visibility of up to three child images.
 */
#include "engine/node/Menu.h"

#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/node/Sprite.h"

namespace engine {

// MenuItem

bool MenuItem::initWithCallback(Callback cb) {
    if (!Node::init()) return false;
    anchorPoint_ = Vec2(0.5f, 0.5f);
    callback_ = std::move(cb);
    return true;
}

void MenuItem::activate() {
    if (enabled_ && callback_) {
        auto cb = callback_;  // the callback may remove the item
        // The copied callback keeps the function alive, and this reference keeps the item passed
        // to it alive until the call returns.
        retain();
        cb(this);
        release();
    }
}

Rect MenuItem::rect() const { return getBoundingBox(); }

// MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback cb) {
    return create(normal, selected, nullptr, std::move(cb));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback cb) {
    auto* item = new MenuItemSprite();
    if (!item->initWithNormalSprite(normal, selected, disabled, std::move(cb))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

// A normal image is required and is checked before any child is attached. The other two may be
// null; updateImages then falls back to the normal one.
bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback cb) {
    if (!normal || !initWithCallback(std::move(cb))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::setNormalImage(Node* image) {
    // Passing the current image must stop here, or it would be added a second time and then
    // removed as the old one.
    if (image == normal_) return;
    if (image) {
        addChild(image, 0);
        image->setAnchorPoint(Vec2::ZERO);
        image->setPosition(Vec2::ZERO);
    }
    if (normal_) removeChild(normal_, true);
    normal_ = image;
    // The item takes its size from the normal image, and itemAt tests touches against that size,
    // so the other images do not affect the touch area.
    if (normal_) setContentSize(normal_->getContentSize());
    updateImages();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    if (image == selected_img_) return;
    if (image) {
        addChild(image, 0);
        image->setAnchorPoint(Vec2::ZERO);
        image->setPosition(Vec2::ZERO);
    }
    if (selected_img_) removeChild(selected_img_, true);
    selected_img_ = image;
    updateImages();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    if (image == disabled_) return;
    if (image) {
        addChild(image, 0);
        image->setAnchorPoint(Vec2::ZERO);
        image->setPosition(Vec2::ZERO);
    }
    if (disabled_) removeChild(disabled_, true);
    disabled_ = image;
    updateImages();
}

// The normal image shows whenever neither of the others applies. A disabled item without a
// disabled image therefore keeps its normal look, even if it is still marked as selected.
void MenuItemSprite::updateImages() {
    bool showSelected = enabled_ && selected_ && selected_img_;
    bool showDisabled = !enabled_ && disabled_;
    if (normal_) normal_->setVisible(!showSelected && !showDisabled);
    if (selected_img_) selected_img_->setVisible(showSelected);
    if (disabled_) disabled_->setVisible(showDisabled);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool e) {
    MenuItem::setEnabled(e);
    updateImages();
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback cb) {
    Sprite* n = Sprite::create(normal);
    if (!n) return nullptr;
    // A selected picture that fails to load leaves a null image and the item is still created,
    // whereas a missing normal picture makes the whole call return null.
    Sprite* s = selected.empty() ? nullptr : Sprite::create(selected);
    auto* item = new MenuItemImage();
    if (!item->initWithNormalSprite(n, s, nullptr, std::move(cb))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

// Menu

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    if (!m->initWithArray(items)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    ignoreAnchor_ = true;
    anchorPoint_ = Vec2(0.5f, 0.5f);
    setContentSize(win);
    // With the anchor ignored, this puts the menu's origin at the window centre, so an item at (0,
    // 0) sits in the middle and the align methods can lay items out around zero.
    setPosition(Vec2(win.width / 2, win.height / 2));
    int z = 0;
    for (MenuItem* item : items)
        if (item) addChild(item, z++);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    // Repeats the conditions of onTouchBegan without selecting anything; the two must stay in
    // step.
    listener->claimsAt = [this](const Vec2& p) {
        return !tracking_ && enabled_ && isVisibleInTree() && itemAt(p) != nullptr;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Menu::addChild(Node* child, int z, int tag) {
    if (!dynamic_cast<MenuItem*>(child)) return;  // a menu holds items only
    Layer::addChild(child, z, tag);
}

void Menu::addChild(Node* child, int z, const std::string& name) {
    if (!dynamic_cast<MenuItem*>(child)) return;
    Layer::addChild(child, z, name);
}

Menu::~Menu() { setSelectedItem(nullptr); }

void Menu::setSelectedItem(MenuItem* item) {
    // Retaining before releasing matters when both are the same item: the other order could
    // destroy it in between.
    if (item) item->retain();
    if (selectedItem_) selectedItem_->release();
    selectedItem_ = item;
}

// A menu removed during a touch may not get the end of it. Without this reset tracking_ would stay
// true and onTouchBegan would refuse later touches.
void Menu::onExit() {
    if (tracking_) {
        if (selectedItem_) selectedItem_->unselected();
        setSelectedItem(nullptr);
        tracking_ = false;
    }
    Layer::onExit();
}

MenuItem* Menu::itemForTouch(const Touch* touch) const { return itemAt(touch->getLocation()); }

MenuItem* Menu::itemAt(const Vec2& world) const {
    auto kids = getSortedChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space takes its scale and rotation into account. The borders
        // count as inside.
        Vec2 local = item->convertToNodeSpace(world);
        const Size& s = item->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= s.width && local.y <= s.height) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // One touch is tracked at a time, so a second finger is refused until the first ends.
    if (tracking_ || !enabled_ || !isVisibleInTree()) return false;
    setSelectedItem(itemForTouch(touch));
    if (!selectedItem_) return false;
    selectedItem_->selected();
    tracking_ = true;
    return true;
}

// Sliding off leaves no item selected but keeps tracking, so sliding back, or onto another item,
// selects again.
void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_) return;
    MenuItem* current = itemForTouch(touch);
    if (current == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    setSelectedItem(current);
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_) return;
    tracking_ = false;
    // This reference outlives the one dropped on the next line, so the item can still be checked
    // and activated. Tracking is already over when the callback runs.
    RefPtr<MenuItem> item(selectedItem_);
    setSelectedItem(nullptr);
    if (!item) return;
    item->unselected();
    // The item may have been removed, hidden or disabled while pressed, or the menu hidden; and
    // only a release on the item fires it (the release may come without a move before it).
    if (item->getParent() != this || !item->isVisible() || !item->isEnabled() || !enabled_ || !isVisibleInTree())
        return;
    if (itemForTouch(touch) != item.get()) return;
    // The callback may remove the menu itself, so it is kept alive until activate returns.
    retain();
    item->activate();
    release();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    if (!tracking_) return;
    tracking_ = false;
    if (selectedItem_) selectedItem_->unselected();
    setSelectedItem(nullptr);
}

// Stacks the children downwards in list order, centred on y 0. Starting at -padding leaves one gap
// fewer than there are items: two items 40 high with padding 10 give 90, so y starts at 45 and the
// centres land at 25 and -25. The positions assume the centred anchor set by initWithCallback.
void Menu::alignItemsVerticallyWithPadding(float padding) {
    float height = -padding;
    for (Node* c : children_) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (Node* c : children_) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

// The same from left to right: widths 60 and 40 with padding 10 total 110, so x starts at -55 and
// the centres are -25 and 35.
void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (Node* c : children_) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (Node* c : children_) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

}  // namespace engine
