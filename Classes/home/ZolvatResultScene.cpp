/*
 * Plays the dialogue for one of four outcomes and then applies it. init takes the outcome and the
 * amount from HandOver, queues the lines and posts a history record; each accepted tap shows the
 * next line, and the tap after the last one calls applyOutcome. From there the way leads through a
 * popup, a curtain or directly to the Room or Story screen. busy_ holds off taps between steps.
 * The stored level changes along the way, so levelAtStart_ keeps the value the scene began with.
 */
#include "home/ZolvatResultScene.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "data/AppPlatform.h"
#include "data/AppSettings.h"
#include "data/BossBattleInfo.h"
#include "data/HandOver.h"
#include "data/ServerRequest.h"
#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "home/RoomScene.h"
#include "shell/LabelRPG.h"
#include "shell/ModalLayer.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/StageCurtains.h"
#include "shell/parts/GameLabel.h"

using namespace engine;

namespace {

const Color4B kBlack4(0, 0, 0, 255);

// These are the levels for which setBossInfo knows a boss; the two lists have to change together.
bool isBossLevel(int level) { return level == 5 || level == 8 || level == 10; }

// The challenge's stage, or 0 without a record.
int bossStatus() {
    auto info = engine::adoptRef(Util::getBossBattleInfo());
    return info ? info->getStatus() : 0;
}

}  // namespace

Scene* ZolvatResultScene::createScene() { return createSceneWith<ZolvatResultScene>(); }

ZolvatResultScene* ZolvatResultScene::create() { return createNode<ZolvatResultScene>(); }

ZolvatResultScene::~ZolvatResultScene() = default;

bool ZolvatResultScene::init() {
    if (!GameScreen::init()) return false;
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();

    if (Sprite* large = Sprite::create("background_large.png")) {
        large->setPosition(Vec2(visible.width / 2, visible.height / 2));
        addChild(large, 0);
    }
    loadTexts("zolvatresulttext");
    gameOver_ = false;
    // Stays set until the timer of the first line clears it, so no tap can advance the dialogue
    // before then.
    busy_ = true;
    lineCount_ = 0;
    // Kept in a member because showNextMessage unloads exactly these sheets when the dialogue
    // ends.
    sheets_ = {"zolvat1.plist", "zolvat2.plist"};
    Util::loadSpriteFrame(sheets_);
    // The popups' frames stay loaded with the room's sheet.
    Util::loadSpriteFrame({"room.plist"});
    if (!Util::isTutorialDone(36)) Util::setTutorialDone(36);

    Sprite* backdrop = Sprite::create("bg_none.png");
    if (!backdrop) {
        engine::log("picture missing => %s", "bg_none.png");
        backdrop = Sprite::create();
        backdrop->setTextureRect(Rect(0, 0, visible.width, visible.height));
    }
    backdrop->setColor(Color3B::BLACK);
    backdrop->setPosition(origin + Vec2(visible.width / 2, visible.height / 2));
    addChild(backdrop, 1, kTagBackdrop);
    const Size B = backdrop->getContentSize();

    outcome_ = HandOver::zolvatResult();
    amountPaid_ = HandOver::takeZolvatMoney();
    // Fixed here because applyOutcome can raise or lower the stored level, while the lines, the
    // wife's pictures and the top-level check need the old one.
    levelAtStart_ = Util::getLevel();
    engine::log("zolvat result screen => %d %d", toInt(outcome_), amountPaid_);

    Sprite* picture = Sprite::create(outcome_ == ZolvatResult::GaveUp ? "zolvat_failed.png" : "zolvat_success.png");
    if (!picture) picture = Sprite::create();
    // The picture sits a quarter of its height above the middle, and the panel overlaps its lower
    // edge by 10. With a backdrop 480 high, a picture of 200 and a panel of 100, the centres are
    // at 290 and 150: the picture ends at 190 and the panel's top is at 200.
    picture->setPosition(Vec2(B.width / 2, B.height / 2 + picture->getContentSize().height / 4));
    backdrop->addChild(picture, 2);

    Sprite* panel = Sprite::createWithSpriteFrameName("ending_pop.png");
    if (!panel) {
        engine::log("frame missing => %s", "ending_pop.png");
        panel = Sprite::create();
        panel->setTextureRect(Rect(0, 0, B.width - 20, 100));
    }
    panel->setPosition(Vec2(B.width / 2, picture->getPositionY() - picture->getContentSize().height / 2 -
                                             panel->getContentSize().height / 2 + 10));
    backdrop->addChild(panel, 4, kTagPanel);
    // The resting place, needed because the shaking moves the panel while text is being placed on
    // it.
    panelPosition_ = panel->getPosition();

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch*, Event*) {
        if (!busy_) showNextMessage();
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    std::vector<int> ids;
    switch (outcome_) {
        case ZolvatResult::Cash: ids = {41, 45, 46}; break;
        case ZolvatResult::Helper: ids = {47, 48, 46}; break;
        case ZolvatResult::GoldWings: ids = {50, 51, 52, 53}; break;
        default:
            if (levelAtStart_ <= 1) {
                ids = {54, 55, 57};
                gameOver_ = true;
            } else if (levelAtStart_ >= 10) {
                ids = {54, 58, 59, 60, 61, 69, 63};
            } else {
                ids = {54, 58, 59, 60, 61, 62, 63};
            }
            break;
    }
    for (int id : ids) lines_.push_back(text(id));

    showNextMessage();
    // Sent before applyOutcome runs, so money, level and wings are reported as they stood before
    // this scene changed them.
    sendHistory();
    return true;
}

