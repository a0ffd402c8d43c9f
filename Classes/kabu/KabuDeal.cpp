#include <cstdio>

#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "kabu/KabuScene.h"
#include "shell/ModalLayer.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"

using namespace engine;

namespace {

// Seconds. A face-up card flies for 0.25, turns edge-on for 0.25 and opens for 0.25, so it is
// settled after 0.75; its number exists from 0.5 on.
constexpr float kFlight = 0.25f;
constexpr float kTurn = 0.25f;
constexpr float kNextLine = 0.75f;

std::string cardFace(int number, int suit) {
    char name[48];
    std::snprintf(name, sizeof name, "kabu_card%d_%d.png", number, suit);
    return name;
}

}  // namespace

void KabuScene::playSound(const char* file) {
    if (Util::isSE()) AudioEngine::getInstance()->playEffect(file);
}

// Hands and their nodes.

std::vector<int>& KabuScene::handCards(int hand) {
    if (hand == KabuRules::kDealer) return dealerCards_;
    return hand == KabuRules::kLine2 ? line2Cards_ : line1Cards_;
}

const std::vector<int>& KabuScene::cardsOf(int hand) const {
    if (hand == KabuRules::kDealer) return dealerCards_;
    return hand == KabuRules::kLine2 ? line2Cards_ : line1Cards_;
}

int& KabuScene::handCount(int hand) {
    if (hand == KabuRules::kDealer) return dealerCardCount_;
    return hand == KabuRules::kLine2 ? line2CardCount_ : line1CardCount_;
}

// n counts from 1, so base + 1 is a line's first card, the node that chooseLine tests and the
// lesson arrow points at.
int KabuScene::cardTag(int hand, int n) const {
    if (hand == KabuRules::kDealer) return kTagDealerCard + n;
    return (hand == KabuRules::kLine2 ? kTagLine2Card : kTagLine1Card) + n;
}

int KabuScene::totalTag(int hand) const {
    if (hand == KabuRules::kDealer) return kTagDealerTotal;
    return hand == KabuRules::kLine2 ? kTagLine2Total : kTagLine1Total;
}

int KabuScene::getUserSelectLine() const {
    for (int line = 1; line <= 4; ++line) {
        auto it = selectLine_.find(line);
        if (it != selectLine_.end() && it->second) return line;
    }
    return 0;
}

void KabuScene::selectClear() {
    Node* table = this->table();
    if (!table) return;
    selectLine_[1] = false;
    if (Node* frame = table->getChildByTag(kTagLine1Frame)) frame->setVisible(false);
    selectLine_[2] = false;
    if (Node* frame = table->getChildByTag(kTagLine2Frame)) frame->setVisible(false);
}

bool KabuScene::isAlreadyNum(int number) const { return dealtCards_.hasNumber(number); }

// Puts the face on a card node that so far shows the back. A missing picture is logged and the
// back stays, but the number badge is added either way; number 7 of suit 2 asks for
// kabu_card7_2.png and kabu_number7.png.
void KabuScene::createCard(Sprite* card, int suit, int number) {
    if (!card) return;
    const std::string face = cardFace(number, suit);
    if (SpriteFrameCache::getInstance()->getSpriteFrameByName(face))
        Util::replaceSpriteImageFromCache(card, face);
    else
        engine::log("picture missing => %s", face.c_str());
    char badgeName[32];
    std::snprintf(badgeName, sizeof badgeName, "kabu_number%d.png", number);
    Sprite* badge = PopupParts::partSprite(badgeName);
    const Size bs = badge->getContentSize();
    badge->setPosition(Vec2(bs.width / 2, card->getContentSize().height - bs.height / 2 - 2));
    card->addChild(badge);
}

