#include "work/WorkScene.h"

#include "data/SceneId.h"
#include "shell/FooterMenuLayer.h"
#include "shell/HeaderMenuLayer.h"

using namespace engine;

Scene* WorkScene::createScene() { return sceneWith(create()); }
WorkScene* WorkScene::create() { return createPlaceholder<WorkScene>(); }

bool WorkScene::init() {
    if (!initWithName("WorkScene")) return false;
    if (HeaderMenuLayer* header = HeaderMenuLayer::create()) {
        header->setMenu(false);
        addChild(header, 10, kTagHeader);
    }
    if (FooterMenuLayer* footer = FooterMenuLayer::create()) {
        footer->setMenu(toInt(SceneId::Work));
        // Below the header: its popups and the end-of-week message lie on the header and
        // must cover the footer's buttons.
        addChild(footer, 9, kTagFooter);
    }
    return true;
}
