// The cho-han deal from the stake to the call: the bet popup, the first stake that spends the
// visit's action, the cup shake, the dealer's and the table's talk, and the call buttons.
#include <cstdio>

#include "casino/ChouhanScene.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "shell/MessageLayer.h"
#include "shell/PopupParts.h"
#include "shell/parts/CaptionButton.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/SpeechBalloon.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

// Carries a deal from the stake popup to the opening of the call buttons. Two digits scaled by the
// floor's unit make the stake; acceptBet checks it and keeps it in m_bet, and the popup's close
// leads to readyDeal, which times the cup shake and then calls selectBet. That sets m_game_state
// to 2, the state the repeated talk needs to go on. A tapped button puts its call in m_select and
// hands over to checkResult, which moves the state to 3. Nodes are looked up by tag, so tags must
// agree where they are set and read.
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
// Both talks are started and stopped by these keys. checkResult stops the dealer's talk with the
// same text written out, so a changed key has to change there too.
constexpr const char* kDealerTalk = "showDealerMessage";
constexpr const char* kTableTalk = "showKyakuMessage";

// The format must hold a single int conversion, since n is the one argument passed. The buffer
// keeps 63 characters and snprintf cuts off the rest.
std::string formatted(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

void playEffect(const char* file) {
    if (Util::isSE()) AudioEngine::getInstance()->playEffect(file);
}

// A missing frame is logged and leaves the present picture in place. When the frame exists, a node
// that is null or no Sprite is passed over without a log.
void showFrame(Node* node, const std::string& frame) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    if (sprite && f) sprite->setSpriteFrame(f);
    else if (!f) log("picture missing => %s", frame.c_str());
}

}  // namespace

int ChouhanScene::unit() const { return m_floor == 2 ? 1000 : m_floor == 3 ? 10000 : 100; }

// The digits are tens and ones of the unit: 2 and 5 on floor 2 give 25 * 1000 = 25000. The range
// is 0 to 99 units, so the largest stake is 990000 on floor 3.
int ChouhanScene::stakeOfDigits() const {
    if (m_bet_digits.size() < 2) return 0;
    return (m_bet_digits[0] * 10 + m_bet_digits[1]) * unit();
}

void ChouhanScene::showBetPricePopup() {
    // Each opening starts again at 01, the smallest stake acceptBet takes, whatever was staked
    // before.
    m_bet_digits = {0, 1};
    std::string suffix;
    // One zero for each power of ten in the unit, so that digits and suffix read as the full
    // amount: a unit of 1000 adds "000", and 25 reads as 25000.
    for (int u = unit(); u >= 10; u /= 10) suffix += "0";
    suffix += m_text[6];
    Node* bg = table();
    if (!bg) return;
    Popup* popup = Popup::openOn(bg, kZPopup, kTagPopup, 1.5f, 1.5f, kTagPanel);
    if (!popup) return;
    Node* panel = popup->panel();
    const Size ps = popup->panelSize();

    const int name = m_floor == 2 ? 29 : m_floor == 3 ? 30 : 28;
    Label* title = GameLabel::create(Util::formatText(m_text[2], {m_text[name]}), 16, Color4B::BLACK,
                                     TextHAlignment::CENTER);
    const float titleH = title->getContentSize().height;
    title->setPosition(Vec2(ps.width / 2, ps.height - titleH));
    panel->addChild(title);
    Util::changeLabelColor(title, m_text[name], Color3B(0, 0, 255));

    // The text is set first so that its height can place the label under the title, then blanked.
    // acceptBet fills it again when it refuses a stake.
    Label* message = GameLabel::create(Util::formatText(m_text[41], {unit()}), 15, kRed, TextHAlignment::CENTER);
    message->setPosition(
        Vec2(ps.width / 2, title->getPositionY() - titleH / 2 - message->getContentSize().height / 2 - 3));
    message->setString("");
    panel->addChild(message, 1, kTagMessage);

    float onesRight = ps.width / 2;
    for (int i = 0; i < 2; ++i) {
        Sprite* box = PopupParts::partSprite("price_box.png");
        const Size s = box->getContentSize();
        // The ones box (i = 1) sits at the panel's centre and the tens box 1.25 box widths to its
        // left, which leaves the right side free for the suffix.
        const Vec2 at(ps.width / 2 + (i - 1) * 1.25f * s.width, ps.height / 2);
        box->setPosition(at);
        panel->addChild(box, 1);
        Label* digit = GameLabel::create(formatted("%d", m_bet_digits[i]), 16, Color4B::BLACK, TextHAlignment::CENTER);
        digit->setPosition(at);
        // The tag carries the digit's index, and changeDigit finds the label to rewrite by the
        // same sum.
        panel->addChild(digit, 2, kTagDigit + i);
        if (i == 1) onesRight = at.x + s.width / 2;
        // The sign serves twice: as the change to the digit and as the side of the box, above for
        // 1 and below for -1.
        for (int by : {1, -1}) {
            const char* frame = by > 0 ? "button_up.png" : "button_down.png";
            MenuItemSprite* item = PopupParts::tintedButton(frame, [this, i, by](Ref*) { changeDigit(i, by); });
            // Without its picture this one arrow is left out and the rest of the popup is still
            // built.
            if (!item) {
                log("picture missing => %s", frame);
                continue;
            }
            const float bh = item->getContentSize().height;
            Menu* menu = Menu::create(item);
            menu->setPosition(Vec2(at.x, at.y + by * (s.height / 2 + bh / 2 + 5)));
            panel->addChild(menu, 2, (by > 0 ? kTagUp : kTagDown) + i);
        }
    }
    Label* suffixLabel = GameLabel::create(suffix, 16, Color4B::BLACK, TextHAlignment::CENTER);
    suffixLabel->setPosition(Vec2(onesRight + suffixLabel->getContentSize().width / 2 + 10, ps.height / 2));
    panel->addChild(suffixLabel, 1);

    MenuItemSprite* ok = CaptionButton::create("kounyuubar.png", {m_text[15], 14, kBlue},
                                               [this, popup](Ref*) { acceptBet(popup); });
    MenuItemSprite* cancel = CaptionButton::create("kounyuubar.png", {m_text[13], 14, kBlue},
                                                   [this, popup](Ref*) { cancelBet(popup); });
    ok->setTag(kTagOk);
    cancel->setTag(kTagCancel);
    Menu* buttons = popup->addItemRow({ok, cancel}, 0, 5, kTagBetMenu);
    // The row is restacked as a column, OK above cancel, and therefore needs a new position
    // afterwards.
    buttons->alignItemsVerticallyWithPadding(5);
    buttons->setPosition(Vec2(ps.width / 2, 1.3f * ok->getContentSize().height));
}