// Shows one speaker's line and silences the other, so that the two balloons don't talk at once. An
// empty line just hides both.
void KabuScene::showFukidashi(std::string line, bool player, bool hidesAfter) {
    Node* table = this->table();
    if (!table) return;
    if (Node* other = table->getChildByTag(player ? kTagDealerBalloon : kTagPlayerBalloon)) {
        other->setVisible(false);
        other->stopAllActions();
    }
    Node* balloon = table->getChildByTag(player ? kTagPlayerBalloon : kTagDealerBalloon);
    if (!balloon) return;
    // An earlier line's 2 s hide may still be pending and would take the new line away too soon.
    balloon->stopActionByTag(kTagBalloonHide);
    if (line.empty()) {
        balloon->setVisible(false);
        return;
    }
    if (auto* label = dynamic_cast<Label*>(balloon->getChildByTag(kTagBalloonLabel))) label->setString(line);
    balloon->setVisible(true);
    if (hidesAfter) {
        Action* hide = balloon->runAction(Sequence::create(DelayTime::create(2.0f), Hide::create()));
        hide->setTag(kTagBalloonHide);
    }
}

// The opening deal: line 1, line 2, the dealer's face-down card, then the line choice.

void KabuScene::readyDeal() {
    initMap();
    Node* table = this->table();
    if (!table) return;
    ModalLayer* blocker = ModalLayer::create();
    blocker->setOpacity(0);
    blocker->setBackgroundOpacity(0);
    table->addChild(blocker, kZPopup, kTagPopup);
    hitCard(KabuRules::kLine1, true);
    later(0.5f, [this] { hitCard(KabuRules::kLine2, true); });
    later(1.0f, [this] { hitCard(KabuRules::kDealer, false); });
    later(1.75f, [this] {
        Node* table = this->table();
        if (!table) return;
        table->removeChildByTag(kTagPopup);
        selectBet();
    });
}

// The deal proper, once a line is chosen.

void KabuScene::startDeal() {
    gameState_ = 3;
    visit_.startDeal(bossMatch());
    // The stake is taken here, when the deal really starts, and not when it was tapped. A boss
    // match leaves the money alone.
    if (!bossMatch()) Util::setMoney(Util::getMoney() - bet_);
    showFukidashi("", false, true);
    Node* table = this->table();
    if (!table) return;
    // One started deal uses up one count of the item: 3 becomes 2, while 1 becomes 0 and clears
    // the item in the scene and through Util.
    if (currentUseItem_ != 0) {
        --itemUseCount_;
        if (itemUseCount_ < 1) {
            itemUseCount_ = 0;
            currentUseItem_ = 0;
            Util::setCurrentUseItemNo(0);
            hideCurrentItem();
        }
    }
    currentLine_ = 1;
    hitCard(KabuRules::kLine1, true);
    hideItemSelectLayer();
    addActionButtons();
}

void KabuScene::addActionButtons() {
    Node* table = this->table();
    if (!table) return;
    std::vector<MenuItem*> items;
    const std::pair<const char*, int> buttons[] = {
        {"kabu_button2.png", kTagHit}, {"kabu_button1.png", kTagStand}, {"kabu_button3.png", kTagRedraw}};
    for (const auto& [frame, which] : buttons) {
        if (which == kTagRedraw && currentUseItem_ != 303) continue;
        const int tag = which;
        MenuItemSprite* item =
            PopupParts::tintedButton(frame, [this, tag](Ref* sender) { tapAction(dynamic_cast<MenuItem*>(sender), tag); });
        if (!item) continue;
        item->setTag(which);
        items.push_back(item);
    }
    if (items.empty()) return;
    Menu* menu = Menu::createWithArray(items);
    menu->alignItemsHorizontallyWithPadding(5);
    const Size ts = table->getContentSize();
    menu->setPosition(Vec2(ts.width / 2, 2 * items[0]->getContentSize().height - 20));
    table->addChild(menu, 1, kTagActions);
    auto it = selectLine_.find(1);
    menu->setVisible(it != selectLine_.end() && it->second);
}