// Dialogue

void ZolvatResultScene::showNextMessage() {
    // Runs once from init and then for each accepted tap. It shows one line and blocks taps
    // briefly; with no line left it hands over to applyOutcome.
    Node* backdrop = getChildByTag(kTagBackdrop);
    Node* panel = backdrop ? backdrop->getChildByTag(kTagPanel) : nullptr;
    if (!panel) return;
    // Counts calls from 1, so the values 3 and 4 below stand for the third and fourth lines, texts
    // 59 and 60 when the player gave up.
    ++lineCount_;

    // The game-over ending has only three lines and goes without the wife and the forced work.
    if (outcome_ == ZolvatResult::GaveUp && !gameOver_) {
        char f1[64], f2[64];
        std::snprintf(f1, sizeof f1, "level%d_wife_3.png", levelAtStart_);
        std::snprintf(f2, sizeof f2, "level%d_wife_4.png", levelAtStart_);
        if (lineCount_ == 3) {
            if (Sprite* wife = Sprite::createWithSpriteFrameName(f1)) {
                wife->setPosition(Vec2(backdrop->getContentSize().width / 2, backdrop->getContentSize().height / 2));
                backdrop->addChild(wife, 3, kTagWife);
                std::vector<std::string> frames;
                // Two pictures alternating five times make a sequence of ten frames.
                for (int i = 0; i < 5; ++i) {
                    frames.push_back(f1);
                    frames.push_back(f2);
                }
                if (Action* a = RoomScene::figureAnimation(frames, 0.375f, 1, 0.0f)) wife->runAction(a);
            } else {
                engine::log("frame missing => %s", f1);
            }
        } else if (lineCount_ == 4) {
            if (auto* wife = dynamic_cast<Sprite*>(backdrop->getChildByTag(kTagWife))) {
                // The running animation would put its own frames back over the new picture, so it
                // is stopped first.
                wife->stopAllActions();
                char f5[64];
                std::snprintf(f5, sizeof f5, "level%d_wife_5.png", levelAtStart_);
                Util::replaceSpriteImageFromCache(wife, f5);
                wife->runAction(Sequence::create(DelayTime::create(2.0f), FadeOut::create(1.5f), RemoveSelf::create(), nullptr));
            }
            // The forced work; a running job ends that much later too.
            const int seconds = static_cast<int>(kForcedWorkSeconds);
            // Stored with the fourth line and not at the end of the dialogue, and also when the
            // wife's picture was missing.
            if (Util::getCurrentWorkNo() != 0) Util::setWorkEndTime(Util::getCurrentWorkRemainSec() + seconds);
            Util::setForceWork(true);
            Util::setForceWorkEndTime(seconds);
        }
    }

    if (lines_.empty()) {
        // No timer is started on this path, so busy_ stays set and further taps cannot apply the
        // outcome a second time.
        busy_ = true;
        Util::unloadSpriteFrame(sheets_);
        applyOutcome();
        return;
    }

    // Copied before pop_front, which destroys the queued string.
    const std::string line = lines_.front();
    lines_.pop_front();
    backdrop->removeChildByTag(kTagLine);
    LabelRPG* label = LabelRPG::createWithTTF(TTFConfig(GameLabel::kFontFile, 16), "", TextHAlignment::LEFT, 0);
    const Size ps = panel->getContentSize();
    if (outcome_ == ZolvatResult::GaveUp) {
        // One round takes 0.1 seconds and its moves add up to zero; ten rounds last 1 second,
        // longer than the 0.75 second tap lock. The next line may therefore interrupt the shaking,
        // so the panel is put back first or it would drift.
        panel->stopAllActions();
        panel->setPosition(panelPosition_);
        panel->runAction(Repeat::create(Sequence::create(MoveBy::create(0.025f, Vec2(-15, 0)), MoveBy::create(0.025f, Vec2(15, 0)),
                                                         MoveBy::create(0.025f, Vec2(15, 0)), MoveBy::create(0.025f, Vec2(-15, 0)),
                                                         nullptr),
                                        10));
    }
    if (label) {
        label->setDimensions(ps.width - 20, ps.height - 10);
        label->setTextColor(kBlack4);
        // The panel's upper left corner, 10 units in. A panel of 300 x 100 centred at (160, 150)
        // gives (20, 200).
        label->setOriginalPosition(Vec2(panelPosition_.x - ps.width / 2 + 10, panelPosition_.y + ps.height / 2));
        label->setStringWithRunText(line, 0.05f);
        backdrop->addChild(label, 5, kTagLine);
    }
    // Keeps a quick double tap from skipping a line; taps count again after 0.75 seconds.
    busy_ = true;
    runAction(Sequence::create(DelayTime::create(0.75f), CallFunc::create([this]() { busy_ = false; }), nullptr));
}

