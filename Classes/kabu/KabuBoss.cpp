#include "data/BossBattleInfo.h"
#include "data/BossMatch.h"
#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/node/Sprite.h"
#include "kabu/KabuScene.h"
#include "shell/PopupParts.h"
#include "shell/parts/BossBoard.h"

using namespace engine;

namespace {

// The kabu boss match: five won deals decide it; a won match raises the life level and is
// tracked.
BossMatch::Rules kabuRules() {
    BossMatch::Rules rules;
    rules.winsNeeded = 5;
    rules.levelUpOnWin = true;
    rules.winTrackingEvent = "tracking_event_id_tsubara_win";
    return rules;
}

}  // namespace

void KabuScene::showBossResult(int result, int) {
    Node* table = this->table();
    if (!table) return;
    const bool playerWon = result == 1;
    const Size ts = table->getContentSize();
    Sprite* cutIn = PopupParts::partSprite(playerWon ? "cutin_win.png" : "cutin_lose.png");
    const float cw = cutIn->getContentSize().width;
    cutIn->setPosition(Vec2(-cw, ts.height / 2));
    table->addChild(cutIn, 12);
    const int build = build_;
    cutIn->runAction(Sequence::create(
        EaseBackInOut::create(MoveTo::create(0.25f, Vec2(cw / 2, ts.height / 2))), CallFunc::create([this, playerWon, build] {
            if (build != build_) return;
            RefPtr<BossBattleInfo> record = adoptRef(Util::getBossBattleInfo());
            if (Util::isSE()) AudioEngine::getInstance()->playEffect(playerWon ? "win.mp3" : "lose.mp3");
            if (record) {
                if (playerWon)
                    BossBoard::lightNextStar(this->table(), kTagPlayerStar, record->getPlayerWin());
                else
                    BossBoard::lightNextStar(this->table(), kTagBossStar, record->getBossWin());
            }
            later(1.5f, [this, playerWon] {
                if (BossBoard::scoreDeal(this, playerWon, kabuRules()) == BossMatch::Outcome::GoesOn)
                    curtain([this] { showFloor(floor_, false); });
            });
        })));
}
