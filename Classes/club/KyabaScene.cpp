#include "club/KyabaScene.h"

#include "data/SceneId.h"
#include "shell/FooterMenuLayer.h"
#include "shell/HeaderMenuLayer.h"

using namespace engine;

Scene* KyabaScene::createScene() { return sceneWith(create()); }
KyabaScene* KyabaScene::create() { return createPlaceholder<KyabaScene>(); }

bool KyabaScene::init() {
    if (!initWithName("KyabaScene")) return false;
    if (HeaderMenuLayer* header = HeaderMenuLayer::create()) {
        header->setMenu();
        addChild(header, 10, kTagHeader);
    }
    if (FooterMenuLayer* footer = FooterMenuLayer::create()) {
        footer->setMenu(toInt(SceneId::Club));
        // Below the header: its popups and the end-of-week message lie on the header and
        // must cover the footer's buttons.
        addChild(footer, 9, kTagFooter);
    }
    return true;
}
