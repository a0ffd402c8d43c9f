/*
 * Runs the giving of a present: showGoodsMenu lists the presents, confirmGoodsPresent lays a popup
 * with the price over the list, and givePresent takes the money, rates the present and stores its
 * effect. A present of three hearts or more may lead to a quiz instead; otherwise cutInStep plays
 * a cut-in or goes straight on to showThanks. The steps find each other's layers by their tags on
 * the floor node, which is looked up again in each step because some run from later callbacks.
 */
#include <cstdio>

#include "club/KyabaFloorScene.h"
#include "data/KyabaData.h"
#include "data/KyabaGoodsData.h"
#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "shell/ModalLayer.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/HouseTap.h"
#include "shell/parts/ParticleBurst.h"
#include "shell/parts/SpeechBalloon.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

const Color4B kBlue(0, 0, 255, 255);
const Color3B kPressed(100, 100, 100);

// A present the player may not choose yet: it looks pressed and says nothing when tapped.
MenuItemSprite* lockedButton(const std::string& frame) {
    // Both states need a sprite of their own; with the same tint on each, the button does not
    // change under a finger.
    Sprite* normal = PopupParts::frameSprite(frame);
    Sprite* selected = PopupParts::frameSprite(frame);
    normal->setColor(kPressed);
    selected->setColor(kPressed);
    return MenuItemSprite::create(normal, selected, nullptr);
}

}  // namespace

void KyabaFloorScene::placeCover(Node* floor, Node* cover) {
    const Director* director = Director::getInstance();
    const Size vis = director->getVisibleSize();
    // The centre of the visible screen is converted into the floor's space, so the cover is
    // centred on the screen wherever the floor lies.
    cover->setPosition(floor->convertToNodeSpace(director->getVisibleOrigin() + Vec2(vis.width / 2, vis.height / 2)));
}

Vec2 KyabaFloorScene::onCover(const Node* floor, const Node* cover, const Vec2& point) {
    // The point goes through world coordinates, so the cover must already have its place in the
    // floor when this is called.
    return cover->convertToNodeSpace(floor->convertToWorldSpace(point));
}

// Pairs the gain with the hearts. Her three favourites bring 5, 4 or 3 hearts and so can reach the
// quiz and the cut-in, which start at 3; other presents stay below. Their hearts are drawn at
// random, so a caller must keep the result and not rate the same present twice.
KyabaFloorScene::Gift KyabaFloorScene::rateGift(int no) const {
    if (no == kyaba_->getLike1stNo()) return {30, 5};
    if (no == kyaba_->getLike2ndNo()) return {20, 4};
    if (no == kyaba_->getLike3rdNo()) return {10, 3};
    return {5, Util::getRand(1, 2)};
}

