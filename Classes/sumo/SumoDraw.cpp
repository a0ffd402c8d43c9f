/*
 * Draws five wrestlers for a race and lets the player turn through them and buy tickets.
 * showSelectView rebuilds the picture, keeps the drawn wrestlers in sumoList and lays out the
 * cards, the ticket row and the buy button; turn then shifts the cards round a ring of five slots,
 * and onBuy checks the money. selectIndex counts from 1 and names the wrestler in the centre slot,
 * while a card's tag tells its slot. In the first-time help the flags for count, buying and
 * turning hold the player to one step at a time.
 */
#include "sumo/SumoScene.h"

#include "data/SumoData.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

constexpr float kCardScale = 0.75f;
constexpr int kFrameZ = 15;
constexpr int kCardZ = 10;
// Right after a draw, slots 0 to 4 hold these list positions: the first drawn stands in the centre.
constexpr int kSlotStart[SumoScene::kCardCount] = {3, 4, 0, 1, 2};

int priceOf(int race) {
    if (race == 2) return 1000;
    if (race == 3) return 10000;
    return 100;
}

// The first position with the lowest odds (a later equal one does not count).
int favouriteOf(const std::vector<SumoData*>& wrestlers) {
    int index = 0;
    // Rates of 1000 or more never get below this start value, so a list of such rates gives 0, as
    // an empty one does. Rates 3.5, 2.1, 2.1 give 1.
    float lowest = 1000.0f;
    for (size_t i = 0; i < wrestlers.size(); ++i) {
        if (wrestlers[i]->getRate() < lowest) {
            lowest = wrestlers[i]->getRate();
            index = static_cast<int>(i);
        }
    }
    return index;
}

}  // namespace