// Outcome

void ZolvatResultScene::applyOutcome() {
    // Stores what the outcome costs or earns and picks the way on. Giving up leads to the
    // game-over story or a lower level, cash to a higher level or the boss, and the other two to
    // the end of the week or the boss.
    engine::log("apply zolvat result => %d", toInt(outcome_));
    if (outcome_ == ZolvatResult::GaveUp) {
        Util::setBossBattleInfo(nullptr);
        Util::initializeForNextReturnDays();
        if (gameOver_) {
            HandOver::setStoryType(StoryType::GameOver);
            Screens::fadeTo(Screens::Kind::Story, 1.0f);
            return;
        }
        showChangLevelConfirm(false);
        return;
    }
    if (outcome_ == ZolvatResult::Cash) {
        // The payment, the streak, the level and the week's reset are stored in one write.
        const int level = Util::getLevel();
        // A boss comes only at a boss level and after his mail has been read; an armed boss whose
        // mail is unread does not hold the player up.
        const bool bossComes = isBossLevel(level) && bossStatus() == BossBattleInfo::STATUS_MAIL_READ;
        // The level waits while a boss is due and stops at 10: level 4 becomes 5, level 5 with the
        // mail read stays 5, and level 10 stays 10.
        Util::payInstalmentInCash(amountPaid_, bossComes || level >= 10 ? level : level + 1);
        if (bossComes) {
            showBossCome();
            return;
        }
        showChangLevelConfirm(true);
        return;
    }
    // Helper (2) or gold wings (3).
    if (outcome_ == ZolvatResult::GoldWings) Util::setGoldWing(Util::getGoldWing() - Util::getLevel());
    Util::initializeForNextReturnDays();
    Util::setRenzokuZolvat(Util::getRenzokuZolvat() + 1);
    // Without a cash payment only the boss at level 10 can come; at levels 5 and 8 the week simply
    // ends.
    if (Util::getLevel() >= 10 && bossStatus() == BossBattleInfo::STATUS_MAIL_READ) {
        showBossCome();
        return;
    }
    showWeekEndPopup();
}

// The shared popup on the backdrop: the line, and an OK that leads on once (a second tap during
// the fade or the backdrop's move would route twice). The panel stays while the screen leads on.
Node* ZolvatResultScene::openPopup(const std::string& line, std::function<void()> onOk) {
    // Returns the panel so the caller can reach the label on it, or null when the backdrop or the
    // popup could not be had.
    Node* backdrop = getChildByTag(kTagBackdrop);
    if (!backdrop) return nullptr;
    Popup* popup = Popup::placeOn(backdrop, 6, kTagPopup, 1.3f, 1.0f, kTagPopupPanel);
    if (!popup) return nullptr;
    const Size ps = popup->panelSize();
    if (Label* label = popup->addLine(line, 16, Vec2(ps.width / 2, ps.height - 50), kBlack4, kTagPopupLabel))
        label->setAlignment(TextHAlignment::CENTER);
    // The tap handler must exist before the button row does, but it needs the button made by that
    // row. Both sides share this holder, which is filled in afterwards.
    auto okItem = std::make_shared<MenuItem*>(nullptr);
    Popup::Button ok;
    ok.frame = "button3.png";
    ok.title = "OK";
    ok.closes = false;
    ok.onTap = [okItem, onOk = std::move(onOk)] {
        if (*okItem && !(*okItem)->isEnabled()) return;
        PopupParts::playTapSound();
        // Disabled before onOk is called, so the test at the top of the handler turns away the
        // next tap.
        if (*okItem) (*okItem)->setEnabled(false);
        onOk();
    };
    if (Menu* menu = popup->addButtonRow({ok}, 30, 10, kTagPopupMenu)) {
        // If the row has no item the holder stays null, and the handler then runs without the
        // check.
        if (!menu->getChildren().empty()) *okItem = static_cast<MenuItem*>(menu->getChildren().front());
    }
    popup->slideIn();
    return popup->panel();
}

