#pragma once
#include <string>

// What a paid store purchase of gold wings brings: the product table, the credit and the
// one-time offer's key. The purchase screen credits through it while it is open, and the bridge
// does when the answer comes after the screen has gone, so a paid purchase is never lost.
namespace GoldWingPurchase {

// The one-time offer (10 gold wings at the price of 5) and the engine key set once it is bought.
constexpr const char* kOfferProductId = "zolvat3.wing10sp";
constexpr const char* kOfferBoughtKey = "already_10sp_purchase";

// The gold wings a product credits, by exact id; 0 for an id outside the table.
int wingsOf(const std::string& productId);

bool isOfferBought();

struct Credit {
    int wings = 0;         // what the product is worth (0 for an unknown id)
    bool offer = false;    // the one-time offer: the purchase screen leaves after it
    bool credited = false; // false when the sum would overflow (logged, nothing written)
};

// Credits a successful purchase. The offer's wings go into app.db with the offer's mark in one
// transaction; then its engine key is set and flushed.
Credit credit(const std::string& productId);

}  // namespace GoldWingPurchase
