/*
 * Reads the kabu table from the scene tree and changes nothing on it. kabuTarget names the two
 * cards that can be chosen, kabuLines turns the deal or the double-up game into one line of text.
 * Both first find the KabuScene and then go by its gameState, so outside the matching states they
 * give no target and no line.
 */
#include "KabuCommands.h"

#include <cstdio>

#include "engine/node/Node.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "kabu/KabuScene.h"

namespace {

// The cards hang under the table and the table under the scene, so both the tag and the parent's
// type must fit; otherwise null.
KabuScene* kabuOf(engine::Node* table) {
    if (!table || table->getTag() != KabuScene::kTagTable) return nullptr;
    return dynamic_cast<KabuScene*>(table->getParent());
}

// A hand's cards as the table shows them: the numbers drawn, then "down" for each card still
// face down.
std::string handText(const KabuScene* kabu, int hand, int firstTag) {
    const std::vector<int>& numbers = kabu->cardsOf(hand);
    int shown = 0;
    // The highest tag found sets how many cards are listed. With numbers 3 and 7 and a sprite at
    // firstTag + 3 the text is [3 7 down]; with only firstTag + 1 it is [3].
    for (int n = 1; n <= 5; ++n)
        if (kabu->table()->getChildByTag(firstTag + n)) shown = n;
    std::string text = "[";
    for (int i = 0; i < shown; ++i) {
        if (i > 0) text += " ";
        text += i < static_cast<int>(numbers.size()) ? std::to_string(numbers[i]) : "down";
    }
    return text + "]";
}

}  // namespace

bool kabuTarget(engine::Node* node, std::string* name) {
    if (!node) return false;
    KabuScene* kabu = kabuOf(node->getParent());
    if (!kabu || kabu->gameState() != 2) return false;
    if (node->getTag() == KabuScene::kTagLine1Card + 1) {
        *name = "tap line 1 card";
        return true;
    }
    if (node->getTag() == KabuScene::kTagLine2Card + 1) {
        *name = "tap line 2 card";
        return true;
    }
    return false;
}

namespace {

// The double-up game's two cards: the base number, and the other card face down until it turns
// (its number read from the face it shows).
std::string doubleUpText(const KabuScene* kabu) {
    std::string card = "down";
    auto* sprite = dynamic_cast<engine::Sprite*>(kabu->table()->getChildByTag(KabuScene::kTagDoubleUpCard));
    int number = 0;
    int suit = 0;
    // Only a face picture fills both numbers: kabu_card5_2.png gives 5, a name that does not fit
    // leaves "down".
    if (sprite && sprite->getSpriteFrame() &&
        std::sscanf(sprite->getSpriteFrame()->getName().c_str(), "kabu_card%d_%d.png", &number, &suit) == 2)
        card = std::to_string(number);
    return "  double-up game " + std::to_string(kabu->doubleUpCount()) + ": base " +
           std::to_string(kabu->doubleUpBaseCard()) + ", card " + card;
}

}  // namespace

std::vector<std::string> kabuLines(engine::Node* scene) {
    if (!scene) return {};
    KabuScene* kabu = nullptr;
    // A failed cast sets kabu back to null, so a loop without a match ends with null.
    for (engine::Node* c : scene->getChildren())
        if ((kabu = dynamic_cast<KabuScene*>(c))) break;
    if (!kabu || !kabu->table() || kabu->getChildByTag(KabuScene::kTagCloseWarning)) return {};
    if ((kabu->gameState() == 4 || kabu->gameState() == 5) && kabu->table()->getChildByTag(KabuScene::kTagDoubleUpCard))
        return {doubleUpText(kabu)};
    if (kabu->gameState() < 2 || kabu->gameState() > 3) return {};
    return {"  cards: line 1 " + handText(kabu, 1, KabuScene::kTagLine1Card) + " line 2 " +
            handText(kabu, 2, KabuScene::kTagLine2Card) + " dealer " + handText(kabu, 5, KabuScene::kTagDealerCard)};
}
