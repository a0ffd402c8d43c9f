#include "club/KyabaScene.h"

#include "shell/FooterMenuLayer.h"
#include "shell/HeaderMenuLayer.h"

using namespace engine;

Scene* KyabaScene::createScene() { return sceneWith(create()); }
KyabaScene* KyabaScene::create() { return createPlaceholder<KyabaScene>(); }

bool KyabaScene::init() {
    if (!initWithName("KyabaScene")) return false;
    if (HeaderMenuLayer* header = HeaderMenuLayer::create()) {
        header->setMenu(false);
        addChild(header, 10, kTagHeader);
    }
    if (FooterMenuLayer* footer = FooterMenuLayer::create()) {
        footer->setMenu(3);
        addChild(footer, 10, kTagFooter);
    }
    return true;
}