void ZolvatResultScene::showWeekEndPopup() {
    openPopup(text(70), [] {
        Screens::fadeTo(Screens::Kind::Room, 2.0f);
        AppPlatform::showInterstitialAd();
    });
}

void ZolvatResultScene::showChangLevelConfirm(bool up) {
    // On the way up this is already the raised level; on the way down it is still the old one and
    // is lowered here.
    int newLevel = Util::getLevel();
    if (!up) {
        Util::setRenzokuZolvat(0);
        // Giving up costs two levels but never goes below 1: 6 becomes 4, and 2 becomes 1.
        newLevel = std::max(1, newLevel - 2);
        Util::setLevel(newLevel);
        Util::setMissCount(0);
        HandOver::setLevelDown(true);
    } else {
        // Paid and raised already (applyOutcome).
        if (levelAtStart_ >= 10) {
            Screens::fadeTo(Screens::Kind::Room, 0.5f);
            AppPlatform::showInterstitialAd();
            return;
        }
        HandOver::setLevelUp(true);
        // The stored level is already the new one, and setBossInfo reads it to choose the boss.
        if (isBossLevel(newLevel)) setBossInfo();
    }
    engine::log("level change => %d", newLevel);

    Node* backdrop = getChildByTag(kTagBackdrop);
    if (!backdrop) return;
    const std::string amount = Util::formatNumber(Util::getReturnMoneyOfMonth(newLevel));
    const std::string name = Util::getLifeLevelName(newLevel);
    const std::string headline = text(up ? 65 : 66);
    // Text 68 is used only on reaching level 10 from below; every other change uses 67 with the
    // new level's monthly sum.
    const std::string note = texts().format(up && newLevel == 10 ? 68 : 67, {amount});
    Node* panel = openPopup(Util::formatText("%s\n[%s]\n\n%s", {headline, name, note}), [this, up, newLevel] {
        if (Node* b = getChildByTag(kTagBackdrop)) {
            const float h = b->getContentSize().height;
            // The backdrop leaves upwards after a rise and downwards after a drop: with a height
            // of 480 it goes to y = 960 or to -480.
            b->runAction(MoveTo::create(1.0f, Vec2(b->getPositionX(), up ? 2 * h : -h)));
        }
        // Waits as long as the backdrop moves, then routes. It runs on the scene itself, so it
        // does not depend on the backdrop.
        runAction(Sequence::create(DelayTime::create(1.0f),
                                   CallFunc::create([this, up, newLevel]() { routeAfterLevelChange(up, newLevel); }), nullptr));
    });
    if (!panel) return;
    if (auto* label = dynamic_cast<Label*>(panel->getChildByTag(kTagPopupLabel))) {
        // The name and the amount are found by their text inside the label, so the strings passed
        // here must be the same ones used to build the line.
        Util::changeLabelColor(label, name, Color3B(0, 0, 255));
        Util::changeLabelColor(label, amount, Color3B(0, 0, 255));
    }
}

// Picks the next screen after the backdrop has left. A drop has a story only at level 2 or below
// and a rise only above level 3, both only while getLevelCount for that level is 0.
void ZolvatResultScene::routeAfterLevelChange(bool up, int newLevel) {
    const int status = bossStatus();
    if (!up) {
        Util::setBossBattleInfo(nullptr);
        if (newLevel <= 2 && Util::getLevelCount(newLevel) == 0) HandOver::setStoryType(StoryType::LevelDown);
    } else if (newLevel > 3 && Util::getLevelCount(newLevel) == 0) {
        HandOver::setStoryType(StoryType::LevelUp);
    }
    // A story type already waiting in HandOver also leads to the Story screen, even if none was
    // set above.
    if (HandOver::peekStoryType() == StoryType::None) {
        // Reached only when no story is waiting, so a level-up story goes ahead of the boss mail
        // here.
        if (up && status == BossBattleInfo::STATUS_ARMED) HandOver::setStoryType(StoryType::BossMail);
        Screens::fadeTo(Screens::Kind::Room, 0.5f);
        AppPlatform::showInterstitialAd();
        return;
    }
    Screens::fadeTo(Screens::Kind::Story, 0.5f);
}