void ChouhanScene::changeDigit(int digit, int by) {
    PopupParts::playTapSound();
    if (digit < 0 || digit >= static_cast<int>(m_bet_digits.size())) return;
    // Adding 10 before the remainder keeps it from going negative: 0 - 1 + 10 gives 9, and 9 + 1 +
    // 10 gives 0. Digits wrap without a carry, so 00 can be dialled and is left for acceptBet to
    // refuse.
    m_bet_digits[digit] = (m_bet_digits[digit] + by + 10) % 10;
    Node* bg = table();
    Node* popup = bg ? bg->getChildByTag(kTagPopup) : nullptr;
    Node* panel = popup ? popup->getChildByTag(kTagPanel) : nullptr;
    if (auto* label = panel ? dynamic_cast<Label*>(panel->getChildByTag(kTagDigit + digit)) : nullptr)
        label->setString(formatted("%d", m_bet_digits[digit]));
    log("bet => %d", stakeOfDigits());
}

// The popup closes once: a tap during its slide-out (after cancel, or a second OK) does nothing.
void ChouhanScene::acceptBet(Popup* popup) {
    if (popup->isClosing()) return;
    PopupParts::playTapSound();
    auto* message = dynamic_cast<Label*>(popup->panel()->getChildByTag(kTagMessage));
    const int stake = stakeOfDigits();
    // A refusal returns with the popup still open, so the player can change the digits and try
    // again.
    if (Util::getMoney() < stake) {
        if (message) message->setString(m_text[14]);
        return;
    }
    // Catches the stake of 00, which passes the money test above even with no money.
    if (stake < unit()) {
        if (message) message->setString(Util::formatText(m_text[41], {unit()}));
        return;
    }
    // The stake is stored before the close starts, because readyDeal runs from the close and
    // showResult later reads m_bet for the payout and the same-stake choice.
    visit_.acceptStake(stake);
    m_bet = stake;
    popup->close([this] { readyDeal(); });
}

void ChouhanScene::cancelBet(Popup* popup) {
    if (popup->isClosing()) return;
    PopupParts::playTapSound();
    popup->closeKeepingCover([this] { leaveTable(); });
}

