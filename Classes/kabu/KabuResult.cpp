/*
 * Builds the two popups that end a deal or a double-up game. offerDoubleUp pays nothing: risking
 * the amount starts showDoubleUpChance with twice as much, and taking it hands the amount to
 * showResult. showResult has its popup make the payment and then offers the same stake, a new
 * stake or leaving. The kind number links them: 1 is a won deal and 4 a won double-up, both paid,
 * while 2 and 5 are their losses.
 */
#include "data/Util.h"
#include "engine/audio/AudioEngine.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "kabu/KabuScene.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/CaptionButton.h"
#include "shell/parts/ResultPopup.h"
#include "shell/parts/SharePost.h"

using namespace engine;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
constexpr const char* kTitlePhrase = "Velmisquor";

}  // namespace

std::string KabuScene::amountText(int amount) const { return KabuRules::amountText(amount, text(25)); }

void KabuScene::shareOK() {}
void KabuScene::shareCancel() {}

// The double-up offer of a won deal: risk the amount for twice as much, or take it.
void KabuScene::showDoubleUpConfirm(int amount) { offerDoubleUp(amount, 1, 18); }

// takeKind is the kind showResult receives if the player takes the money: 1 straight after a deal,
// 4 within a run. lineSize is the font size of the second line.
void KabuScene::offerDoubleUp(int amount, int takeKind, float lineSize) {
    Node* table = this->table();
    if (!table) return;
    if (Util::isSE()) AudioEngine::getInstance()->playEffect("win.mp3");
    Popup* popup = Popup::placeOn(table, kZPopup, kTagPopup, 1.6f, 1.5f, kTagPanel);
    if (!popup) return;
    const Size ps = popup->panelSize();
    Label* first = popup->addLine(Util::formatText(text(3), {amountText(amount)}), 20, Vec2::ZERO, kRed);
    first->setAlignment(TextHAlignment::CENTER);
    // The lines are stacked downwards by hand. A label's height is known once its text is set, so
    // each is created at zero, measured and then placed under the one before, with gaps of 15 and
    // 10.
    const float h1 = first->getContentSize().height;
    first->setPosition(Vec2(ps.width / 2, ps.height - h1));
    Label* second = popup->addLine(Util::formatText(text(6), {amountText(2 * amount)}), lineSize, Vec2::ZERO);
    second->setAlignment(TextHAlignment::CENTER);
    const float h2 = second->getContentSize().height;
    second->setPosition(Vec2(ps.width / 2, first->getPositionY() - h1 / 2 - h2 / 2 - 15));
    Label* third = popup->addLine(text(9), 14, Vec2::ZERO, kRed);
    third->setAlignment(TextHAlignment::CENTER);
    third->setPosition(Vec2(ps.width / 2, second->getPositionY() - h2 / 2 - third->getContentSize().height / 2 - 10));

    auto choice = [this, popup](int caption, int tag, std::function<void()> then) {
        MenuItemSprite* item = CaptionButton::create("kounyuubar.png", {text(caption), 14, kBlue}, [popup, then](Ref* sender) {
            // Both buttons share this guard: once the popup is closing, a second tap can neither
            // start a game nor take the money as well.
            if (popup->isClosing()) return;
            PopupParts::playTapSound();
            if (auto* tapped = dynamic_cast<MenuItem*>(sender)) tapped->setEnabled(false);
            // The chosen step is handed to close instead of being called here, which leaves the
            // popup to run it as part of closing.
            popup->close(then);
        });
        item->setTag(tag);
        return item;
    };
    // The doubling happens here, so showDoubleUpChance gets the amount to be won: an offer on 1000
    // starts a game for 2000.
    MenuItemSprite* doubleUp = choice(7, kTagDoubleUp, [this, amount] { showDoubleUpChance(2 * amount); });
    MenuItemSprite* take = choice(8, kTagTake, [this, amount, takeKind] { showResult(takeKind, amount); });
    Menu* menu = popup->addItemRow({doubleUp, take}, 2 * doubleUp->getContentSize().height, 5);
    menu->alignItemsVerticallyWithPadding(5);
    popup->slideInTo(table->getContentSize().height / 2);
}

