#pragma once
#include <memory>
#include <string>
#include <utility>

#include "data/SceneId.h"
#include "engine/base/Types.h"
#include "engine/node/Layer.h"
#include "shell/TextTable.h"

class HeaderMenuLayer;
class FooterMenuLayer;
class InappPurchaseDelegate;
class ShareDelegate;

// Whether a screen is still there for a late reply. A copy outlives the screen: it is how a
// reply handler asks, after the fact, whether it may still build on the screen.
class StageWatch {
public:
    // On stage: entered and not yet leaving (a leaving transition counts as left).
    bool onStage() const { return state_ && state_->onStage && !state_->removed; }
    // Kept: on stage, or covered by a pushed scene; false once the screen is removed.
    bool kept() const { return state_ && !state_->removed; }

private:
    friend class GameScreen;
    struct State {
        bool onStage = false;
        bool removed = false;
    };
    explicit StageWatch(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// The base of every screen layer: its scene id, its text table, the visible rectangle, the
// header and footer at shared z orders and tags, the back key, and the one rule for replies
// that arrive late (onStage / whileKept).
class GameScreen : public engine::Layer {
public:
    static constexpr int kTagHeader = 2;
    static constexpr int kTagFooter = 3;
    static constexpr int kZHeader = 10;
    static constexpr int kZFooter = 9;  // below the header: its popups cover the footer

    ~GameScreen() override;

    // Wraps fn so that it runs only while this screen is on stage; called later (after the screen
    // left, or was covered by a pushed scene) it does nothing. The wrapper may outlive the screen.
    template <class Fn>
    auto onStage(Fn fn) const {
        StageWatch watch = stageWatch();
        return [watch, fn = std::move(fn)](auto&&... args) {
            if (watch.onStage()) fn(std::forward<decltype(args)>(args)...);
        };
    }
    // As onStage, but it also runs while the screen is covered by a pushed scene; once the
    // screen is removed it does nothing.
    template <class Fn>
    auto whileKept(Fn fn) const {
        StageWatch watch = stageWatch();
        return [watch, fn = std::move(fn)](auto&&... args) {
            if (watch.kept()) fn(std::forward<decltype(args)>(args)...);
        };
    }
    // For a reply that must act in any case (pay a gift, confirm it) and build only on stage.
    StageWatch stageWatch() const { return StageWatch(stage_); }

    SceneId sceneId() const { return sceneId_; }
    const TextTable& texts() const { return texts_; }
    std::string text(int no) const { return texts_.text(no); }

    void onEnter() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

protected:
    GameScreen() = default;
    // Reads the screen's text table "text/<name>.csv".
    void loadTexts(const std::string& name) { texts_.load(name); }
    // The screen's own id (None: it keeps the id it inherits); written by writeSceneId.
    void setSceneId(SceneId id) { sceneId_ = id; }
    // Writes the screen's id at the step the screen puts it (nothing for None).
    void writeSceneId() const;
    // For overlays that save the id they find and restore it when they close.
    void enterSceneId(SceneId id);
    void restoreSceneId();
    SceneId savedSceneId() const { return savedSceneId_; }

    // The visible rectangle of the window (origin and size).
    static engine::Rect visibleRect();

    // Creates the header and adds it at z and tag (the screen calls setMenu where it offers the
    // menu); null when it cannot be made.
    HeaderMenuLayer* attachHeader(int z = kZHeader, int tag = kTagHeader);
    // Creates the footer (setMenu of the current scene id, or of menuFor when given) and adds it;
    // null when it cannot be made.
    FooterMenuLayer* attachFooter(int z = kZFooter, int tag = kTagFooter, SceneId menuFor = SceneId::None);

    // Makes the device back key call onBackKey while the screen runs.
    void enableBackKey();
    virtual void onBackKey() {}

    // The bridge's delegate slots, one late-reply rule for them: the screen fills a slot with
    // its delegate and the base empties it again when the screen leaves (or is destroyed), if it
    // still holds that delegate. A store or share answer that comes later finds the slot empty,
    // never a screen that has gone. A share post (AppPlatform::snsPost) fills the share slot
    // too; filling it here first is what has the base empty it.
    void fillPurchaseSlot(InappPurchaseDelegate* delegate);
    void fillShareSlot(ShareDelegate* delegate);

private:
    void emptySlots();

    InappPurchaseDelegate* purchaseSlot_ = nullptr;
    ShareDelegate* shareSlot_ = nullptr;
    std::shared_ptr<StageWatch::State> stage_ = std::make_shared<StageWatch::State>();
    SceneId sceneId_ = SceneId::None;
    SceneId savedSceneId_ = SceneId::None;
    TextTable texts_;
};
