/*
 * Builds the screen where the player chooses a wrestler for the next bout of the boss series.
 * showBossSelect fills sumoList with the player's three and unpickable_ alongside it, position for
 * position, has addBossRow draw both sides, adds the two faces with their stars, and finally lets
 * endSeriesIfDecided close a finished series. A tap on a card goes to pickBoss with its place
 * counted from 1; unless a guard refuses it, the bet is set up in raceNo, selectIndex and sheetNum
 * and the purchase confirmation opens.
 */
#include "sumo/SumoScene.h"

#include <algorithm>

#include "data/BossBattleInfo.h"
#include "data/BossMatch.h"
#include "data/SumoData.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/BossBoard.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

constexpr int kPlayerWrestlers[] = {5, 10, 15};
constexpr int kBossWrestlers[] = {16, 17, 18};
constexpr float kCardScale = 0.6f;
constexpr float kPortraitScale = 0.8f;
// The labels are children of the card and shrink with it, so the 0.6 set in addBossRow leaves them
// at 1.5 * 0.6 = 0.9 of their own size.
constexpr float kLabelScale = 1.5f;
constexpr float kStoryDelay = 1.5f;
const Color3B kGrey(100, 100, 100);

// A card: the wrestler's picture with its rank and name under it (or above it, for the boss's
// side), tinted when the wrestler has fought.
Sprite* makeCard(const SumoData* wrestler, bool grey, bool ranksAbove) {
    Sprite* card = PopupParts::frameSprite(Util::formatText("rikisi%d_10.png", {wrestler->getNo()}));
    if (grey) card->setColor(kGrey);
    const Size cs = card->getContentSize();
    Label* rank = GameLabel::outlined(wrestler->getRank(), 16, Color4B::BLACK);
    Label* name = GameLabel::outlined(wrestler->getName(), 18, Color4B::BLACK);
    rank->setScale(kLabelScale);
    name->setScale(kLabelScale);
    const float rankH = rank->getContentSize().height * kLabelScale;
    const float nameH = name->getContentSize().height * kLabelScale;
    if (ranksAbove) {
        // The rank ends up above the name in both layouts. With a card 100 high, rankH 24 and
        // nameH 27, the centres here are name 115.5 and rank 146; in the other branch they are
        // rank -17 and name -44.5.
        name->setPosition(Vec2(cs.width / 2, cs.height + 2 + nameH / 2));
        rank->setPosition(Vec2(cs.width / 2, cs.height + 2 + nameH + 5 + rankH / 2));
    } else {
        rank->setPosition(Vec2(cs.width / 2, -5 - rankH / 2));
        name->setPosition(Vec2(cs.width / 2, -5 - rankH - 2 - nameH / 2));
    }
    card->addChild(rank, 1);
    card->addChild(name, 1);
    return card;
}

}  // namespace

void SumoScene::showBossSelect() {
    Util::setBackgroundMusic("ohayashi.mp3");
    Node* picture = background();
    if (!picture) return;
    const Size ps = picture->getContentSize();
    const Rect visible = visibleRect();
    const float top = picture->convertToNodeSpace(Vec2(0, visible.getMaxY())).y;

    if (!Util::isTutorialDone(48)) {
        TutorialSlide::showAfter(0.75f, picture, Util::tutorialKey(48), kZWindow, kTagWindow, 0.25f);
        // The flag is set by a timer on the picture at the moment the slide is due, not right
        // away; if the picture is destroyed before 0.75 s, the tutorial does not count as done.
        picture->runAction(Sequence::create(DelayTime::create(0.75f),
                                            CallFunc::create([] { Util::setTutorialDone(48); }), nullptr));
    }

    Label* title = GameLabel::outlined(text(24), 16, Color4B::BLACK);
    title->setPosition(Vec2(ps.width / 2, top - 10 - title->getContentSize().height / 2));
    picture->addChild(title, 5, kTagHeading);

    // getBossBattleInfo hands over a reference, so the figures are copied and the record is
    // released at once. Without a record the boss number and both scores are 0.
    BossBattleInfo* record = Util::getBossBattleInfo();
    const int bossNo = record ? record->getBossNo() : 0;
    const int playerWins = record ? record->getPlayerWin() : 0;
    const int bossWins = record ? record->getBossWin() : 0;
    if (record) record->release();

    // The player's wrestlers keep their places 1 to 3; one missing from the master data stands
    // in with its number only and cannot be picked.
    releaseList();
    unpickable_.clear();
    for (int no : kPlayerWrestlers) {
        SumoData* wrestler = Util::getSumoData(no);
        unpickable_.push_back(wrestler == nullptr);
        if (!wrestler) {
            log("sumo wrestler missing!! => %d", no);
            wrestler = new SumoData();
            wrestler->setNo(no);
        }
        sumoList.push_back(wrestler);
    }
    std::vector<SumoData*> bossSide;
    for (int no : kBossWrestlers) {
        auto* wrestler = new SumoData();
        wrestler->setNo(no);
        // Rank and name come from the text table at fixed offsets: wrestler 16 uses texts 116 and
        // 216.
        wrestler->setRank(text(no + 100));
        wrestler->setName(text(no + 200));
        bossSide.push_back(wrestler);
    }

    const float cardHeight = PopupParts::frameHeight(Util::formatText("rikisi%d_10.png", {kPlayerWrestlers[0]}));
    addBossRow(sumoList, ps.height / 2 + cardHeight / 1.2f, true, false);
    addBossRow(bossSide, ps.height / 2 - cardHeight / 1.3f, false, true);
    // The cards took what they need from these objects while being built and no callback refers to
    // them, so the references can go now.
    for (SumoData* w : bossSide) w->release();

    // The faces, each with its two stars just under its frame.
    BossBoard::Window bossWindow;
    bossWindow.face = BossBoard::bossFace(bossNo, BossBoard::kMoodStart);
    bossWindow.scale = kPortraitScale;
    const float portraitHeight = PopupParts::frameHeight("wipe_frame.png") * kPortraitScale;
    bossWindow.centre = Vec2(ps.width / 2, ps.height / 2 - portraitHeight / 1.5f);
    bossWindow.z = 6;
    BossBoard::addWindow(picture, bossWindow);

    BossBoard::Window playerWindow;
    playerWindow.face = BossBoard::playerFace(Util::getLevel(), BossBoard::kMoodStart);
    playerWindow.scale = kPortraitScale;
    const float titleBottom = title->getPositionY() - title->getContentSize().height / 2;
    playerWindow.centre = Vec2(ps.width / 2, titleBottom - 5 - portraitHeight / 2);
    playerWindow.z = 6;
    BossBoard::addWindow(picture, playerWindow);

    BossBoard::Stars stars;
    stars.count = 2;
    stars.z = 9;
    stars.scale = kPortraitScale;
    stars.wins = playerWins;
    stars.centreX = playerWindow.centre.x;
    stars.topY = playerWindow.centre.y - portraitHeight / 2;
    stars.firstTag = kTagPlayerStars;
    BossBoard::addStars(picture, stars);
    stars.wins = bossWins;
    stars.centreX = bossWindow.centre.x;
    stars.topY = bossWindow.centre.y - portraitHeight / 2;
    stars.firstTag = kTagBossStars;
    BossBoard::addStars(picture, stars);

    endSeriesIfDecided();
}

