/*
 * Posts a text, the store link and one picture path through a single platform call. captureScreen
 * and postCapture share nothing but the file on disk, so a capture has to succeed before
 * postCapture is used, and each new capture overwrites the last.
 */
#include "shell/parts/SharePost.h"

#include "data/AppPlatform.h"
#include "data/AppSettings.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/RenderTexture.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace SharePost {

std::string storeLink() { return AppSettings::webUrl() + "/store.php"; }

std::string capturePath() { return FileUtils::getInstance()->getWritablePath() + kCaptureFile; }

bool captureScreen(Node* screen) {
    if (!screen) return false;
    const std::string path = capturePath();
    if (FileUtils::getInstance()->isFileExist(path)) Util::purgeCachedPicture(path);
    const Size visible = Director::getInstance()->getVisibleSize();
    // The texture takes whole pixels, so a fractional visible size is cut: 375.5 becomes 375.
    RenderTexture* texture = RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
    if (!texture) return false;
    texture->setPosition(Vec2(visible.width / 2, visible.height / 2));
    texture->begin();
    texture->drawNode(screen);
    texture->end();
    // Only the file name is passed; the save and capturePath must both mean the writable folder
    // for postCapture to find the picture.
    if (texture->saveToFile(kCaptureFile, true)) return true;
    engine::log("capture not saved => %s", path.c_str());
    return false;
}

void postPicture(ShareDelegate* delegate, const std::string& text, const std::string& packagedPicture) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(packagedPicture);
    // A non-empty lookup result is not taken as proof that the file exists.
    if (path.empty() || !FileUtils::getInstance()->isFileExist(path)) {
        engine::log("share picture missing => %s", packagedPicture.c_str());
        path.clear();
    }
    AppPlatform::snsPost(delegate, kPostKind, text, storeLink(), path);
}

void postCapture(ShareDelegate* delegate, const std::string& text) {
    AppPlatform::snsPost(delegate, kPostKind, text, storeLink(), capturePath());
}

}  // namespace SharePost