// Chooses boss and battle kind from the stored level and saves a fresh record with both scores at
// 0. Other levels, and bosses already beaten, leave the current record as it is.
void ZolvatResultScene::setBossInfo() {
    const int level = Util::getLevel();
    int bossNo = 0, kind = 0;
    if (level == 5) {
        bossNo = 3;
        kind = 3;
    } else if (level == 8) {
        bossNo = 1;
        kind = 2;
    } else if (level == 10) {
        // Comes before the test for a beaten boss, so reaching level 10 clears this status in
        // either case.
        Util::clearBossSumoStatus();
        bossNo = 2;
        kind = 1;
    } else {
        return;
    }
    if (Util::getClearBossBattleNo(bossNo) != 0) {
        engine::log("boss already beaten => %d", bossNo);
        return;
    }
    auto info = engine::adoptRef(new BossBattleInfo());
    info->setBossNo(bossNo);
    // Armed is the first stage: routeAfterLevelChange uses it to announce the mail, and
    // applyOutcome lets the boss come only at the mail-read stage.
    info->setStatus(BossBattleInfo::STATUS_ARMED);
    info->setBossWin(0);
    info->setPlayerWin(0);
    info->setBattleKind(kind);
    Util::setBossBattleInfo(info.get());
    engine::log("boss armed => %d", bossNo);
}

void ZolvatResultScene::showBossCome() {
    StageCurtains::close(this, kTagCurtains, Director::getInstance()->getVisibleSize(), [] {
        // Set before the Story screen is created. The scene is replaced without a fade, as the
        // curtains already cover the change.
        HandOver::setStoryType(StoryType::BattleStart);
        Director::getInstance()->replaceScene(Screens::create(Screens::Kind::Story));
    });
}

// History upload

std::string ZolvatResultScene::historyFields() const {
    char body[256];
    std::snprintf(body, sizeof body, "uno=%d&m=%d&l=%d&h=%d&s=%d&cl=%d&g=%d&ih=%d", history_.uno, history_.money,
                  history_.level, history_.paid, history_.debt, history_.clears, history_.wings, history_.instalmentPaid);
    return body;
}

std::string ZolvatResultScene::historySignedText() const {
    // Eight ints of at most 11 characters each need 88 plus the end mark, so 160 is enough.
    char values[160];
    // The values follow each other without separators, in the order in which sendHistory posts
    // them. Changing the order or leaving one out changes the hash.
    std::snprintf(values, sizeof values, "%d%d%d%d%d%d%d%d", history_.uno, history_.money, history_.level, history_.paid,
                  history_.debt, history_.clears, history_.wings, history_.instalmentPaid);
    return AppSettings::uploadSalt() + values;
}

void ZolvatResultScene::sendHistory() {
    history_.uno = Util::getUserNo();
    history_.money = Util::getMoney();
    history_.level = Util::getLevel();
    // Giving up reports a payment of 0 and the paid flag as 0; each other outcome reports the
    // amount handed over and 1.
    history_.paid = outcome_ == ZolvatResult::GaveUp ? 0 : amountPaid_;
    history_.debt = Util::getSyakin();
    history_.clears = Util::getClearCount();
    history_.wings = Util::getGoldWing();
    history_.instalmentPaid = outcome_ != ZolvatResult::GaveUp ? 1 : 0;
    // Computed only after all eight values are filled in, because historySignedText reads them
    // from history_.
    const std::string sid = AppPlatform::createSha256(historySignedText().c_str());
    ServerRequest::post(ServerRequest::Service::Game, "/api/history_upload.php")
        .field("uno", history_.uno)
        .field("m", history_.money)
        .field("l", history_.level)
        .field("h", history_.paid)
        .field("s", history_.debt)
        .field("cl", history_.clears)
        .field("g", history_.wings)
        .field("ih", history_.instalmentPaid)
        .field("sid", sid)
        .tag("send score")
        .cookies()
        .send([](const ServerReply& reply) {
            // The server answers "1" once stored; nothing here depends on it.
            std::string answer;
            if (!reply.failed()) answer = reply.text;
        });
}
