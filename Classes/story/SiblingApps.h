#pragma once
#include <string>

// The maker's two sibling apps that the cross-promotion ending and the extras screen offer: a tap
// opens the app when it is installed, otherwise its store page "/store.php" on the app's own web
// host (a setting). The installed check is asked again at every tap.
namespace SiblingApps {

constexpr int kCount = 2;

// index 1 or 2; "" for any other index.
std::string packageId(int index);
std::string storePage(int index);

// Plays the button sound (when sound effects are on) and opens the app or its store page; an
// unknown index only logs.
void open(int index);

}  // namespace SiblingApps
