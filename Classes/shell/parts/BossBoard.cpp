/*
 * Builds and runs the board of a boss match through static functions that keep no state of their
 * own: the pieces live under the caller's node and the score in the stored battle record. A deal's
 * result goes through scoreDeal, which counts and stores the point, or through endIfDecided when
 * it is already counted; both end in finish, which settles the record and calls fadeToStory once
 * the match is decided. Later changes of face or star swap the picture of an existing sprite.
 * lightNextStar finds its star by tag, so it needs the same firstTag that addStars was given.
 */
#include "shell/parts/BossBoard.h"

#include <cstdio>

#include "data/BossBattleInfo.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "engine/node/Transition.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"

using namespace engine;

namespace {

std::string moodPicture(const char* format, int no, int mood) {
    char name[64];
    std::snprintf(name, sizeof name, format, no, mood);
    return name;
}

// A face or star takes a sheet frame, else a picture file; when neither is found it keeps its
// picture and the log names the missing one.
void showPicture(Sprite* sprite, const std::string& name) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        sprite->setSpriteFrame(frame);
        return;
    }
    // This sprite is only a probe for whether the picture file loads; the swap itself is left to
    // replaceSpriteImage.
    if (Sprite::create(name)) {
        Util::replaceSpriteImage(sprite, name);
        return;
    }
    engine::log("picture missing => %s", name.c_str());
}

}  // namespace

std::string BossBoard::playerFace(int level, int mood) { return moodPicture("wipe_oyaji%d_%d.png", level, mood); }
std::string BossBoard::bossFace(int bossNo, int mood) { return moodPicture("wipe_boss%d_%d.png", bossNo, mood); }

Sprite* BossBoard::addWindow(Node* parent, const Window& window) {
    Sprite* face = PopupParts::partSprite(window.face);
    if (!parent) return face;
    int z = window.z;
    // The empty name in the middle stands for the face, so background and frame need names of
    // their own. With z 3 the background goes in at 3, the face at 4 and the frame at 5.
    for (const std::string& name : {window.background, std::string(), window.frame}) {
        Sprite* layer = name.empty() ? face : PopupParts::partSprite(name);
        layer->setScale(window.scale);
        layer->setPosition(window.centre);
        parent->addChild(layer, z++, layer == face ? window.faceTag : -1);
    }
    return face;
}

std::vector<Sprite*> BossBoard::addStars(Node* parent, const Stars& stars) {
    std::vector<Sprite*> row;
    for (int i = 0; i < stars.count; ++i) {
        Sprite* star = PopupParts::partSprite(i < stars.wins ? kStarLit : kStarDark);
        star->setScale(stars.scale);
        const Size size(star->getContentSize().width * stars.scale, star->getContentSize().height * stars.scale);
        // Counts star widths from the middle of the row: five stars give -2, -1, 0, 1, 2 and four
        // give -1.5 to 1.5. With scaled stars 20 wide and centreX 100, five stand at 60, 80, 100,
        // 120 and 140.
        const float offset = static_cast<float>(i) - static_cast<float>(stars.count - 1) / 2.0f;
        star->setPosition(Vec2(stars.centreX + size.width * offset, stars.topY - size.height / 2));
        if (parent) parent->addChild(star, stars.z, stars.firstTag >= 0 ? stars.firstTag + i : -1);
        row.push_back(star);
    }
    return row;
}

bool BossBoard::lightNextStar(Node* parent, int firstTag, int winsBefore) {
    // Stars are numbered from 0, so the wins before this deal are the index of the first dark
    // star: firstTag 10 and 2 wins give tag 12. Passing the count after the point would skip a
    // star.
    auto* star = parent ? dynamic_cast<Sprite*>(parent->getChildByTag(firstTag + winsBefore)) : nullptr;
    if (!star) return false;
    showPicture(star, kStarLit);
    star->setScale(0.75f);
    star->runAction(Sequence::create(ScaleTo::create(0.2f, 1.5f), ScaleTo::create(0.2f, 1.0f)));
    return true;
}

void BossBoard::changeFaces(Sprite* player, int level, Sprite* boss, int bossNo, bool playerWon) {
    if (!player || !boss) return;
    showPicture(player, playerFace(level, playerWon ? kMoodWinner : kMoodLoser));
    showPicture(boss, bossFace(bossNo, playerWon ? kMoodLoser : kMoodWinner));
}

BossMatch::Outcome BossBoard::scoreDeal(Node* screen, bool playerWon, const BossMatch::Rules& rules, float delay) {
    auto record = engine::adoptRef(Util::getBossBattleInfo());
    if (!record) {
        engine::log("boss match: no boss battle record");
        return BossMatch::Outcome::GoesOn;
    }
    BossMatch::countPoint(record.get(), playerWon);
    // Stored before finish settles the match, so the point is kept whether or not this deal
    // decides it.
    Util::setBossBattleInfo(record.get());
    return finish(screen, record.get(), rules, delay);
}

BossMatch::Outcome BossBoard::endIfDecided(Node* screen, const BossMatch::Rules& rules, float delay) {
    auto record = engine::adoptRef(Util::getBossBattleInfo());
    if (!record) return BossMatch::Outcome::GoesOn;
    return finish(screen, record.get(), rules, delay);
}

BossMatch::Outcome BossBoard::finish(Node* screen, BossBattleInfo* record, const BossMatch::Rules& rules,
                                     float delay) {
    const BossMatch::Outcome outcome = BossMatch::settle(record, rules);
    if (outcome != BossMatch::Outcome::GoesOn) fadeToStory(screen, delay);
    return outcome;
}

void BossBoard::fadeToStory(Node* screen, float delay) {
    // The story scene is created only when this runs, not when the delay starts; if none can be
    // made, the running scene stays.
    auto change = [] {
        if (Scene* story = Screens::create(Screens::Kind::Story))
            Director::getInstance()->replaceScene(TransitionFade::create(kFadeToStory, story));
    };
    // Without a screen there is no node to run the delay on, so the change comes at once even for
    // a positive delay.
    if (delay <= 0.0f || !screen) {
        change();
        return;
    }
    screen->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create(change)));
}