void SumoScene::showSelectView() {
    // A race needs five wrestlers: a short one draws nothing and the race selection stays.
    std::vector<SumoData*> wrestlers = Util::getSumoDataArray(raceNo);
    if (wrestlers.size() < static_cast<size_t>(kCardCount)) {
        log("sumo race too short!! race %d wrestlers %d", raceNo, static_cast<int>(wrestlers.size()));
        // Each wrestler in the array carries a reference that has to be released here, as on the
        // other early return; further down the references pass to sumoList.
        for (SumoData* w : wrestlers) w->release();
        return;
    }

    Util::setBackgroundMusic("ohayashi.mp3");
    isSheetInputEnabled = true;
    isBuyEnabled = true;
    isSelectMoveEnabled = true;
    Node* picture = background();
    if (!picture) {
        for (SumoData* w : wrestlers) w->release();
        return;
    }
    const float barY = titleBarTop() - PopupParts::frameHeight("titlebar.png") / 2;
    picture->removeAllChildren();
    dressBackground(raceNo);
    const Size ps = picture->getContentSize();

    selectIndex = 1;
    viewMode = 1;
    sheetPrice = priceOf(raceNo);
    maxSheetNum = kMaxSheetNum;

    showIntro();

    // The draw: a fresh shuffle; during the first-time help the favourite goes third.
    Util::shuffle(wrestlers);
    const bool firstTime = !Util::isTutorialDone(4);
    if (firstTime) {
        const int favourite = favouriteOf(wrestlers);
        // The favourite may come from beyond the first five. The swap brings it in at position 2,
        // which is two left turns away from the start.
        if (favourite != 2) std::swap(wrestlers[favourite], wrestlers[2]);
    }
    // The old list is let go before the new five move in. Their references pass from wrestlers to
    // sumoList, and those past the fifth are released.
    releaseList();
    for (size_t i = 0; i < wrestlers.size(); ++i) {
        if (i < static_cast<size_t>(kCardCount)) {
            wrestlers[i]->setWaku(static_cast<int>(i) + 1);
            sumoList.push_back(wrestlers[i]);
            log("%d枠 %s Level.%d", wrestlers[i]->getWaku(), wrestlers[i]->getName().c_str(),
                wrestlers[i]->getLevel());
        } else {
            wrestlers[i]->release();
        }
    }

    Label* heading = GameLabel::outlined(text(4), 16, Color4B::BLACK);
    heading->setPosition(Vec2(ps.width / 2, barY + 10));
    picture->addChild(heading, 5, kTagHeading);
    Sprite* frame = PopupParts::frameSprite("kyaba_sentaku.png");
    const float headingBottom = heading->getPositionY() - heading->getContentSize().height / 2;
    frame->setPosition(Vec2(ps.width / 2, headingBottom - 10 - frame->getContentSize().height / 2));
    picture->addChild(frame, kFrameZ, kTagSelectFrame);
    const float frameTop = frame->getPositionY() + frame->getContentSize().height / 2;
    const float frameBottom = frame->getPositionY() - frame->getContentSize().height / 2;

    // Kept for turn, which has to place later cards at the same height.
    cardTop_ = frameTop;
    // In general slot s holds list position (selectIndex - 1 + s - 2) modulo 5. With selectIndex 1
    // that gives 3, 4, 0, 1, 2, and turn keeps to the same rule.
    for (int slot = 0; slot < kCardCount; ++slot) placeCard(slot, kSlotStart[slot], cardTop_);

    if (firstTime) {
        isSheetInputEnabled = false;
        isBuyEnabled = false;
        // Searched again because equal odds can leave it elsewhere: with rates 2.0, 3.0, 2.0 at
        // the front, positions 0 and 2 are swapped and the first lowest is still 0.
        topHorseIndex = favouriteOf(sumoList);
        log("top horse => %s,[%f]", sumoList[topHorseIndex]->getName().c_str(), sumoList[topHorseIndex]->getRate());
    } else if (!Util::isTutorialDone(24) && raceNo != 1) {
        // Marked as done at once, although the slide is asked for only after 2 s.
        TutorialSlide::showAfter(2.0f, picture, Util::tutorialKey(24), kZWindow, kTagWindow);
        Util::setTutorialDone(24);
    }

    // The ticket row: the price of one, the box with the count, the unit.
    const float visibleMidX = picture->convertToNodeSpace(Vec2(visibleRect().getMidX(), 0)).x;
    Scale9Sprite* box = Scale9Sprite::createWithSpriteFrameName("nyuryoku.png");
    Node* boxNode = box;
    if (box) {
        box->setContentSize(Size(60, 30));
    } else {
        log("frame missing => %s", "nyuryoku.png");
        // The plain node gets the box's size and a centred anchor, so the labels placed by its
        // bounding box come out the same.
        boxNode = Node::create();
        boxNode->setContentSize(Size(60, 30));
        boxNode->setAnchorPoint(Vec2(0.5f, 0.5f));
    }
    // 15 is half the box's height, which leaves a gap of 5 under the frame. With visibleMidX 160
    // the box spans x 115 to 175, so the price ends at 110 and the unit starts at 180.
    boxNode->setPosition(Vec2(visibleMidX - 15, frameBottom - 5 - 15));
    picture->addChild(boxNode, 5, kTagSheetBox);
    const Rect boxRect = boxNode->getBoundingBox();

    Label* price = GameLabel::outlined(Util::formatText(text(5), {Util::formatNumber(sheetPrice)}), 14, Color4B::BLACK);
    price->setPosition(Vec2(boxRect.getMinX() - 5 - price->getContentSize().width / 2, boxRect.getMidY()));
    picture->addChild(price, 5);
    Label* count = GameLabel::create(Util::formatText("%d", {sheetNum}), 16, kBlue);
    count->setAnchorPoint(Vec2(1.0f, 0.5f));
    count->setPosition(Vec2(boxRect.getMaxX() - 5, boxRect.getMidY()));
    picture->addChild(count, 6, kTagSheetLabel);
    Label* unit = GameLabel::outlined(text(6), 16, kBlue);
    unit->setPosition(Vec2(boxRect.getMaxX() + 5 + unit->getContentSize().width / 2, boxRect.getMidY()));
    picture->addChild(unit, 5);

    Label* total = GameLabel::outlined(Util::formatText(text(7), {Util::formatNumber(sheetNum * sheetPrice)}), 16, kRed);
    const float totalY = boxRect.getMinY() - 5 - total->getContentSize().height / 2;
    total->setPosition(Vec2(visibleMidX - 10, totalY));
    picture->addChild(total, 5, kTagTotalLabel);

    // Tall screens have room for the buy button under the total; short ones put it beside it.
    MenuItemSprite* buy = PopupParts::tintedButton("button5.png", [this](Ref*) { onBuy(); });
    if (buy) {
        Menu* menu = Menu::create(buy);
        menu->setPosition(Vec2::ZERO);
        const Size bs = buy->getContentSize();
        if (visibleRect().size.height > 480) {
            buy->setPosition(Vec2(visibleMidX, totalY - total->getContentSize().height / 2 - 1 - bs.height / 2));
        } else {
            const float visibleRight = picture->convertToNodeSpace(Vec2(visibleRect().getMaxX(), 0)).x;
            buy->setPosition(Vec2(visibleRight - bs.width / 2, totalY));
        }
        picture->addChild(menu, 5, kTagBuyMenu);
    }

    if (Util::isTutorialDone(7)) addReturnButton(barY + 10, [this] { showRaceSelectView(); });
}