void KabuScene::tapAction(MenuItem* item, int which) {
    // The buttons act only during the player's own line and while no card is moving. With no card
    // moving, the line's count and vector agree, which the redraw depends on.
    if (!selectLine_[currentLine_] || isDealing_) return;
    if (item) {
        item->setEnabled(false);
        if (which == kTagRedraw) item->setVisible(false);
    }
    Node* table = this->table();
    if (!table) return;
    PopupParts::playTapSound();
    const int line = currentLine_;
    const bool canDraw = handCards(line).size() < 3 && !isShippin(line) && !isKuppin(line) && !isArashi(line);
    auto hideButtons = [table] {
        if (Node* actions = table->getChildByTag(kTagActions)) actions->setVisible(false);
        if (Node* help = table->getChildByTag(kTagHelpButton)) help->setVisible(false);
    };
    switch (which) {
        case kTagHit:
            if (handCards(line).size() >= 3) {
                engine::log("already hit 3rd card ");
                return;
            }
            if (canDraw) hitCard(line, true);
            // hitCard shows the menu when it serves the chosen line, so the buttons have to be
            // hidden after it.
            hideButtons();
            break;
        case kTagStand:
            if (currentLine_ > 1) {
                openDealerCard();
            } else {
                ++currentLine_;
                hitCard(currentLine_, true);
            }
            hideButtons();
            break;
        case kTagRedraw:
            if (!canDraw) return;
            // The count still names the last card when its node is removed. With two cards the
            // node at base + 2 goes, the count drops to 1, and hitCard raises it to 2 again, so
            // the new card takes the same tag and place.
            handCards(line).pop_back();
            table->removeChildByTag(cardTag(line, handCount(line)));
            --handCount(line);
            hitCard(line, true);
            break;
        default: break;
    }
}

// One card to a hand.

void KabuScene::hitCard(int hand, bool faceUp) {
    isDealing_ = true;
    playSound("card_kubaru.mp3");
    Node* table = this->table();
    if (!table) return;
    if (Node* actions = table->getChildByTag(kTagActions); actions && hand == getUserSelectLine())
        actions->setVisible(true);

    Sprite* card = PopupParts::partSprite("kabu_card0.png");
    const Size ts = table->getContentSize();
    const Size cs = card->getContentSize();
    const float w = cs.width;
    const float h = cs.height;
    const int n = ++handCount(hand);
    Vec2 from;
    Vec2 to;
    auto addTotal = [&](const Vec2& at, int z) {
        if (table->getChildByTag(totalTag(hand))) return;
        Label* total = GameLabel::create("0", 18, bossMatch() ? Color4B::BLACK : Color4B::WHITE,
                                         TextHAlignment::CENTER);
        total->setPosition(Vec2(at.x, at.y + h / 2 + total->getContentSize().height / 2 + 3));
        total->setVisible(false);
        table->addChild(total, z, totalTag(hand));
    };
    if (hand == KabuRules::kDealer) {
        from = Vec2(ts.width + w / 2, ts.height / 2 + h);
        // Each new dealer card lands a sixth of a card further right while the earlier ones slide
        // left: at width 42 the second lands 7 right of the middle and the first moves 12 left.
        to = Vec2(ts.width / 2 + (n - 1) * w / 6, from.y);
        addTotal(to, 0);
        for (int earlier = 1; earlier < n; ++earlier)
            if (Node* old = table->getChildByTag(cardTag(hand, earlier)))
                old->runAction(MoveBy::create(kFlight, Vec2(-w / 3.5f, 0)));
    } else {
        // A line's cards overlap by half, downwards: at height 60 they lie 20, 50 and 80 below the
        // table's middle.
        const float y = ts.height / 2 - (n - 1) * h / 2 - h / 3;
        from = Vec2(ts.width + w, y);
        to = Vec2(hand == KabuRules::kLine1 ? ts.width / 2 - w : ts.width / 2 + w, y);
        addTotal(to, n + 4);
        const int frameTag = hand == KabuRules::kLine1 ? kTagLine1Frame : kTagLine2Frame;
        if (!table->getChildByTag(frameTag)) {
            Sprite* frame = PopupParts::partSprite("kabu_selected_frame.png");
            frame->setPosition(to);
            frame->setVisible(false);
            table->addChild(frame, n + 2, frameTag);
        }
    }
    card->setPosition(from);
    table->addChild(card, n + 3, cardTag(hand, n));
    const int build = build_;
    card->runAction(Sequence::create(MoveTo::create(kFlight, to), CallFunc::create([this, card, hand, faceUp, build] {
        if (build != build_) return;
        if (!faceUp) {
            checkCard(hand);
            isDealing_ = false;
            return;
        }
        card->runAction(Sequence::create(RotateBy::createAroundY(kTurn, 90), CallFunc::create([this, card, hand] {
            // The number is drawn with the card edge-on, when the picture can be swapped unseen.
            // state.cards still holds the hand without the new card.
            KabuRules::DrawState state;
            state.hand = hand;
            state.cards = &handCards(hand);
            state.line1CardCount = line1CardCount_;
            state.tutorial37Seen = Util::getUserDefaultInt("tutorial37") == 1;
            state.tutorial43Seen = Util::getUserDefaultInt("tutorial43") == 1;
            state.lessonDeal = isTutorialDeal_;
            state.gameState = gameState_;
            state.item = currentUseItem_;
            state.chosenLine = getUserSelectLine();
            state.floor = floor_;
            state.bossMatch = bossMatch();
            const KabuRules::Card drawn = KabuRules::draw(state, dealtCards_, &Util::getRand);
            if (drawn.lessonFour) isTutorialDeal_ = false;
            handCards(hand).push_back(drawn.number);
            createCard(card, drawn.suit, drawn.number);
            turnFaceUp(card, hand, hand == KabuRules::kDealer);
            checkCard(hand);
            isDealing_ = false;
        })));
    })));
}