void KyabaFloorScene::showGoodsMenu(int level) {
    Node* floor = this->floor();
    if (!floor) return;
    const Size fs = floor->getContentSize();

    Popup* menu = Popup::createFromFile("kyaba_menu.png", kTagPanel);
    placeCover(floor, menu);
    floor->addChild(menu, kZPopup, kTagPopup);
    const Size ps = menu->panelSize();

    Label* title = menu->addLine(text(3), 16, Vec2(ps.width / 2, ps.height));
    // The height is set in a second step because it depends on the label's own size.
    title->setPositionY(ps.height - 4 * title->getContentSize().height);

    const bool firstPresent = !Util::isTutorialDone(26);
    if (firstPresent) {
        floor->scheduleOnce(
            [floor](float) {
                // This removes an arrow placed directly on the floor; the arrow on the menu item
                // has the same tag but another parent and stays.
                floor->removeChildByTag(kTagArrow);
                TutorialSlide::show(floor, "tutorial26", kZPopup);
            },
            0.5f, "tutorial26");
    }

    std::vector<KyabaGoodsData*> goods = Util::getKyabaGoodsDataArray(level);
    // A shop with fewer than nine presents fills its rows in order.
    const float rowY[3] = {ps.height / 2 + ps.height / 4 - 20, ps.height / 2, ps.height / 2 - ps.height / 4 + 20};
    for (int row = 0; row < 3; ++row) {
        std::vector<MenuItem*> items;
        // Seven presents fill the rows with 3, 3 and 1; any beyond the ninth are not shown.
        for (size_t i = row * 3; i < goods.size() && i < static_cast<size_t>(row * 3 + 3); ++i) {
            const int no = goods[i]->getNo();
            const std::string frame = named("kyaba_goods_%d.png", no);
            MenuItemSprite* item = nullptr;
            // During the first present her second favourite is the one that can be chosen, and the
            // arrow points it out.
            if (firstPresent && no != kyaba_->getLike2ndNo()) {
                item = lockedButton(frame);
            } else {
                item = HouseTap::tableButton(frame, [this, no] { confirmGoodsPresent(no); });
                if (item && firstPresent) {
                    Sprite* arrow = PopupParts::frameSprite("arrow_up.png");
                    arrow->setRotation(180);
                    const Size is = item->getContentSize();
                    arrow->setPosition(Vec2(is.width / 2, is.height + arrow->getContentSize().height / 2));
                    item->addChild(arrow, 17, kTagArrow);
                    arrow->runAction(RepeatForever::create(
                        Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f), nullptr)));
                }
            }
            if (item) {
                // The tag follows the present's number, not its place in the grid.
                item->setTag(kTagGoodsBase + no);
                items.push_back(item);
            }
        }
        if (!items.empty()) menu->addItemRow(items, rowY[row], 5, kTagGoodsRow + row);
    }
    // The records are released once the items exist; the tap callbacks hold just the number and
    // load the record again.
    for (KyabaGoodsData* g : goods) g->release();

    menu->addButtonRow({Popup::tapButton("button4.png", kTagCloseButton)}, PopupParts::frameHeight("button4.png"),
                       20);
    // The middle of the floor is given as a height in the menu's own space.
    menu->slideInTo(onCover(floor, menu, Vec2(0, fs.height / 2)).y);
}

void KyabaFloorScene::confirmGoodsPresent(int no) {
    Node* floor = this->floor();
    if (!floor) return;
    // The smart pointer takes over the reference, so the record is released on each way out of the
    // method.
    RefPtr<KyabaGoodsData> goods = RefPtr<KyabaGoodsData>::adopt(Util::getKyabaGoodsData(no));
    if (!goods) {
        engine::log("no present record => %d", no);
        return;
    }
    Popup* confirm = Popup::placeOn(floor, kZConfirm, kTagConfirm, 1.1f, 1.3f, kTagPanel);
    if (!confirm) return;
    // Not dimmed: the goods menu stays in sight below it.
    confirm->setBackgroundOpacity(0);
    const Size ps = confirm->panelSize();
    Node* panel = confirm->panel();

    Label* name = confirm->addLine(goods->getName(), 16, Vec2(ps.width / 2, 0), kBlue);
    name->setPositionY(ps.height - name->getContentSize().height - 10);

    Sprite* picture = PopupParts::frameSprite(named("kyaba_goods_%d.png", no));
    const float pictureH = picture->getContentSize().height;
    // The picture stands on the middle line of the panel: its lower edge is at half the panel's
    // height.
    picture->setPosition(Vec2(ps.width / 2, ps.height / 2 + pictureH / 2));
    panel->addChild(picture, 1);

    Label* price = confirm->addLine(Util::formatNumber(goods->getPrice()) + text(9), 16, Vec2(ps.width / 2, 0), kBlue);
    // The lines are stacked downwards with gaps of 10. On a panel 400 high with labels 20 high,
    // the price is centred at 200 - 10 - 10 = 180 and the question at 150.
    const float priceY = picture->getPositionY() - pictureH / 2 - price->getContentSize().height / 2 - 10;
    price->setPositionY(priceY);

    // The money is compared with the price once, here.
    const bool affordable = Util::getMoney() >= goods->getPrice();
    Label* ask = confirm->addLine(affordable ? text(5) : text(4), 16, Vec2(ps.width / 2, 0));
    ask->setPositionY(priceY - price->getContentSize().height / 2 - ask->getContentSize().height / 2 - 10);

    if (!affordable) {
        confirm->addButtonRow({Popup::tapButton("button4.png", kTagCloseButton)},
                              PopupParts::frameHeight("button4.png"), 20);
    } else {
        // givePresent subtracts the price without comparing again, so it may be offered in this
        // branch alone.
        MenuItemSprite* give = HouseTap::tableButton("button1.png", [this, no] { givePresent(no); }, true);
        MenuItemSprite* cancel = HouseTap::tableButton("button2.png", [confirm] { confirm->close(); });
        std::vector<MenuItem*> items;
        if (give) {
            give->setTag(kTagGiveButton);
            items.push_back(give);
        }
        if (cancel) {
            cancel->setTag(kTagCancelButton);
            items.push_back(cancel);
        }
        confirm->addItemRow(items, PopupParts::frameHeight("button4.png"), 20);
    }
    confirm->slideIn();
}