// The popup slides in, stands for 1 s and closes; the finger hint is chained to the end of the
// closing. If no popup comes, the hint is left out as well.
void SumoScene::showIntro() {
    Node* picture = background();
    Popup* intro = Popup::placeOn(picture, kZPopup, kTagPopup, 1.5f, 1.0f, kTagPanel);
    if (!intro) return;
    intro->setClosesByItself(true);
    const Size pn = intro->panelSize();
    intro->addLine(text(3), 14, Vec2(pn.width / 2, pn.height / 2), kBlue);
    intro->slideInTo(picture->getContentSize().height / 2, [this, intro] {
        intro->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this, intro] {
                                              intro->close([this] {
                                                  if (!Util::isTutorialDone(4)) showFingerHint();
                                              });
                                          }),
                                          nullptr));
    });
}

void SumoScene::showFingerHint() {
    Node* picture = background();
    if (!picture) return;
    TutorialSlide::show(picture, Util::tutorialKey(4), kZWindow, kTagWindow);
    Node* frame = picture->getChildByTag(kTagSelectFrame);
    if (!frame) return;
    Sprite* finger = PopupParts::frameSprite("hitosashiyubi.png");
    const Vec2 start = frame->getPosition();
    finger->setPosition(start);
    picture->addChild(finger, kZPointer, kTagPointer);
    finger->setVisible(false);
    const float width = finger->getContentSize().width;
    finger->runAction(Sequence::create(
        DelayTime::create(1.0f), Show::create(), CallFunc::create([finger, start, width] {
            // The endless loop is started from a callback because a Sequence needs steps that end.
            // Each lap of 2.2 s returns to start by an absolute MoveTo, so no drift adds up. turn
            // removes the finger by its tag when the favourite is reached.
            finger->runAction(RepeatForever::create(Sequence::create(MoveBy::create(1.0f, Vec2(-2 * width, 0)),
                                                                     FadeOut::create(0.5f), MoveTo::create(0.2f, start),
                                                                     FadeIn::create(0.5f), nullptr)));
        }),
        nullptr));
}

// Returns a card not yet placed for a position in sumoList counted from 0; at() throws when the
// position is out of range.
Node* SumoScene::createSelect(int index) {
    SumoData* wrestler = sumoList.at(static_cast<size_t>(index));
    Sprite* card = PopupParts::frameSprite(Util::formatText("rikisi%d_10.png", {wrestler->getNo()}));
    const Size cs = card->getContentSize();
    Label* odds = GameLabel::outlined(Util::formatText(text(14), {static_cast<double>(wrestler->getRate())}), 22, kRed);
    // Both labels hang below the card: the odds touch its lower edge and the name begins 40 under
    // it, measured before placeCard scales the whole by 0.75.
    odds->setPosition(Vec2(cs.width / 2, -odds->getContentSize().height / 2));
    card->addChild(odds, 1);
    Label* name = GameLabel::outlined(GameLabel::verticalText(wrestler->getName()), 22, Color4B::BLACK,
                                      GameLabel::kOutlineWidth, Color4B::WHITE, TextHAlignment::CENTER);
    name->setPosition(Vec2(cs.width / 2, -40 - name->getContentSize().height / 2));
    card->addChild(name, 1);
    return card;
}