void KabuScene::turnFaceUp(Sprite* card, int, bool upsideDown) {
    if (upsideDown) card->setRotation(180);
    // The card stands at 90 after the first quarter turn. Jumping to -90 and turning by 90 ends at
    // 0, so the face is not left mirrored.
    card->setRotationY(-90);
    card->runAction(RotateBy::createAroundY(kTurn, 90));
    playSound("card_mekuru.mp3");
}

// Turns over the card that was dealt face down. It bypasses hitCard because that card already has
// its node and its count; only the number is missing, and adding it brings dealerCards_ level with
// the count.
void KabuScene::openDealerCard() {
    engine::log("call openDealerCard");
    Node* table = this->table();
    if (!table) return;
    auto* card = dynamic_cast<Sprite*>(table->getChildByTag(kTagDealerCard + 1));
    if (!card) return;
    playSound("card_mekuru.mp3");
    const int build = build_;
    card->runAction(Sequence::create(RotateBy::createAroundY(kTurn, 90), CallFunc::create([this, card, build] {
        if (build != build_) return;
        const KabuRules::Card drawn = KabuRules::drawOpened(dealtCards_, &Util::getRand);
        dealerCards_.push_back(drawn.number);
        createCard(card, drawn.suit, drawn.number);
        if (auto* total = dynamic_cast<Label*>(this->table()->getChildByTag(kTagDealerTotal))) {
            total->setString(Util::formatText("%d", {getTotal(dealerCards_)}));
            total->setVisible(true);
        }
        turnFaceUp(card, KabuRules::kDealer, true);
        card->runAction(Sequence::create(DelayTime::create(kTurn), CallFunc::create([this, build] {
            if (build == build_) hitCard(KabuRules::kDealer, true);
        })));
    })));
}

void KabuScene::hitNextLine() {
    later(kNextLine, [this] {
        if (currentLine_ > 1) {
            openDealerCard();
            return;
        }
        ++currentLine_;
        if (Node* table = this->table())
            if (Node* actions = table->getChildByTag(kTagActions)) actions->setVisible(selectLine_[currentLine_]);
        hitCard(currentLine_, true);
    });
}
