/*
 * Turns the club screen into one shop's hostess list by clearing the backdrop, swapping its
 * picture and laying out new pieces. The first hostess stands alone and the others form a row in
 * front of her; a tap on any of them leads to showProfile. The ranking button pushes a scene over
 * this one, so the list is still there after the pop, while the return button replaces the whole
 * scene with a fresh menu. shop_ is set first because openRanking hands it on.
 */
#include <string>
#include <vector>

#include "club/KyabaScene.h"
#include "data/HandOver.h"
#include "data/KyabaData.h"
#include "data/Util.h"
#include "engine/action/Animation.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/HouseTap.h"
#include "shell/parts/LevelGate.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

std::string girlPicture(int no, int frame) {
    return "kyabajou" + std::to_string(no) + "_2_" + std::to_string(frame) + ".png";
}

}  // namespace

void KyabaScene::showList(int shop) {
    Node* board = backdrop();
    if (!board) return;
    shop_ = shop;
    board->removeAllChildren();
    Util::checkKyabaData();
    // Has to follow the clearing, which would remove the popup again. The list is still built for
    // a closed shop, underneath the popup, whose z of 13 is above the pieces laid here at 3 to 9.
    if (!LevelGate::isOpen(LevelGate::shopLevel(shop))) showNotEnterAndClose(shop);

    Util::replaceSpriteImage(static_cast<Sprite*>(board), "kyababg_harimise" + std::to_string(shop) + ".png");
    // Measured after the picture has been swapped, since the positions below depend on the size of
    // the new one.
    const Size bs = board->getContentSize();
    // Above the hostesses; a picture takes no touch, so taps reach them through it.
    Sprite* lattice = PopupParts::pictureSprite("kyababg_koushi.png");
    lattice->setPosition(Vec2(bs.width / 2, bs.height / 2));
    board->addChild(lattice, 6, kTagLattice);

    Node* footer = getChildByTag(kTagFooter);
    // The title bar is placed from the header and the ranking button from the footer. Leaving
    // here, before the records are fetched, leaves nothing to release.
    if (!getChildByTag(kTagHeader) || !footer) return;
    addTitleBar(text(14 + shop));

    std::vector<KyabaData*> girls = Util::getKyabaDataArray(shop);
    std::vector<MenuItem*> others;
    for (size_t i = 0; i < girls.size(); ++i) {
        // The pauses differ so that the hostesses do not blink in step: 1.5 s for the first, then
        // 1.1, 1.2 and so on. With two frames of 0.75 s, their cycles last 3.0, 2.6 and 2.7 s.
        const float pause = i == 0 ? 1.5f : 1.0f + 0.1f * static_cast<float>(i);
        MenuItem* item = girlItem(girls[i]->getNo(), pause);
        if (i == 0) {
            const Vec2 at(bs.width / 2, bs.height / 2 + item->getContentSize().height / 3);
            PopupParts::addMenu(board, {item}, at, kTagFirstGirlMenu, 0, false)->setLocalZOrder(3);
        } else {
            others.push_back(item);
        }
    }
    for (KyabaData* girl : girls) girl->release();
    if (!others.empty()) {
        // Measured on hostess 1 whichever shop is shown, so the row sits equally low in all of
        // them; a picture 180 high lowers it by 20 points.
        const float below = PopupParts::pictureSprite(girlPicture(1, 1))->getContentSize().height / 9;
        PopupParts::addMenu(board, others, Vec2(bs.width / 2, bs.height / 2 - below), kTagGirlsMenu, 40, false)
            ->setLocalZOrder(4);
    }

    MenuItemSprite* ranking = HouseTap::pulseButton("button_ranking_1.png", [this] { openRanking(); }, true);
    if (ranking) {
        ranking->setTag(kTagRankingButton);
        const float footerY = board->convertToNodeSpace(footer->getPosition()).y;
        // Leaves 5 points between footer and button: with the footer centred at 30 and 60 high, a
        // button 40 high is centred at 30 + 30 + 20 + 5 = 85.
        const Vec2 at(bs.width / 2,
                      footerY + footer->getContentSize().height / 2 + ranking->getContentSize().height / 2 + 5);
        PopupParts::addMenu(board, {ranking}, at, kTagRankingMenu, 10, false)->setLocalZOrder(9);
    }

    MenuItemSprite* back = HouseTap::mainButton(
        "button_return.png", this, [] { Director::getInstance()->replaceScene(KyabaScene::createScene()); }, kZCover,
        kTagCover);
    if (back) {
        back->setTag(kTagReturnButton);
        Node* bar = board->getChildByTag(kTagTitleBar);
        const Vec2 at(back->getContentSize().width / 2 + 10, bar ? bar->getPositionY() : bs.height);
        PopupParts::addMenu(board, {back}, at, kTagReturnMenu, 0, false)->setLocalZOrder(9);
    }

    if (!Util::isTutorialDone(12)) TutorialSlide::show(board, Util::tutorialKey(12), kZTutorial, kTagTutorial);
}

MenuItem* KyabaScene::girlItem(int no, float pause) {
    Sprite* normal = PopupParts::pictureSprite(girlPicture(no, 1));
    // The pressed look is the first frame darkened to 100 / 255, about 39 percent of its
    // brightness.
    Sprite* pressed = PopupParts::pictureSprite(girlPicture(no, 1));
    pressed->setColor(Color3B(100, 100, 100));
    Animation* blink = Animation::create();
    blink->addSpriteFrameWithFile(girlPicture(no, 1));
    blink->addSpriteFrameWithFile(girlPicture(no, 2));
    if (!blink->getFrames().empty()) {
        blink->setDelayPerUnit(0.75f);
        // Puts the first frame back after each blink, so that it is the one seen during the pause.
        blink->setRestoreOriginalFrame(true);
        normal->runAction(RepeatForever::create(
            Sequence::create(Animate::create(blink), DelayTime::create(pause), nullptr)));
    }
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, nullptr);
    item->setTag(no);
    item->setCallback([this, item, no](Ref*) {
        HouseTap::mainTap(
            item, this,
            [this, no] {
                removeChildByTag(kTagCover);
                showProfile(no);
            },
            kZCover, kTagCover);
    });
    return item;
}

// Acts once per push: the button stays disabled until the ranking is popped (onEnter).
void KyabaScene::openRanking() {
    // Written before the scene is created, because the ranking's init takes both values. Type 2
    // selects the title with yesterday's date.
    HandOver::setKyabaRanking(shop_, 2);
    Scene* ranking = Screens::create(Screens::Kind::KyabaRanking);
    if (!ranking) {
        // Nothing was pushed, so onEnter will not run to enable the button; it has to be done
        // here.
        enableRankingButton();
        return;
    }
    Director::getInstance()->pushScene(ranking);
}

void KyabaScene::enableRankingButton() {
    Node* menu = backdrop() ? backdrop()->getChildByTag(kTagRankingMenu) : nullptr;
    if (auto* button = menu ? dynamic_cast<MenuItem*>(menu->getChildByTag(kTagRankingButton)) : nullptr)
        button->setEnabled(true);
}
