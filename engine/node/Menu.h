#pragma once
#include <functional>
#include <vector>

#include "engine/node/Layer.h"

namespace engine {

class EventListenerTouchOneByOne;
class Touch;
class Event;

// A tappable item of a menu.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    // The item's area in its parent's space.
    Rect rect() const;

protected:
    MenuItem() = default;
    bool initWithCallback(Callback cb);
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// An item shown by sprites: the normal one, the one while pressed, and one when disabled.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Callback cb);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback cb);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback cb);
    void selected() override;
    void unselected() override;
    void setEnabled(bool e) override;
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_img_; }
    Node* getDisabledImage() const { return disabled_; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

protected:
    MenuItemSprite() = default;
    void updateImages();
    Node* normal_ = nullptr;
    Node* selected_img_ = nullptr;
    Node* disabled_ = nullptr;
};

// MenuItemSprite from picture files.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback cb);
};

// Holds items and routes taps to them: claims a touch only on a visible, enabled item whose
// menu and ancestors are all visible; shows the pressed image while the finger stays on it and
// fires when it is lifted there.
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    template <class... I>
    static Menu* create(MenuItem* first, I... rest) {
        std::vector<MenuItem*> v{first, static_cast<MenuItem*>(rest)...};
        while (!v.empty() && v.back() == nullptr) v.pop_back();
        return createWithArray(v);
    }
    bool initWithArray(const std::vector<MenuItem*>& items);
    void addChild(Node* child) override { Layer::addChild(child); }
    void addChild(Node* child, int z) override { Layer::addChild(child, z); }
    void addChild(Node* child, int z, int tag) override;
    void addChild(Node* child, int z, const std::string& name) override;
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsHorizontallyWithPadding(float padding);
    void onExit() override;
    ~Menu() override;
    // The item a touch at this world point would press (visible, enabled, top-most), or null.
    MenuItem* itemAt(const Vec2& world) const;

protected:
    Menu() = default;
    // The pressed item is retained while the touch lasts: it may be removed meanwhile.
    void setSelectedItem(MenuItem* item);
    MenuItem* itemForTouch(const Touch* touch) const;
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

    bool enabled_ = true;
    bool tracking_ = false;
    MenuItem* selectedItem_ = nullptr;  // retained
};

}  // namespace engine