void KyabaFloorScene::givePresent(int no) {
    RefPtr<KyabaGoodsData> goods = RefPtr<KyabaGoodsData>::adopt(Util::getKyabaGoodsData(no));
    // A missing record ends the call before money or progress has been touched.
    if (!goods) return;
    const int price = goods->getPrice();
    Util::setMoney(Util::getMoney() - price);
    for (int step : {10, 11, 12, 14, 26})
        if (!Util::isTutorialDone(step)) Util::setTutorialDone(step);
    Util::setOnlyButton(0);
    SpeechBalloon::stopTalk(this, kTalkKey);

    // Rated once and kept, since a second call could draw other hearts for the same present.
    const Gift gift = rateGift(no);
    Util::setLastMistugiDate(Util::getDateInteger(0));
    Util::setLastMistugiGirlNo(kyaba_->getNo());
    // Every present is reported, also one that brings a quiz.
    sendMitsuguScore(shopLevel_, kyaba_->getNo(), price);

    // checkQuestion is asked just for three hearts or more. On a quiz the gain and the number pass
    // to the banner, and neither setGoods nor updateMitsugiData runs here.
    if (gift.hearts >= 3 && checkQuestion()) {
        showQuestionBanner(gift.gain, no);
        return;
    }
    setGoods(no);
    const int levels = updateMitsugiData(gift.gain);
    Node* floor = this->floor();
    if (!floor) return;
    floor->removeChildByTag(kTagPopup);
    const int hearts = gift.hearts;
    auto* confirm = dynamic_cast<Popup*>(floor->getChildByTag(kTagConfirm));
    // The cut-in normally waits until the confirm popup has closed. With no such popup, or when
    // close returns false, it is started directly so that the sequence goes on.
    if (!confirm || !confirm->close([this, hearts, levels] { cutInStep(hearts, levels); }))
        cutInStep(hearts, levels);
}

