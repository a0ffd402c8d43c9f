#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

// The rules of the kabu table apart from the screen that shows them: a hand's value and special
// hands, what each side does with its hand, the amounts won, the stakes of a floor and the card
// draw with its forcing and its redraws. Hands are lists of card numbers (1 to 10) in dealing
// order.
namespace KabuRules {

using Cards = std::vector<int>;

// The hand numbers: the player's two lines and the dealer.
constexpr int kLine1 = 1;
constexpr int kLine2 = 2;
constexpr int kDealer = 5;

// The sum of the numbers modulo 10 (a 10 adds nothing).
int value(const Cards& cards);

// The five special hands, in the order their tests are asked.
enum class Special { None, Shippin, Kuppin, Arashi, Toppin, Hifumi };

bool isShippin(const Cards& cards);  // a 1 and a 4, two cards
bool isKuppin(const Cards& cards);   // a 1 and a 9, two cards
bool isArashi(const Cards& cards);   // three of one number
bool isToppin(const Cards& cards);   // a 1 and a 10, two cards
bool isHifumi(const Cards& cards);   // 1, 2 and 3 in any order, three cards
// The first special hand the cards make, in table order.
Special specialOf(const Cards& cards);
// The text of "kabu" naming it (0 for none) and its cut-in picture ("" for none).
int nameText(Special special);
std::string cutInPicture(Special special);

// What a chosen line won for the stake: 2 x plain, 3 x a Shippin, Kuppin, Toppin or Hifumi,
// 4 x an Arashi.
int winAmount(Special special, int bet);

// The chosen line after a card: a special hand wins at once, three cards end its turn, two cards
// wait for the player (hit, stand or redraw).
enum class ChosenTurn { WinsAtOnce, Complete, Waits };
ChosenTurn chosenTurn(const Cards& line);

// The line not chosen after a card: a special hand or three cards end its turn, two cards draw
// at 6 or less and stand at 7 or more.
enum class OtherTurn { Special, Draws, Stands };
OtherTurn otherTurn(const Cards& line);

// The dealer after a card, against the chosen line's value: a special hand wins for the dealer;
// two cards draw at 6 or less, or on a pair at 7 or more while below the player; a hand that
// stands (or holds three cards) is compared, and equal values go to the dealer.
enum class DealerTurn { DealerSpecial, Draws, PlayerWins, DealerWins };
DealerTurn dealerTurn(const Cards& dealer, int playerValue);

// The two stakes a floor offers, in order (floor 1 for any other).
std::array<int, 2> stakes(int floor);
// The text of "kabu" naming a floor: 28, 29, 30 (28 for any other).
int floorNameText(int floor);
// An amount on screen: a multiple of 10,000 as its ten-thousands and the unit, else in full with
// separators.
std::string amountText(int amount, const std::string& unit);
// A stake on screen: below 10,000 in full, else its whole ten-thousands and the unit.
std::string stakeText(int bet, const std::string& unit);

// The cards dealt in one deal, by suit (1 to 4) and number (1 to 10).
class Dealt {
public:
    bool has(int suit, int number) const;
    // A card of the number in any suit.
    bool hasNumber(int number) const;
    void mark(int suit, int number);
    void clear() { marks_ = {}; }

private:
    std::array<std::array<bool, 11>, 5> marks_{};
};

// Redraws that favour one side, by the sum of the hand's value and the new number (not reduced):
// the dealer's third card on floor 1 (above 7, at most 3 redraws), floor 3 (7 or less, at most 2)
// and in the boss match (above 7, once); the chosen line on floor 1 (7 or less, at most 4) and in
// the boss match (6 or less, at most 2). Floor 2 never redraws.
bool redrawsDealer(int floor, bool bossMatch, int redrawsSoFar, int sum);
bool redrawsChosen(int floor, bool bossMatch, int redrawsSoFar, int sum);

// What the card draw needs to know about the table.
struct DrawState {
    int hand = kLine1;
    const Cards* cards = nullptr;  // the hand's cards so far (the new one not yet among them)
    int line1CardCount = 0;        // line 1's cards including the one being drawn
    bool tutorial37Seen = false;
    bool tutorial43Seen = false;
    bool lessonDeal = false;  // the lesson of tutorial 43 runs
    int gameState = 1;        // items act only on the opening cards (state 1)
    int item = 0;             // 301 to 303 in effect, or 0
    int chosenLine = 0;       // 0 none
    int floor = 1;
    bool bossMatch = false;
};

struct Card {
    int number = 1;
    int suit = 1;
    bool lessonFour = false;  // the lesson's second card was forced: the lesson ends
};

using Rand = std::function<int(int, int)>;

constexpr int kTriesBeforeRepeat = 40;
constexpr int kOpenTriesBeforeRepeat = 48;

// Draws a face-up card: number then suit, the tutorial's 1 for line 1's first card, the items'
// forcing on the opening cards, the lesson's 4 for line 1's second card, no repeat within the
// deal (after 40 tries a repeat is taken, "count over 40"), then the redraws. The card taken is
// marked; a card redrawn stays unmarked.
Card draw(const DrawState& state, Dealt& dealt, const Rand& rand);
// The dealer's face-down card as it opens: no forcing, no redraw, a repeat taken from the 49th
// try ("count over 48").
Card drawOpened(Dealt& dealt, const Rand& rand);

// The double-up high/low game. Its tilt against long runs: a card that would make the guess
// right is redrawn while a row of the floor holds for the game's place in the run (count, 1 in a
// run's first game) and the redraws made so far in it. Floor 3 from count 3, floor 2 from 5,
// floor 1 from 8; below that a game is fair.
bool redrawsRightGuess(int floor, int count, int redrawsSoFar);

// A double-up game's base card: number, then suit, then on floor 3 one game in three a high
// number. The no-lose game draws its base from 2 to 9 (a high one from 6 to 9), so that every
// guess has a right card to end on.
Card drawDoubleUpBase(int floor, bool noLose, const Rand& rand);

// The face-down card's number for the guess against the base: never the base number (redrawn
// uncounted), a right card redrawn by the tilt ("try count %d over! %d"), a wrong one taken
// unless the game cannot be lost. `redraws` (when given) receives the tilt's redraws.
int drawDoubleUpNumber(int base, bool high, bool noLose, int floor, int count, const Rand& rand,
                       int* redraws = nullptr);
// Whether the number makes the guess right.
bool isRightGuess(int base, bool high, int number);
// The cut-in of a right guess in a run's game `count`: "hl_cutin1.png" to "hl_cutin3.png" at 5,
// 10 and 15, "hl_cutin4.png" at 20 and every later multiple of 5, "" otherwise.
std::string doubleUpCutIn(int count);

}  // namespace KabuRules
