/*
 * Builds a panel of three main buttons and two sibling buttons, with a popup for each of the two
 * actions that change saved data. The level popup works on selectedLevel_, which starts as the
 * saved level and is moved by the arrows; nothing is stored until the confirm button calls
 * Util::setLevel. Both confirm buttons first write their change and then call leaveForNewRoom. The
 * two label pointers are set again whenever the level popup is built, and stepLevel writes through
 * them.
 */
#include "story/BonusScene.h"

#include <vector>

#include "data/AppPlatform.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/HouseTap.h"
#include "shell/parts/ScreenFrame.h"
#include "story/SiblingApps.h"
#include "shell/parts/GameLabel.h"

using namespace engine;
using namespace PopupParts;

namespace {

const Color4B kBlack(0, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kRed(255, 0, 0, 255);

}  // namespace

Scene* BonusScene::createScene() { return createSceneWith<BonusScene>(); }

BonusScene* BonusScene::create() { return createNode<BonusScene>(); }

bool BonusScene::init() {
    if (!GameScreen::init()) return false;
    // The choice belongs to the scene and not to the popup: a level stepped to and then cancelled
    // is still the one shown when the popup opens again.
    selectedLevel_ = Util::getLevel();
    loadTexts("bonustext");
    panel_ = ScreenFrame::build(this, text(1), 18, {});
    const Size ps = panel_->getContentSize();

    std::vector<MenuItem*> main;
    const char* frames[3] = {"bonus_button1.png", "bonus_button2.png", "bonus_button3.png"};
    for (int no = 1; no <= 3; ++no) {
        MenuItemSprite* button = tintedButton(frames[no - 1], [this, no](Ref* item) {
            HouseTap::pulseTap(static_cast<MenuItem*>(item), [this, no] {
                if (no == 1) {
                    if (Scene* album = Screens::create(Screens::Kind::EventHistory))
                        Director::getInstance()->pushScene(album);
                } else if (no == 2) {
                    showLevelChangePopup();
                } else {
                    showConfirmInitilize();
                }
            });
        });
        if (!button) {
            engine::log("picture missing => %s", frames[no - 1]);
            // A missing picture costs only its own button. The others keep their tags, because a
            // tag comes from the loop number and not from the place in the list.
            continue;
        }
        button->setTag(no);
        main.push_back(button);
    }
    Menu* mainMenu = Menu::createWithArray(main);
    mainMenu->alignItemsVerticallyWithPadding(10);
    mainMenu->setPosition(Vec2(ps.width / 2, ps.height / 2 + 40));
    panel_->addChild(mainMenu, 1, kTagMainMenu);

    std::vector<MenuItem*> siblings;
    for (int i = 0; i < 2; ++i) {
        const char* frame = i == 0 ? "bonus_button4.png" : "bonus_button5.png";
        // The index is passed one higher, so the buttons tagged 4 and 5 open siblings 1 and 2.
        MenuItemSprite* button = tintedButton(frame, [i](Ref*) { SiblingApps::open(i + 1); });
        if (!button) {
            engine::log("picture missing => %s", frame);
            continue;
        }
        button->setTag(4 + i);
        siblings.push_back(button);
    }
    Menu* siblingMenu = Menu::createWithArray(siblings);
    siblingMenu->alignItemsHorizontallyWithPadding(10);
    siblingMenu->setPosition(Vec2(ps.width / 2, ps.height / 4));
    panel_->addChild(siblingMenu, 1, kTagSiblingMenu);

    ScreenFrame::addBackMenu(panel_, HouseTap::backButton(this, "button4.png", {}, 1000, -1, false),
                             ScreenFrame::kTagBackMenu);
    return true;
}

// Pops first, so that the fade replaces the root scene and no pushed screen stays beneath the new
// room. It uses no member of the scene that is being left.
void BonusScene::leaveForNewRoom() {
    Director* director = Director::getInstance();
    director->popToRootScene();
    Screens::fadeTo(SceneId::Room, 2.5f);
}

// Wraps within 1 to 10: up from 10 gives 11 and so 1, down from 1 gives 0 and so 10. The null
// checks cover a label that could not be made.
void BonusScene::stepLevel(int delta) {
    playTapSound();
    selectedLevel_ += delta;
    if (selectedLevel_ > 10) selectedLevel_ = 1;
    if (selectedLevel_ < 1) selectedLevel_ = 10;
    if (levelNumber_) levelNumber_->setString(std::to_string(selectedLevel_));
    if (levelName_) levelName_->setString(Util::getLifeLevelName(selectedLevel_));
}

// Places everything around one row at half the popup's height. The box comes before the arrows
// because their positions are taken from it.
void BonusScene::showLevelChangePopup() {
    Popup* shown = Popup::openOn(panel_, ScreenFrame::kZPopup, ScreenFrame::kTagPopup, 1.6f, 1.1f);
    if (!shown) return;
    Node* popup = shown->panel();
    const Size ps = popup->getContentSize();
    const float middle = ps.height / 2;

    if (Label* heading = GameLabel::create(text(2), 16, kBlack)) {
        heading->setAlignment(TextHAlignment::CENTER);
        heading->setPosition(Vec2(ps.width / 2, ps.height - heading->getContentSize().height / 2));
        popup->addChild(heading, 1);
    }
    // Remains the box's left edge if the caption cannot be made; otherwise the box starts where
    // the caption ends, at 60 for a caption 50 wide.
    float boxLeft = 10;
    if (Label* label = GameLabel::create(text(3), 16, kBlack)) {
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(Vec2(10, middle));
        popup->addChild(label, 1);
        boxLeft = 10 + label->getContentSize().width;
    }
    Sprite* box = Sprite::createWithSpriteFrameName("price_box.png");
    if (!box) {
        engine::log("picture missing => %s", "price_box.png");
        // A blank sprite of 60 by 30 stands in, since the level number and both arrows are placed
        // by the box's size.
        box = Sprite::create();
        box->setTextureRect(Rect(0, 0, 60, 30));
    }
    const Size bs = box->getContentSize();
    box->setPosition(Vec2(boxLeft + bs.width / 2, middle));
    popup->addChild(box, 1, kTagBox);
    // Both label pointers are replaced here, before an arrow of the new popup exists that could
    // call stepLevel with those of an earlier one.
    levelNumber_ = GameLabel::create(std::to_string(selectedLevel_), 16, kBlack);
    if (levelNumber_) {
        levelNumber_->setPosition(Vec2(bs.width / 2, bs.height / 2));
        box->addChild(levelNumber_, 1, kTagLevelNumber);
    }
    levelName_ = GameLabel::create(Util::getLifeLevelName(selectedLevel_), 16, kBlue);
    if (levelName_) {
        levelName_->setPosition(Vec2(ps.width / 2 + 40, middle));
        popup->addChild(levelName_, 1, kTagLevelName);
    }

    // The arrows never close the popup and are never disabled.
    std::vector<MenuItem*> arrows;
    const struct {
        const char* frame;
        int tag, delta;
    } arrowButtons[] = {{"button_up.png", 1, +1}, {"button_down.png", 2, -1}};
    for (const auto& a : arrowButtons) {
        // The step is copied into the callback, which runs long after the loop and its array are
        // gone.
        MenuItemSprite* arrow = tintedButton(a.frame, [this, delta = a.delta](Ref*) { stepLevel(delta); });
        if (!arrow) {
            engine::log("picture missing => %s", a.frame);
            continue;
        }
        arrow->setTag(a.tag);
        // Distance from the row's middle to the arrow's centre: a box 30 high and an arrow 20 high
        // give 15 + 5 + 10 = 30, added for up and subtracted for down.
        const float offset = bs.height / 2 + 5 + arrow->getContentSize().height / 2;
        arrow->setPosition(Vec2(box->getPositionX(), middle + (a.delta > 0 ? offset : -offset)));
        arrows.push_back(arrow);
    }
    Menu* arrowMenu = Menu::createWithArray(arrows);
    arrowMenu->setPosition(Vec2::ZERO);
    popup->addChild(arrowMenu, 2, kTagArrows);

    shown->addButtonRow({Popup::tapButton("button3.png", 1,
                                                  [this] {
                                                      // Stored before the scenes are popped, so the new
                                                      // level is already saved when the fade to the room
                                                      // is started.
                                                      Util::setLevel(selectedLevel_);
                                                      leaveForNewRoom();
                                                      AppPlatform::showInterstitialAd();
                                                  }),
                         Popup::tapButton("button11.png", 2)},
                        30, 10, kTagButtons);
}

void BonusScene::showConfirmInitilize() {
    Popup* shown = Popup::openOn(panel_, ScreenFrame::kZPopup, ScreenFrame::kTagPopup, 1.9f, 1.1f);
    if (!shown) return;
    Node* popup = shown->panel();
    const Size ps = popup->getContentSize();
    float y = ps.height - 10;
    auto addLine = [&](const std::string& line, float size, const Color4B& colour, bool centred, float gap) {
        Label* label = GameLabel::create(line, size, colour);
        if (!label) return;
        y -= gap;
        // The width limit has to be set before the size is read, because wrapping changes the
        // height by which y moves down.
        if (!centred) label->setMaxLineWidth(ps.width - 30);
        label->setAlignment(centred ? TextHAlignment::CENTER : TextHAlignment::LEFT);
        const Size ls = label->getContentSize();
        label->setPosition(Vec2(centred ? ps.width / 2 : 15 + ls.width / 2, y - ls.height / 2));
        popup->addChild(label, 1);
        y -= ls.height;
    };
    addLine(text(4), 16, kBlack, false, 0);
    addLine(text(5) + "\n" + text(6), 14, kBlack, false, 10);
    addLine(text(7), 16, kRed, true, 20);

    shown->addButtonRow({Popup::tapButton("button1.png", 1,
                                                  [] {
                                                      // The reset comes before the change of scene, so the
                                                      // fade to the room starts only after the old data
                                                      // has been dealt with.
                                                      Util::doForceInit();
                                                      leaveForNewRoom();
                                                  }),
                         Popup::tapButton("button2.png", 2)},
                        30, 10, kTagButtons);
}