void KyabaFloorScene::cutInStep(int hearts, int levels) {
    Node* floor = this->floor();
    if (!floor) return;
    // Leftover layers go first, as the cut-in's cover takes over the popup's tag.
    for (int tag : {kTagPopup, kTagConfirm, kTagArrow}) floor->removeChildByTag(tag);
    if (hearts < 3) {
        showThanks(hearts, levels, "");
        return;
    }
    const Size fs = floor->getContentSize();
    ModalLayer* cover = ModalLayer::create();
    placeCover(floor, cover);
    floor->addChild(cover, kZPopup, kTagPopup);
    const Size cs = cover->getContentSize();

    Sprite* backdrop = PopupParts::pictureSprite(named("kyaba_cutin%d.png", hearts));
    backdrop->setPosition(Vec2(cs.width / 2, onCover(floor, cover, Vec2(0, fs.height / 2)).y));
    cover->addChild(backdrop);
    const Size bs = backdrop->getContentSize();

    Sprite* picture = PopupParts::frameSprite(cutInFrame(kyaba_->getNo(), hearts));
    const Size ps = picture->getContentSize();
    // The picture starts beyond the right edge: with a backdrop 640 wide and a picture 300 wide
    // its centre is at 940 and its left edge at 790. It later leaves to -300, where its right edge
    // is at -150.
    picture->setPosition(Vec2(bs.width + ps.width, ps.height / 2));
    backdrop->addChild(picture, 2);

    AudioEngine::getInstance()->pauseBackgroundMusic();
    if (Util::isSE()) AudioEngine::getInstance()->playEffect("kyaba_cutin.mp3");
    // The burst hangs on the scene, not the floor, to lie above the header, so its point is given
    // in world coordinates.
    ParticleBurst::play(this, "kyaba.plist", floor->convertToWorldSpace(Vec2(fs.width, fs.height / 2)), kZAboveHeader);

    const float y = picture->getPositionY();
    // Five hearts add a flower behind the picture. The captured backdrop is the parent of the
    // picture whose action calls this, so it still exists then.
    auto kiku = [backdrop, bs, hearts] {
        if (hearts != 5) return;
        Sprite* flower = PopupParts::pictureSprite("kyaba_cutin_kiku.png");
        const Size ks = flower->getContentSize();
        flower->setPosition(Vec2(bs.width - ks.width / 2, ks.height / 2));
        flower->setOpacity(0);
        flower->setScale(0.1f);
        backdrop->addChild(flower, 1);
        flower->runAction(Spawn::create(ScaleTo::create(0.5f, 1.0f), FadeIn::create(0.5f), nullptr));
    };
    auto done = [this, hearts, levels] {
        // The closing step runs on the scene because it removes the cover, and with it the picture
        // whose action led here.
        runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([this, hearts, levels] {
                                       if (Util::isBGM()) AudioEngine::getInstance()->resumeBackgroundMusic();
                                       if (Node* f = this->floor()) f->removeChildByTag(kTagPopup);
                                       showThanks(hearts, levels, "");
                                   }),
                                   nullptr));
    };
    // The picture takes 0.5 seconds to come in, holds for 1.5 and leaves in 0.25; with the 0.2
    // pause in done, the thanks follow after 2.45 seconds.
    picture->runAction(Sequence::create(EaseBackInOut::create(MoveTo::create(0.5f, Vec2(ps.width / 2, y))),
                                        CallFunc::create(kiku), DelayTime::create(1.5f),
                                        EaseBackInOut::create(MoveTo::create(0.25f, Vec2(-ps.width, y))),
                                        CallFunc::create(done), nullptr));
}

// Plays n + 1 hearts one after another: n = 2 gives calls with 2, 1 and 0, about 2.25 seconds in
// all. The chain ends early if the floor or the hostess has gone by the next call.
void KyabaFloorScene::kyabaHeartAction(int n) {
    Node* floor = this->floor();
    if (!floor) return;
    engine::log("heart action start");
    Node* girl = floor->getChildByTag(kTagHostess);
    if (!girl) return;
    Sprite* heart = PopupParts::frameSprite("kyabaheart.png");
    const Size hs = heart->getContentSize();
    const Size gs = girl->getContentSize();
    Vec2 at(gs.width - hs.width / 2, gs.height - hs.height);
    if (shopLevel_ == 3) at.x -= 10;
    heart->setPosition(at);
    girl->addChild(heart);
    heart->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 1.03f), ScaleTo::create(0.5f, 0.75f),
                                                            ScaleTo::create(0.5f, 1.0f), nullptr)));
    // This runs alongside the endless pulsing and decides the heart's life. The next heart is
    // started before this one removes itself, so there is no gap between them.
    heart->runAction(Sequence::create(MoveTo::create(0.75f, at + Vec2(hs.width / 4, hs.height / 4)),
                                      CallFunc::create([this, n] {
                                          if (n > 0) kyabaHeartAction(n - 1);
                                      }),
                                      RemoveSelf::create(), nullptr));
}
