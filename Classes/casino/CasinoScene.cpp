#include "casino/CasinoScene.h"

#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "shell/Screens.h"

using namespace engine;

Scene* CasinoScene::createScene() { return sceneWith(create()); }
CasinoScene* CasinoScene::create() { return createPlaceholder<CasinoScene>(); }

bool CasinoScene::init() {
    if (!initWithName("CasinoScene")) return false;
    setSceneId(SceneId::Casino);
    writeSceneId();
    addSumoButton();
    return true;
}

// Until the menu is built, its one game button: sumo, opened at once.
void CasinoScene::addSumoButton() {
    auto* caption = Label::createWithSystemFont("sumo", "", 18);
    auto* pressed = Label::createWithSystemFont("sumo", "", 18);
    pressed->setTextColor(Color4B(100, 100, 100, 255));
    auto* button = MenuItemSprite::create(caption, pressed, [](Ref*) {
        if (Scene* sumo = Screens::create(Screens::Kind::Sumo)) Director::getInstance()->replaceScene(sumo);
    });
    button->setTag(kTagSumoButton);
    Menu* menu = Menu::create(button);
    const Size win = Director::getInstance()->getWinSize();
    menu->setPosition(Vec2(win.width / 2, win.height / 2 - 60));
    addChild(menu, 2, kTagSumoMenu);
}

void CasinoScene::hideNativeAd_ext() { log("CasinoScene::hideNativeAd_ext => %d", Util::isNativeAd() ? 1 : 0); }
void CasinoScene::showNativeAd_ext() { log("CasinoScene::showNativeAd_ext => %d", Util::isNativeAd() ? 1 : 0); }
