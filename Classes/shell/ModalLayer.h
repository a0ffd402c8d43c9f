#pragma once
#include <functional>

#include "engine/app/Create.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"

// The base of every popup and input blocker: a full-window dimmed layer that takes every touch,
// so nothing below it can be tapped while it is shown.
class ModalLayer : public engine::Layer {
public:
    static ModalLayer* create();
    bool init() override;

    // With true, the end of any touch removes the layer and then reports to the removal callback.
    void setTouchRemove(bool remove) { touchRemove_ = remove; }
    bool isTouchRemove() const { return touchRemove_; }
    // Called with the target only when a tap removes the layer.
    void setRemoveCB(engine::Ref* target, std::function<void(engine::Ref*)> callback) {
        removeTarget_ = target;
        removeCallback_ = std::move(callback);
    }
    // The low 8 bits of the value are used.
    void setBackgroundOpacity(int opacity);
    engine::Sprite* getBackgroudSprite() const { return background_; }

protected:
    ModalLayer() = default;
    template <class U> friend U* engine::createNode();

private:
    bool touchRemove_ = false;
    engine::Sprite* background_ = nullptr;
    engine::Ref* removeTarget_ = nullptr;  // not retained
    std::function<void(engine::Ref*)> removeCallback_;
};
