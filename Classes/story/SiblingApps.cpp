/*
 * Maps an index to a sibling app and opens it: open passes openURL the package id when that app is
 * installed, otherwise the store page.
 */
#include "story/SiblingApps.h"

#include "data/AppPlatform.h"
#include "data/AppSettings.h"
#include "engine/base/Log.h"
#include "shell/PopupParts.h"

namespace SiblingApps {

std::string packageId(int index) {
    switch (index) {
        case 1: return "com.ulvenq.app.pelmorin5.tolvane";
        case 2: return "com.ulvenq.app.pelmorin5.zolvat2";
        default: return "";
    }
}

std::string storePage(int index) {
    switch (index) {
        case 1: return AppSettings::sibling1WebUrl() + "/store.php";
        case 2: return AppSettings::sibling2WebUrl() + "/store.php";
        default: return "";
    }
}

void open(int index) {
    PopupParts::playTapSound();
    const std::string package = packageId(index);
    // packageId alone decides whether an index is known, so storePage must cover the same indexes.
    if (package.empty()) {
        engine::log("no sibling app => %d", index);
        return;
    }
    AppPlatform::openURL(AppPlatform::isInstalledApp(package) ? package : storePage(index));
}

}  // namespace SiblingApps
