/*
 * Ends a bout. showResult clears the ring, works out the payout, fills the result popup and adds a
 * button that calls endBout. From there a boss race either goes on to another bout or is ended by
 * BossBoard, while an ordinary one leaves through GameExit for the casino.
 */
#include "data/BossMatch.h"
#include "data/SumoData.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/BossBoard.h"
#include "shell/parts/GameExit.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/HouseTap.h"
#include "shell/parts/ResultPopup.h"
#include "sumo/SumoBattleScene.h"

using namespace engine;

namespace {

constexpr int kTextTitle = 32;
constexpr int kTextTechnique = 35;
constexpr int kTextTickets = 36;
constexpr int kTextPaid = 37;
constexpr int kTextLost = 38;
constexpr float kFireworksAfter = 0.4f;
constexpr float kSumoFade = 2.5f;
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const char* const kSeenWithTheFirstResult[] = {"tutorial1", "tutorial2", "tutorial3", "tutorial4",
                                               "tutorial5", "tutorial6", "tutorial7", "tutorial40"};

}  // namespace

// The stake is multiplied as whole numbers and the fraction is dropped after the odds: 10 x 1 x
// 1.25 = 12.5 pays 12, and 100 x 3 x 1.5 pays 450.
int SumoBattleScene::payoutOf(int betPrice, int sheetNum, float odds) {
    return static_cast<int>(static_cast<float>(betPrice * sheetNum) * odds);
}

void SumoBattleScene::showResult(bool won, std::string technique) {
    battleState_ = kStateResult;
    Node* bg = ring();
    if (!bg) return;
    // Takes the wrestlers, the gauge and any open overlay out together, so addFront and everything
    // below must come after it.
    bg->removeAllChildren();
    // The ring shows its own picture again (already there, unless something changed it).
    auto* ringPicture = dynamic_cast<Sprite*>(bg);
    const std::string ringFile = named("sumou%d_bg.png", raceNo_);
    if (ringPicture && ringPicture->getImageName() != ringFile) Util::replaceSpriteImage(ringPicture, ringFile);
    addFront();
    const Size rs = bg->getContentSize();

    Sprite* bar = PopupParts::partSprite("titlebar.png");
    bar->setPosition(Vec2(rs.width / 2, rs.height - bar->getContentSize().height / 2));
    // One below the popup, so the popup covers the bar where they overlap.
    bg->addChild(bar, kZOverlay - 1, kTagTitleBar);
    Label* title = GameLabel::create(text(kTextTitle), 18);
    title->setPosition(Vec2(bar->getContentSize().width / 2, bar->getContentSize().height / 2));
    bar->addChild(title);

    const bool boss = raceNo_ == kBossRace;
    // Without wrestler data the odds are 0, and so is the payout.
    const float odds = selectedSumoData_ ? selectedSumoData_->getRate() * (isDoubleOdds_ ? 2 : 1) : 0.0f;
    const int payout = payoutOf(betPrice_, sheetNum_, odds);
    ResultPopup::Spec spec;
    spec.host = bg;
    spec.z = kZOverlay;
    spec.tag = kTagOverlay;
    spec.widthFactor = 1.7f;
    spec.heightFactor = 1.7f;
    spec.won = won;
    spec.payout = payout;
    // A boss race has no bet to settle; the same flag leaves out the ticket and payout lines
    // below.
    spec.settles = !boss;
    spec.y = rs.height / 2;
    spec.slides = false;
    spec.bannerBelowTop = 10;
    spec.bannerHangs = true;
    ResultPopup* popup = ResultPopup::open(spec);
    if (!popup) return;
    popup->stackLine(text(kTextTechnique) + ":" + technique, 16, kRed, 10);
    popup->stackLine(selectedSumoData_ ? selectedSumoData_->getName() : "", 18, Color4B::BLACK, 10);
    if (!boss) {
        popup->stackLine(Util::formatText(text(kTextTickets), {sheetNum_}), 15, Color4B::BLACK, 10);
        // Shows the amount the popup reports as credited, not the payout computed above.
        if (won)
            popup->stackLine(Util::formatText(text(kTextPaid), {odds, Util::formatNumber(popup->credited())}), 15,
                             kBlue, 10);
        else
            popup->stackLine(text(kTextLost), 15, Color4B::BLACK, 10);
    }
    if (won && !boss) {
        Node* panel = popup->panel();
        // The delay runs on the panel itself, so if the panel is removed first the fireworks do
        // not start with a dangling pointer.
        panel->runAction(Sequence::create(DelayTime::create(kFireworksAfter), CallFunc::create([this, panel] {
                                              ResultPopup::playFireworks(this, kZOverlay, panel, false);
                                          }),
                                          nullptr));
    }

    if (MenuItemSprite* button = HouseTap::mainButton("button4.png", this, [this] { endBout(); })) {
        button->setTag(kTagResultButton);
        popup->addItemRow({button}, button->getContentSize().height / 2 + 10);
    }

    // Must come before the loop, which marks tutorial7 as seen along with the others; the other
    // way round it would not be shown.
    if (Util::getUserDefaultInt("tutorial7") == 0) addTutorial("tutorial7");
    for (const char* key : kSeenWithTheFirstResult)
        if (Util::getUserDefaultInt(key) == 0) Util::setUserDefaultInt(key, 1);
}

void SumoBattleScene::endBout() {
    stopAllEffects();
    if (raceNo_ == kBossRace) {
        // Only an undecided series opens the sumo screen again. For other outcomes nothing more is
        // done here, as endIfDecided has already dealt with them.
        if (BossBoard::endIfDecided(this, BossMatch::sumoSeries()) == BossMatch::Outcome::GoesOn)
            Screens::fadeTo(Screens::Kind::Sumo, kSumoFade);
        return;
    }
    leaveOrdinaryBout();
}

// Leaving as a game does; the bout counts as play once the early tutorial is over.
void SumoBattleScene::leaveOrdinaryBout() {
    GameExit::leave(this, Util::getUserDefaultInt("tutorial28") == 1, Screens::Kind::Casino);
}

void SumoBattleScene::stopAllEffects() { AudioEngine::getInstance()->stopAllEffects(); }