void ChouhanScene::readyDeal() {
    visit_.startDeal(m_boss_no != 0);
    log("play_count => %d", visit_.playCount());
    Node* bg = table();
    Node* dealer = bg ? bg->getChildByTag(kTagDealer) : nullptr;
    if (!dealer) return;
    // The count drops at the start of a deal, after updateItemUse set it during an earlier one. An
    // item picked in one deal with a count of 10 thus serves that deal and the next nine, and is
    // cleared as the tenth after it begins.
    if (m_current_use_item != 0 && --m_item_use_count <= 0) {
        m_item_use_count = 0;
        m_current_use_item = 0;
        Util::setCurrentUseItemNo(0);
        hideCurrentItem();
    }
    const bool boss = m_boss_no != 0;
    if (boss) showFukidashi(m_text[m_boss_no * 100 + 1], 4);
    else showFukidashi(m_text[16], 2);

    // The picture number is joined into the format first and the boss or floor number filled in
    // after: boss 3 with n = 2 gives chouhan_boss3_tsubofuri2.png.
    auto frame = [this, boss](int n) {
        return boss ? formatted(("chouhan_boss%d_tsubofuri" + std::to_string(n) + ".png").c_str(), m_boss_no)
                    : formatted(("chouhan%d_tsubofuri" + std::to_string(n) + ".png").c_str(), m_floor);
    };
    const std::string f2 = frame(2), f3 = frame(3), f4 = frame(4);
    // The 2 seconds match the life of the dealer's balloon, so the shake starts as the opening
    // line ends. The calls open after 2 + 0.1 + 0.1 + 0.75 = 2.95 seconds.
    dealer->runAction(Sequence::create(
        DelayTime::create(2.0f), CallFunc::create([dealer, f2] { showFrame(dealer, f2); }), DelayTime::create(0.1f),
        CallFunc::create([dealer, f3] { showFrame(dealer, f3); }), DelayTime::create(0.1f),
        CallFunc::create([dealer, f4] {
            showFrame(dealer, f4);
            playEffect("chouhan_kago.mp3");
        }),
        DelayTime::create(0.75f), CallFunc::create([this, boss] {
            if (boss) showFukidashi(m_text[m_boss_no * 100 + 2], 4);
            else showFukidashi(m_text[17], 2);
            if (m_fever_count <= 0) showItemSelectLayer();
            showItemTutorial();
            // Must come before the talks start: it sets the state to 2, and a talk that ticks in
            // another state stops itself.
            selectBet();
            if (boss) {
                SpeechBalloon::talkEvery(this, kDealerTalk, 4.0f, [this] { showDealerMessage(0); });
            } else {
                SpeechBalloon::talkEvery(this, kDealerTalk, 2.5f, [this] { showDealerMessage(0); });
                SpeechBalloon::talkEvery(this, kTableTalk, 1.5f, [this] { showKyakuMessage(0); });
            }
        }),
        nullptr));
}

// The timer's tick, with its time argument unused. Outside state 2 it ends its own timer, so a
// talk cannot run on into the roll.
void ChouhanScene::showDealerMessage(float) {
    if (m_game_state != 2) {
        SpeechBalloon::stopTalk(this, kDealerTalk);
        return;
    }
    const int r = Util::getRand(1, 4);
    if (m_boss_no != 0) {
        showFukidashi(m_text[m_boss_no * 100 + 1 + r], 4);
        return;
    }
    const std::string line = m_text[16 + r];
    showFukidashi(line, Util::getRand(1, 2) == 1 ? 2 : 3);
}

void ChouhanScene::showKyakuMessage(float) {
    if (m_game_state != 2) {
        SpeechBalloon::stopTalk(this, kTableTalk);
        return;
    }
    const int r = Util::getRand(1, 3);
    const std::string line = m_text[46 + r];
    Node* bg = table();
    Node* player = bg ? bg->getChildByTag(kTagPlayerFigure) : nullptr;
    if (!player) return;
    SpeechBalloon::remove(bg, kTagTableBalloon);
    const float w = bg->getContentSize().width;
    const float x = Util::getRand(1, 2) == 1 ? w / 4 : w - w / 4;
    const float y = player->getPositionY() + player->getContentSize().height / 2;
    SpeechBalloon::Look look;
    look.picture = "job_fukidasi.png";
    Sprite* balloon = SpeechBalloon::show(bg, line, look, Vec2(x, y), kZBalloon, kTagTableBalloon, kTagBalloonLabel);
    // Half of the 1.5 second talk interval, so a balloon is gone before the next one comes.
    if (balloon) SpeechBalloon::endAfter(balloon, 0.75f);
}

