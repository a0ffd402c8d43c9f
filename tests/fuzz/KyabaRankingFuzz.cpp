// The club ranking's reply on a running ranking page: parsed, and drawn when it has the shape.
#include "FuzzWorld.h"
#include "club/KyabaRankingScene.h"
#include "data/HandOver.h"
#include "engine/app/Director.h"
#include "engine/node/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::setReply(data, size);
    auto* director = engine::Director::getInstance();
    HandOver::setKyabaRanking(1, 2);
    engine::Scene* scene = KyabaRankingScene::createScene();
    if (director->getRunningScene()) director->replaceScene(scene);
    else director->runWithScene(scene);
    director->step(0);
    if (auto* screen = dynamic_cast<KyabaRankingScene*>(scene->getChildren().empty() ? nullptr
                                                                                        : scene->getChildren()[0]))
        screen->showRankingList(1);
    fuzz::awaitReplies();
    return 0;
}
