#pragma once
#include <string>

class ShareDelegate;

namespace engine {
class Node;
}

// The share post of the games: the text with the game's store page, and a picture, handed to the
// Java side (AppPlatform::snsPost, kind 1); its answer reaches the delegate passed in (the
// screen's share slot), on the engine thread. The picture is either one packaged with the game
// or the last screen capture saved as "capture.png" in the writable folder.
namespace SharePost {

constexpr const char* kCaptureFile = "capture.png";
constexpr int kPostKind = 1;

// The store page: "/store.php" on the web-page host (a setting).
std::string storeLink();
// The writable folder's "capture.png".
std::string capturePath();

// Saves what screen shows as "capture.png" (PNG with alpha) at the visible size, after dropping
// the cached texture of an older capture so the next post never shows a stale one. False (and
// a log line) when it cannot be written.
bool captureScreen(engine::Node* screen);

// Posts the text with the full path the file lookup finds for a packaged picture (the post
// goes without a picture, and a log line names it, when there is none).
void postPicture(ShareDelegate* delegate, const std::string& text, const std::string& packagedPicture);
// Posts the text with the last capture.
void postCapture(ShareDelegate* delegate, const std::string& text);

}  // namespace SharePost
