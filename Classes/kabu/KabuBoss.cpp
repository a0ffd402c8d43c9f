#include "data/BossBattleInfo.h"
#include "data/BossMatch.h"
#include "data/Util.h"
#include "engine/audio/AudioEngine.h"
#include "engine/node/Sprite.h"
#include "kabu/KabuScene.h"
#include "shell/PopupParts.h"
#include "shell/parts/BossBoard.h"
#include "shell/parts/CutIn.h"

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

// The deal's cut-in slides in from the left and stays; the side's next star lights, and 1.5 s
// later the point is scored.
void KabuScene::showBossResult(int result, int) {
    Node* table = this->table();
    if (!table) return;
    const bool playerWon = result == 1;
    const Size ts = table->getContentSize();
    const int build = build_;
    CutIn::Spec spec;
    spec.picture = playerWon ? "cutin_win.png" : "cutin_lose.png";
    const float cw = PopupParts::partSprite(spec.picture)->getContentSize().width;
    spec.at = Vec2(-cw, ts.height / 2);
    spec.z = 12;
    spec.delay = 0.0f;
    spec.slides = true;
    spec.slide.to = Vec2(cw / 2, ts.height / 2);
    spec.then = [this, playerWon, build] {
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
    };
    CutIn::play(table, spec);
}