// Draws one side as a row of cards at height y. The player's side becomes a Menu whose items call
// pickBoss, the boss's a plain node without tap handling.
void SumoScene::addBossRow(const std::vector<SumoData*>& wrestlers, float y, bool player, bool ranksAbove) {
    Node* picture = background();
    const Size ps = picture->getContentSize();
    std::vector<Node*> cards;
    float width = 0;
    for (size_t i = 0; i < wrestlers.size(); ++i) {
        const SumoData* wrestler = wrestlers[i];
        const bool missing = player && unpickable_[i];
        const bool grey = missing || Util::getBossSumoStatus(wrestler->getNo()) != 0;
        Node* card = nullptr;
        if (player) {
            Sprite* pressed = makeCard(wrestler, true, ranksAbove);
            const int place = static_cast<int>(i) + 1;
            auto* item = MenuItemSprite::create(makeCard(wrestler, grey, ranksAbove), pressed,
                                                [this, place](Ref*) { pickBoss(place); });
            item->setTag(place);
            // A card that has fought is grey but stays enabled; its tap is turned away by the
            // status check in pickBoss.
            item->setEnabled(!missing);
            card = item;
        } else {
            card = makeCard(wrestler, grey, ranksAbove);
        }
        card->setScale(kCardScale);
        width += card->getContentSize().width * kCardScale;
        cards.push_back(card);
    }
    width += 3.0f * static_cast<float>(cards.size() - 1);

    Node* row = nullptr;
    if (player) {
        row = Menu::create();
    } else {
        row = Node::create();
    }
    row->setPosition(Vec2::ZERO);
    // The row is centred 20 to the right of the middle. Three cards 60 wide after scaling give
    // width 186, so x starts at middle - 73 and the centres fall at middle - 43, middle + 20 and
    // middle + 83.
    float x = ps.width / 2 + 20 - width / 2;
    for (Node* card : cards) {
        const float w = card->getContentSize().width * kCardScale;
        card->setPosition(Vec2(x + w / 2, y));
        row->addChild(card);
        x += w + 3;
    }
    picture->addChild(row, 8, player ? kTagBossPlayerMenu : kTagBossRow);
}

void SumoScene::endSeriesIfDecided() {
    if (BossBoard::endIfDecided(this, BossMatch::sumoSeries(), kStoryDelay) != BossMatch::Outcome::GoesOn)
        seriesDecided_ = true;
}

void SumoScene::pickBoss(int place) {
    // With the series decided the statuses are already cleared: no card may open a new bet.
    if (seriesDecided_ || betPlaced_ || getChildByTag(kTagConfirm)) return;
    // The range is tested first because place - 1 then indexes the lists.
    if (place < 1 || place > static_cast<int>(sumoList.size()) || unpickable_[static_cast<size_t>(place - 1)]) return;
    if (Util::getBossSumoStatus(sumoList[static_cast<size_t>(place - 1)]->getNo()) != 0) return;
    PopupParts::playTapSound();
    // The bet is fully described before the confirmation opens: the boss race, this place and a
    // count of 1.
    raceNo = kBossRace;
    selectIndex = place;
    sheetNum = 1;
    showBuyConfirm();
}