// The result of an ordinary deal: paid once as it opens, then play on or leave.
void KabuScene::showResult(int kind, int amount) {
    Node* table = this->table();
    if (!table) return;
    const bool won = kind == 1 || kind == 4;
    // Sharing needs a run of at least two games; a first game won or lost shows no share button.
    const bool shares = (kind == 4 || kind == 5) && doubleUpCount_ > 1;
    // The panel grows with its content: the share row needs the extra height, so a change to the
    // lines below has to be matched in these factors.
    float heightFactor = 1.65f;
    if (kind == 1) heightFactor = 1.75f;
    if (kind == 4) heightFactor = shares ? 1.95f : 1.75f;
    if (kind == 5 && shares) heightFactor = 1.8f;

    ResultPopup::Spec spec;
    spec.host = table;
    spec.z = kZPopup;
    spec.tag = kTagPopup;
    spec.panelTag = kTagPanel;
    spec.widthFactor = 1.5f;
    spec.heightFactor = heightFactor;
    spec.won = won;
    // A loss pays 0 even though amount may be set, as kind 5 still carries the sum that was at
    // risk.
    spec.payout = won ? amount : 0;
    spec.y = table->getContentSize().height / 2 - 30;
    spec.bannerBelowTop = 10;
    spec.fireworksHost = this;
    spec.fireworksZ = kZPopup;
    ResultPopup* popup = ResultPopup::open(spec);
    if (!popup) return;
    const Size ps = popup->panelSize();

    // A pay-out past the money limit is credited up to it: the message shows what was credited.
    const std::string message = won ? Util::formatText(text(3), {amountText(popup->credited())}) : text(4);
    Label* line = popup->stackLine(message, 17, won ? kRed : kBlue, 5);
    const float messageWidth = line->getContentSize().width;

    if (shares) {
        // Counts games won. A run taken after game 3 reports 3, but one lost in game 3 reports 2,
        // since the last game was the wrong guess.
        const int count = kind == 4 ? doubleUpCount_ : doubleUpCount_ - 1;
        const std::string shareText =
            Util::formatText(text(kind == 4 ? 22 : 23), {count, amountText(amount), kTitlePhrase});
        const float iconHeight = PopupParts::frameHeight("fb_icon.png");
        // The text is captured by value because the button outlives this method. The picture
        // posted with it was captured in checkDoubleUpChance, before this popup covered the cards.
        MenuItemSprite* share = PopupParts::tintedButton("tw_icon.png", [this, shareText](Ref*) {
            PopupParts::playTapSound();
            fillShareSlot(this);
            SharePost::postCapture(this, shareText);
        });
        // Read before the row is added, so the button and the lines below are placed from the same
        // edge. With bottom 200 and an icon 30 high, the button's centre is at 183 and the stack
        // goes on from 175.
        const float bottom = popup->stackBottom();
        if (share) {
            share->setTag(kTagShare);
            Menu* menu = popup->addItemRow({share}, bottom - 2 - iconHeight / 2, 20);
            (void)menu;
        }
        // Done even when the share picture is missing, so the lines below keep their places.
        popup->setStackBottom(bottom - iconHeight + 5);
    }
    popup->stackLine(text(10), 16, Color4B::BLACK, 10);
    popup->stackLine(KabuRules::stakeText(bet_, text(25)), 18, Color4B::BLACK, 5);

    Label* note = popup->addNote(0, kTagNote);
    // The width goes first because wrapping can change the height, which the position on the next
    // line depends on. The negative y puts the note under the panel's lower edge.
    note->setDimensions(messageWidth, 0);
    note->setPosition(Vec2(ps.width / 2, -(8 + note->getContentSize().height / 2 + PopupParts::frameHeight("bj_coin.png") / 2)));

    std::vector<ResultPopup::Choice> choices;
    // The false keeps the current stake for the next deal, while the true of the choice below asks
    // for a new one.
    ResultPopup::Choice same{text(11), [this] { showFloor(floor_, false); }, bet_, text(15), false, kTagSameStake};
    choices.push_back(same);
    choices.push_back({text(12), [this] { showFloor(floor_, true); }, 0, "", false, kTagNewStake});
    choices.push_back({text(13), [this] { leaveTable(); }, 0, "", true, kTagLeave});
    popup->addChoices(choices, 70, 10);
}