// Positions 2 and 3 are the left and right of the table, 4 is above the dealer on the left edge,
// and other values fall to the dealer's right side. A new line replaces the one still showing.
void ChouhanScene::showFukidashi(const std::string& line, int position) {
    Node* bg = table();
    if (!bg) return;
    SpeechBalloon::remove(bg, kTagDealerBalloon);
    Node* dealer = bg->getChildByTag(kTagDealer);
    // These positions are measured from the dealer, and the placing function below uses the
    // pointer without a further test. Positions 2 and 3 work without a dealer.
    if ((position == 4 || position < 2 || position > 4) && !dealer) return;
    const bool boss = m_boss_no != 0;
    SpeechBalloon::Look look;
    look.picture = boss ? "fukidashi_right.png" : "dealer_fukidashi.png";
    look.flipped = position == 3 || position == 4;
    const Size bs = bg->getContentSize();
    // The place depends on the balloon's own size, so it is passed as a function of that size. At
    // 2 and 3 the height is 4.7 sixths of the table: 470 on a table 600 high.
    SpeechBalloon::Place at = [bs, dealer, position](const Size& b) {
        switch (position) {
            case 2: return Vec2(bs.width / 2 - b.width / 4, bs.height / 6 * 4.7f);
            case 3: return Vec2(bs.width / 2 + b.width / 4, bs.height / 6 * 4.7f);
            case 4:
                return Vec2(b.width / 2, dealer->getPositionY() + dealer->getContentSize().height / 2 + 10);
            default:
                return Vec2(dealer->getPositionX() + dealer->getContentSize().width / 2 + b.width / 4,
                            dealer->getPositionY() + dealer->getContentSize().height / 2 - b.height / 2);
        }
    };
    Sprite* balloon = SpeechBalloon::show(bg, line, look, at, kZBalloon, kTagDealerBalloon, kTagBalloonLabel);
    if (balloon) SpeechBalloon::endAfter(balloon, 2.0f);
}

// Also runs a second time within a deal when updateItemUse has put an item in use. The old call
// menu has to be removed before that, since a new one is added here each time.
void ChouhanScene::selectBet() {
    m_select = 0;
    m_game_state = 2;
    Node* bg = table();
    if (!bg) return;
    const bool boss = m_boss_no != 0;
    if (!boss) {
        if (Node* history = bg->getChildByTag(kTagHistory)) history->setVisible(true);
    }
    if (Util::getUserDefaultInt("tutorial42") == 0) {
        TutorialSlide::show(bg, "tutorial42", kZTutorial, kTagTutorial);
        Util::setUserDefaultInt("tutorial42", 1);
    }
    // The hidden call is drawn by an even chance between cho and han, so doubles stays on offer.
    // rollDice gets the same value and rolls again when the dice would show that call; 0 matches
    // no call.
    if (m_current_use_item == kItemHideCall) m_hide_select = Util::getRand(1, 2) == 1 ? kCho : kHan;
    else m_hide_select = 0;

    const bool fever = m_fever_count > 0;
    // These are labels for the player; payoutOf holds the multiples that pay, and the two must
    // change together. The index call - 1 needs the calls to be numbered 1 to 3.
    const int multiples[] = {fever ? 4 : 3, fever ? 4 : 3, fever ? 8 : 6};
    std::vector<MenuItem*> items;
    for (int call = kCho; call <= kDoubles; ++call) {
        if (call == m_hide_select) continue;
        const std::string frame = formatted("chouhan_button%d.png", call + 1);
        Sprite* normal = PopupParts::partSprite(frame);
        Sprite* pressed = PopupParts::partSprite(frame);
        pressed->setColor(Color3B(100, 100, 100));
        // A boss match is settled by wins and not by a payout, so its buttons carry no multiple.
        if (!boss) {
            const std::string label = formatted("%d", multiples[call - 1]) + m_text[50];
            for (Sprite* picture : {normal, pressed}) {
                const bool red = picture == normal && call != kDoubles;
                Label* l = GameLabel::create(label, 16, red ? kRed : kBlue, TextHAlignment::CENTER);
                l->setPosition(Vec2(picture->getContentSize().width / 2, -l->getContentSize().height / 2));
                picture->addChild(l);
                if (fever && picture == normal) l->runAction(RepeatForever::create(Blink::create(1.5f, 2)));
            }
        }
        MenuItemSprite* item = MenuItemSprite::create(normal, pressed, [this, call](Ref* sender) {
            PopupParts::playTapSound();
            Node* t = table();
            Node* menu = t ? t->getChildByTag(kTagCallMenu) : nullptr;
            if (menu) {
                // Hiding and disabling the whole row lets one call through per deal; the tapped
                // button is then shown again as a reminder but stays disabled.
                for (Node* child : menu->getChildren()) {
                    child->setVisible(false);
                    if (auto* other = dynamic_cast<MenuItem*>(child)) other->setEnabled(false);
                }
            }
            if (auto* self = dynamic_cast<Node*>(sender)) self->setVisible(true);
            m_select = call;
            checkResult();
        });
        item->setTag(call);
        items.push_back(item);
    }
    Menu* menu = Menu::createWithArray(items);
    menu->alignItemsHorizontallyWithPadding(5);
    menu->setPosition(Vec2(bg->getContentSize().width / 2, bg->getContentSize().height / 2.9f));
    bg->addChild(menu, kZButtons, kTagCallMenu);
}
