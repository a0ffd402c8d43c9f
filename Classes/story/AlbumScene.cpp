#include "story/AlbumScene.h"

#include "data/Util.h"
#include "engine/app/Director.h"

using namespace engine;

Scene* AlbumScene::createScene() { return sceneWith(create()); }
AlbumScene* AlbumScene::create() { return createPlaceholder<AlbumScene>(); }

bool AlbumScene::init() {
    if (!initWithName("AlbumScene")) return false;
    // The status menu's badge on the album goes once the album has been opened.
    if (Util::getUserDefaultInt("tutorial25") == 0) Util::setUserDefaultInt("tutorial25", 1);
    return true;
}

void AlbumScene::onReturn() { Director::getInstance()->popScene(); }
