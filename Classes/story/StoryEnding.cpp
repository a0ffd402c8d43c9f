/*
 * Closes the ending with a page for the sibling apps, in two steps joined by one black cover.
 * showFadeForRozir darkens the window, strips the story's children from the level background and
 * lets the fading cover call showRozir. showRozir refills the background with a dark sheet and a
 * message box and, 0.75 s later, adds the app buttons and the way back. Both steps hold the tap
 * lock, so onTap no longer advances anything here.
 */
#include "story/StoryScene.h"

#include <vector>

#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "shell/LabelRPG.h"
#include "shell/Screens.h"
#include "story/SiblingApps.h"
#include "story/StoryStage.h"

using namespace engine;
using namespace StoryStage;

// The way into the cross-promotion: the ending's pictures go behind a black cover.
void StoryScene::showFadeForRozir() {
    lockTaps();
    // After the real ending only; a replay from the album keeps whatever boss is recorded now.
    if (storyType_ == kTypeEnding) Util::setBossBattleInfo(nullptr);
    coverThen([this] {
        if (background_) {
            background_->removeChildByTag(kTagScenePicture);
            background_->removeChildByTag(kTagMessageBox);
            background_->removeChildByTag(kTagSkipMenu);
            // The label was a child of the removed message box, so the pointer must be cleared
            // before anything reads it again.
            text_ = nullptr;
        }
        // showRozir runs once the cover is clear and before it removes itself. The cover is a
        // child of the screen, not of background_, so removeAllChildren in showRozir does not
        // touch the sequence that is calling it.
        if (Node* cover = getChildByTag(kTagCover))
            cover->runAction(Sequence::create(FadeTo::create(kCoverSeconds, 0),
                                              CallFunc::create([this] { showRozir(); }), RemoveSelf::create(),
                                              nullptr));
    });
}

// The father's word after the ending, the two sibling apps and the way back.
void StoryScene::showRozir() {
    Util::setBackgroundMusic("home_1st.mp3");
    lockTaps();
    if (!background_) return;
    background_->removeAllChildren();
    text_ = nullptr;
    const Size size = background_->getContentSize();
    addDarkSheet(background_);

    Sprite* box = Sprite::createWithSpriteFrameName("ending_pop.png");
    if (box) {
        box->setPosition(Vec2(size.width / 2, size.height / 2 - box->getContentSize().height / 2));
        background_->addChild(box, 2, kTagMessageBox);
        addFace(box, "gendai_oyaji.png");
        text_ = typeInto(box, text(11));
    } else {
        engine::log("story frame missing => ending_pop.png");
    }

    scheduleOnce(
        [this](float) {
            if (!background_) return;
            const Size size = background_->getContentSize();
            std::vector<MenuItem*> siblings;
            for (int i = 1; i <= SiblingApps::kCount; ++i) {
                if (MenuItemSprite* item = button(withNumber("yuudou%d.png", i), false, [i](Ref*) { SiblingApps::open(i); }))
                    siblings.push_back(item);
            }
            if (!siblings.empty()) {
                Menu* menu = Menu::createWithArray(siblings);
                menu->alignItemsVerticallyWithPadding(20);
                menu->setPosition(Vec2(size.width / 2, size.height / 2 + 100));
                background_->addChild(menu, 3, kTagRozirMenu);
            }
            Node* box = background_->getChildByTag(kTagMessageBox);
            if (!box) return;
            MenuItemSprite* back = button("button4.png", true, [this](Ref* sender) {
                pressOnce(sender);
                // readType_ keeps the type taken at creation, while storyType_ changes when the
                // ending follows a won boss, so this test tells a replay from the real ending.
                if (readType_ == kTypeAlbum) {
                    returnToAlbum();
                    return;
                }
                replaceWith(0.75f, Screens::create(Screens::Kind::Title));
                Util::setBackgroundMusic("");
            });
            if (!back) return;
            Menu* menu = Menu::create(back, nullptr);
            const Rect boxRect = box->getBoundingBox();
            // Leaves a gap of 10 under the box: with its bottom edge at 200 and a button 60 high,
            // y is 200 - 10 - 30 = 160.
            menu->setPosition(Vec2(size.width / 2, boxRect.getMinY() - 10 - back->getContentSize().height / 2));
            background_->addChild(menu, 3, kTagRozirBack);
        },
        0.75f, "rozirButtons");
}
