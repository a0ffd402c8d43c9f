/*
 * Connects the screen table and the episode opener to the concrete scene classes, so that callers
 * can open a screen by its kind without including its header. Installing hands over functions and
 * builds no screen; a factory runs when its screen is asked for. AppDelegate does this as the
 * first step of launch, because the first screen is already made through the table.
 */
#include "app/AppHooks.h"

#include "boot/LoadingScene.h"
#include "boot/NotPlayScene.h"
#include "boot/TitleScene.h"
#include "casino/CasinoScene.h"
#include "casino/ChouhanScene.h"
#include "club/KyabaAlbumScene.h"
#include "club/KyabaFloorScene.h"
#include "club/KyabaRankingScene.h"
#include "club/KyabaScene.h"
#include "data/Util.h"
#include "home/RoomScene.h"
#include "home/ScratchCardLayer.h"
#include "home/ZolvatResultScene.h"
#include "kabu/KabuScene.h"
#include "shell/Screens.h"
#include "shell/SettingLayer.h"
#include "story/AlbumScene.h"
#include "story/BonusScene.h"
#include "story/EpisodeEventScene.h"
#include "story/EventHistoryScene.h"
#include "story/StoryScene.h"
#include "sumo/SumoBattleScene.h"
#include "sumo/SumoScene.h"
#include "work/BuyScene.h"
#include "work/ItemScene.h"
#include "work/OtherScene.h"
#include "work/ShopScene.h"
#include "work/WorkScene.h"

namespace {

// Scenes and overlays are registered under separate enums. A kind that is added to either needs
// its entry here before anything asks for it.
void installScreens() {
    using Screens::Kind;
    using Screens::Overlay;
    // createScene is passed by address, not called, so a scene's resources are not touched at
    // install time.
    Screens::setFactory(Kind::NotPlay, &NotPlayScene::createScene);
    Screens::setFactory(Kind::Loading, &LoadingScene::createScene);
    Screens::setFactory(Kind::Title, &TitleScene::createScene);
    Screens::setFactory(Kind::Room, &RoomScene::createScene);
    Screens::setFactory(Kind::ZolvatResult, &ZolvatResultScene::createScene);
    Screens::setFactory(Kind::Story, &StoryScene::createScene);
    Screens::setFactory(Kind::Album, &AlbumScene::createScene);
    Screens::setFactory(Kind::Bonus, &BonusScene::createScene);
    Screens::setFactory(Kind::EventHistory, &EventHistoryScene::createScene);
    Screens::setFactory(Kind::EpisodeEvent, &EpisodeEventScene::createScene);
    Screens::setFactory(Kind::Club, &KyabaScene::createScene);
    Screens::setFactory(Kind::KyabaFloor, &KyabaFloorScene::createScene);
    Screens::setFactory(Kind::KyabaAlbum, &KyabaAlbumScene::createScene);
    Screens::setFactory(Kind::KyabaRanking, &KyabaRankingScene::createScene);
    Screens::setFactory(Kind::Casino, &CasinoScene::createScene);
    Screens::setFactory(Kind::Chouhan, &ChouhanScene::createScene);
    Screens::setFactory(Kind::Kabu, &KabuScene::createScene);
    Screens::setFactory(Kind::Sumo, &SumoScene::createScene);
    Screens::setFactory(Kind::SumoBattle, &SumoBattleScene::createScene);
    Screens::setFactory(Kind::Work, &WorkScene::createScene);
    Screens::setFactory(Kind::Item, &ItemScene::createScene);
    Screens::setFactory(Kind::Buy, &BuyScene::createScene);
    Screens::setFactory(Kind::Other, &OtherScene::createScene);
    // Overlays are layers rather than scenes. The lambdas turn each concrete layer pointer into a
    // plain Node pointer, giving the three factories one common signature.
    Screens::setFactory(Overlay::Shop, []() -> engine::Node* { return ShopScene::create(); });
    Screens::setFactory(Overlay::StatusMenu, []() -> engine::Node* { return SettingLayer::create(); });
    Screens::setFactory(Overlay::ScratchCard, []() -> engine::Node* { return ScratchCardLayer::create(); });
}

}  // namespace

void installAppHooks() {
    installScreens();
    // Gives Util the function itself, so the data layer needs no include of the story screens.
    Util::setEpisodeEventOpener(&EpisodeEventScene::openWithCurtains);
}