void SumoScene::placeCard(int slot, int listIndex, float cardTop) {
    Node* picture = background();
    Node* card = createSelect(listIndex);
    const float w = picture->getContentSize().width;
    card->setScale(kCardScale);
    // The slots are a third of the picture apart with slot 2 in the middle: for a width of 300, x
    // is -50, 50, 150, 250 and 350, so the outer two are centred outside it. The height is chosen
    // so that the card's top meets cardTop.
    card->setPosition(Vec2(w / 2 + (slot - 2) * w / 3, cardTop - card->getContentSize().height * kCardScale / 2));
    picture->addChild(card, kCardZ, kTagCardFirst + slot);
}

bool SumoScene::isSelectMove() {
    Node* picture = background();
    if (!picture) return true;
    // A moving card keeps its old tag until it arrives, so two cards may share one: ask them all.
    for (Node* card : picture->getChildren()) {
        const int tag = card->getTag();
        if (tag >= kTagCardFirst && tag < kTagCardFirst + kCardCount && card->getNumberOfRunningActions() > 0)
            return true;
    }
    return false;
}

void SumoScene::selectMoveLeft() { turn(true); }

void SumoScene::selectMoveRight() { turn(false); }

void SumoScene::turn(bool left) {
    Node* picture = background();
    // A turn during a move is refused, because the tags name the right slots only when all the
    // cards have arrived.
    if (!picture || isSelectMove() || !isSelectMoveEnabled || sumoList.size() != static_cast<size_t>(kCardCount))
        return;
    const float w = picture->getContentSize().width;
    const int leaving = left ? 0 : kCardCount - 1;
    const int step = left ? -1 : 1;
    // Every card is found before the new one comes in under an outer slot's tag.
    std::vector<Node*> cards(kCardCount, nullptr);
    for (int slot = 0; slot < kCardCount; ++slot) cards[slot] = picture->getChildByTag(kTagCardFirst + slot);
    for (int slot = 0; slot < kCardCount; ++slot) {
        Node* card = cards[slot];
        if (!card) continue;
        if (slot == leaving) {
            card->removeFromParentAndCleanup(true);
            continue;
        }
        // Tagged for its new slot on arrival; until then it keeps the old one.
        const int newTag = kTagCardFirst + slot + step;
        card->runAction(Sequence::create(MoveBy::create(kCardSeconds, Vec2(step * w / 3, 0)),
                                         CallFunc::create([card, newTag] { card->setTag(newTag); }), nullptr));
    }
    if (left) {
        // Uses the old selectIndex, so it has to come before the update. From selectIndex 1, a
        // left turn adds list position 3 on the right and selectIndex becomes 2; a right turn adds
        // position 2 on the left and selectIndex wraps to 5.
        placeCard(kCardCount - 1, (selectIndex + 2) % kCardCount, cardTop_);
        selectIndex = selectIndex == kCardCount ? 1 : selectIndex + 1;
    } else {
        placeCard(0, (selectIndex + 1) % kCardCount, cardTop_);
        selectIndex = selectIndex == 1 ? kCardCount : selectIndex - 1;
    }

    // Goes on only when the turn has brought the favourite to the centre; topHorseIndex counts
    // from 0 and selectIndex from 1.
    if (Util::isTutorialDone(5) || selectIndex != topHorseIndex + 1) return;
    picture->removeChildByTag(kTagPointer);
    TutorialSlide::show(picture, Util::tutorialKey(5), kZWindow, kTagWindow);
    if (Node* box = picture->getChildByTag(kTagSheetBox)) {
        const Rect r = box->getBoundingBox();
        addDownPointer(picture, Vec2(r.getMidX(), r.getMaxY() + PopupParts::frameHeight("arrow_up.png") / 2),
                       kTagPointer);
    }
    // The favourite is now held in the centre and the count can be entered, while buying stays
    // locked.
    isSelectMoveEnabled = false;
    isSheetInputEnabled = true;
    isBuyEnabled = false;
}

void SumoScene::onBuy() {
    if (!isBuyEnabled) return;
    PopupParts::playTapSound();
    // A total equal to the money is enough: three sheets at 1000 with 3000 in hand go to the
    // confirmation.
    if (Util::getMoney() < sheetNum * sheetPrice)
        showCannotBuy();
    else
        showBuyConfirm();
}
