/*
 * Plays one event of the player's level on a small stage: story lines, three answers, the lines of
 * the result and then the money won or lost. Taps go through onTap to showNextMessage, which takes
 * the next entry from lines_ or results_ and moves state_ on when that queue is empty. Answers
 * come through onChoice, which stores the outcome at once and has showResult fill results_ later.
 * Three flags keep the order: lineLock_ holds back taps while a line or picture comes up,
 * answered_ admits one answer, and leaving_ admits one exit.
 */
#include "story/EpisodeEventScene.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "data/AppPlatform.h"
#include "data/EventData.h"
#include "data/EventEpisodeData.h"
#include "data/EventResultData.h"
#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "shell/ItemSelectLayer.h"
#include "shell/LabelRPG.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/TutorialSlide.h"
#include "shell/StageCurtains.h"
#include "shell/parts/GameLabel.h"

using namespace engine;
using namespace PopupParts;

namespace {

const Color4B kBlack(0, 0, 0, 255);
const Color3B kMarked(255, 255, 0);
constexpr int kMagnet = 3;
// The unlock timer runs under this key, so that showResultImage can cancel one that is still
// pending.
const char* const kLineLockKey = "line_lock";

// Shown after 1 s, then fading out and in for ever.
void blinkAfterASecond(Node* node) {
    node->setVisible(false);
    // The blinking starts as an action of its own, since a repeat without end could never finish
    // as a step of the sequence.
    node->runAction(Sequence::create(DelayTime::create(1.0f), Show::create(), CallFuncN::create([](Node* n) {
                                         n->runAction(RepeatForever::create(
                                             Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f))));
                                     })));
}

}  // namespace

Scene* EpisodeEventScene::createScene() { return createSceneWith<EpisodeEventScene>(); }

EpisodeEventScene* EpisodeEventScene::create() { return createNode<EpisodeEventScene>(); }

EpisodeEventScene::~EpisodeEventScene() = default;

// Reads the level and its episode first, because the background's name and the lines depend on
// them. It returns true without an episode as well, so that the scene exists and can fade back to
// the room.
bool EpisodeEventScene::init() {
    if (!GameScreen::init()) return false;
    const Size vis = Director::getInstance()->getVisibleSize();
    const Vec2 centre(vis.width / 2, vis.height / 2);

    if (Sprite* backdrop = Sprite::create("background_large.png")) {
        backdrop->setPosition(centre);
        addChild(backdrop, 0, kTagBackdrop);
    }
    loadTexts("episode_event");

    level_ = Util::getLevel();
    engine::log("show event scene");
    episode_ = adoptRef(Util::getEventData(level_));
    if (!episode_) {
        // Nothing to play (no episode left for the level, or no readable master data): no answer
        // is invented and the pending row stays as it is.
        engine::log("show event scene => no episode for level %d", level_);
        // The exit is left to a scheduled call, as the scene is not running yet inside init. No
        // touch listener has been added on this path, so taps do nothing meanwhile.
        scheduleOnce([this](float) { leaveForRoom(); }, 0.0f, "no_episode");
        return true;
    }
    for (EventEpisodeData* line : Util::getEventEpisodeData(level_, episode_->getEpisodeNo()))
        lines_.push_back(adoptRef(line));

    char name[32];
    // Level 7 gives level7_bg.png.
    std::snprintf(name, sizeof name, "level%d_bg.png", level_);
    Sprite* bg = Sprite::create(name);
    if (!bg) {
        engine::log("picture missing => %s", name);
        bg = Sprite::create();
        bg->setTextureRect(Rect(0, 0, vis.width, vis.height));
    }
    engine::log("set background");
    bg->setPosition(centre);
    addChild(bg, 1, kTagBackground);
    const Size bs = bg->getContentSize();

    auto* listener = EventListenerTouchOneByOne::create();
    // Touches are passed on so that the menus can still take them. A tap that also reaches onTap
    // during the choices can at most complete a running line, since showNextMessage returns in
    // that state.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch*, Event*) { onTap(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    engine::log("load story image");
    Sprite* window = Sprite::createWithSpriteFrameName("ending_pop.png");
    if (!window) {
        engine::log("picture missing => %s", "ending_pop.png");
        window = Sprite::create();
        window->setTextureRect(Rect(0, 0, bs.width, bs.height / 4));
    }
    // The centre lies two thirds of the window's height below the middle: a window 120 high is
    // centred 80 lower, with its top edge 20 below the middle.
    window->setPosition(Vec2(bs.width / 2, bs.height / 2 - window->getContentSize().height * 2 / 3));
    // onTap ignores taps while the window is hidden, so no line can start behind the title. Once
    // the window shows, the first line waits for a tap.
    window->setVisible(false);
    bg->addChild(window, 3, kTagWindow);

    // The curtains start closed and open after 0.75 s.
    for (int side = 0; side < 2; ++side) {
        Sprite* curtain = Sprite::create("maku.png");
        if (!curtain) {
            engine::log("picture missing => %s", "maku.png");
            break;
        }
        // Closed, the inner edges meet in the middle; open, each curtain is just outside the view.
        // With a view 320 wide and curtains 160 wide, the left one moves from x 80 to -80 and the
        // right one from 240 to 400.
        const float half = curtain->getContentSize().width / 2;
        const float closedX = side == 0 ? vis.width / 2 - half : vis.width / 2 + half;
        const float openX = side == 0 ? -half : vis.width + half;
        curtain->setPosition(Vec2(closedX, vis.height / 2));
        addChild(curtain, 5, side == 0 ? kTagCurtainLeft : kTagCurtainRight);
        curtain->runAction(Sequence::create(DelayTime::create(0.75f),
                                            MoveTo::create(0.75f, Vec2(openX, vis.height / 2)),
                                            RemoveSelf::create()));
    }

    // The title goes from 2.5 s; the window shows before the title removes itself.
    Sprite* title = Sprite::createWithSpriteFrameName("maku_title.png");
    if (!title) {
        engine::log("picture missing => %s", "maku_title.png");
        // Even an empty title must run the sequence below, because that sequence is what makes the
        // window visible; without it no tap would ever be taken.
        title = Sprite::create();
    }
    title->setPosition(Vec2(bs.width / 2, bs.height / 2));
    bg->addChild(title, 5, kTagTitle);
    // The window appears at 2.5 + 0.75 = 3.25 s, shortly before the music starts. The plain
    // pointer holds because title and window are children of the same background.
    title->runAction(Sequence::create(DelayTime::create(2.5f), FadeOut::create(0.75f), CallFunc::create([window] {
                                          window->setVisible(true);
                                      }),
                                      RemoveSelf::create()));

    scheduleOnce([](float) { Util::setBackgroundMusic("home.mp3"); }, 3.5f, "music");

    state_ = kStateLines;
    lineLock_ = false;
    moneyChange_ = 0;
    return true;
}

// A tap either completes the running line or asks for the next one, never both. The lock is tested
// first, so a line cannot be completed during its first half second either.
void EpisodeEventScene::onTap() {
    Node* bg = background();
    Node* window = bg ? bg->getChildByTag(kTagWindow) : nullptr;
    if (!window || !window->isVisible() || lineLock_) return;
    auto* label = dynamic_cast<LabelRPG*>(window->getChildByTag(kTagLineLabel));
    if (label && label->isMessageRemain()) {
        label->showAllMessage();
        return;
    }
    showNextMessage();
}

// Moves state_ forward only: lines, choices, results, money. In the choices and money states it
// returns at once; it is showResult that leads from choices to results.
void EpisodeEventScene::showNextMessage() {
    engine::log("show message");
    if (state_ == kStateLines) {
        if (lines_.empty()) {
            state_ = kStateChoices;
            // state_ has already moved on, so more taps in this half second do not schedule the
            // choices again.
            scheduleOnce([this](float) { showSelect(false); }, 0.5f, "select");
            return;
        }
        // This reference keeps the line alive after pop_front has dropped the queue's own.
        RefPtr<EventEpisodeData> line = lines_.front();
        lines_.pop_front();
        showLine(line->getMessage(), line->getImageName());
        return;
    }
    if (state_ != kStateResults) return;

    if (!results_.empty()) {
        EventResultData* first = results_.front().get();
        // The flag is cleared while the line stays queued. Left set, it would make every tap
        // change the picture again and the line would never be shown.
        if (first->getisChange()) {
            // The picture changes first; the same line comes with the next tap.
            first->setisChange(false);
            showResultImage();
            lineLock_ = true;
            return;
        }
        RefPtr<EventResultData> line = results_.front();
        results_.pop_front();
        showLine(line->getMessage(), line->getImageName());
        return;
    }

    // Reached by the tap after the last result line, or straight from showResult when there are no
    // result lines. The state is set first, so later taps return early and the OK button is added
    // once.
    state_ = kStateMoney;
    Node* bg = background();
    Node* window = bg ? bg->getChildByTag(kTagWindow) : nullptr;
    if (bg && window) {
        MenuItemSprite* ok = tintedButton("button4.png", [this](Ref* item) {
            playTapSound();
            static_cast<MenuItem*>(item)->setEnabled(false);
            leaveForRoom();
            AppPlatform::showInterstitialAd();
        });
        if (!ok) engine::log("picture missing => %s", "button4.png");
        if (ok) {
            Menu* menu = Menu::create(ok);
            menu->setPosition(Vec2::ZERO);
            // Window and button share the background's coordinates: a window centred at y 150 and
            // 100 high ends at 100, so a button 40 high is centred at 75.
            const float windowBottom = window->getPositionY() - window->getContentSize().height / 2;
            ok->setPosition(Vec2(bg->getContentSize().width / 2, windowBottom - 5 - ok->getContentSize().height / 2));
            bg->addChild(menu, window->getLocalZOrder() + 1, kTagOkMenu);
        }
    }
    // Without a change the OK button stands alone and the last result line stays in the window.
    if (moneyChange_ == 0) return;
    // A loss is formatted without its sign: -300 goes into text 2 as 300, while a gain goes into
    // text 3.
    const std::string amount = moneyChange_ > 0 ? texts().format(3, {Util::formatNumber(moneyChange_)})
                                                : texts().format(2, {Util::formatNumber(-moneyChange_)});
    showLine(text(1) + amount, "0");
}

// Clears the last line's picture and label before anything else, so neither stays behind when the
// new line has no picture. An empty name or "0" means that there is none.
void EpisodeEventScene::showLine(const std::string& message, const std::string& picture) {
    Node* bg = background();
    Node* window = bg ? bg->getChildByTag(kTagWindow) : nullptr;
    if (!window) return;
    window->removeChildByTag(kTagLinePicture);
    window->removeChildByTag(kTagLineLabel);
    const Size ws = window->getContentSize();
    if (!picture.empty() && picture != "0") {
        if (Sprite* face = Sprite::createWithSpriteFrameName(picture)) {
            const Size fs = face->getContentSize();
            // The size read above is unscaled, hence the factor in the height: a picture 100 high
            // is drawn 80 high, and a centre at 42 leaves its lower edge 2 above the window's.
            face->setScale(0.8f);
            face->setPosition(Vec2(ws.width - fs.width / 2, 0.8f * fs.height / 2 + 2));
            window->addChild(face, 4, kTagLinePicture);
        } else {
            engine::log("picture missing => %s", picture.c_str());
        }
    }
    // The label is created empty and gets its text last, when its box, colour and place are set
    // and it hangs in the window.
    if (LabelRPG* label = LabelRPG::createWithTTF(TTFConfig(GameLabel::kFontFile, 16), "", TextHAlignment::LEFT,
                                                  static_cast<int>(ws.width - 20))) {
        label->setDimensions(ws.width - 20, ws.height - 10);
        label->setTextColor(kBlack);
        label->setOriginalPosition(Vec2(0, ws.height));
        window->addChild(label, 5, kTagLineLabel);
        label->setStringWithRunText(message, 0.05f);
    } else {
        engine::log("font missing => %s", GameLabel::kFontFile);
    }
    lockLineFor(0.5f);
}

// This lock ends by itself. The one that showResultImage sets directly lasts until its sequence
// calls this method.
void EpisodeEventScene::lockLineFor(float seconds) {
    lineLock_ = true;
    scheduleOnce([this](float) { lineLock_ = false; }, seconds, kLineLockKey);
}

// Adds the picker in the background's top right corner, above the answers, under the tag by which
// useMagnet finds it.
void EpisodeEventScene::addPicker(bool withArrow) {
    Node* bg = background();
    ItemSelectLayer* picker = ItemSelectLayer::create();
    if (!bg || !picker) return;
    picker->showItem(ItemSelectLayer::kEpisodeEventCaller, ItemSelectLayer::kLayoutColumn);
    const Size ps = picker->getContentSize();
    const Size bs = bg->getContentSize();
    picker->setPosition(Vec2(bs.width - 5 - ps.width / 2, bs.height - ps.height / 2));
    bg->addChild(picker, 7, kTagItemPicker);
    if (!withArrow) return;
    if (Sprite* arrow = Sprite::createWithSpriteFrameName("arrow_up.png")) {
        arrow->setPosition(Vec2(ps.width / 2, -arrow->getContentSize().height / 2));
        // As a child of the picker the arrow disappears with it when the picker is hidden.
        picker->addChild(arrow, 1, kTagArrow);
        blinkAfterASecond(arrow);
    }
}

// Builds the three answers, unmarked after the last story line and marked after a magnet. It does
// not look for an older menu, so useMagnet removes that first.
void EpisodeEventScene::showSelect(bool marked) {
    Node* bg = background();
    if (!bg || !episode_) return;
    const Size bs = bg->getContentSize();
    const std::string choices[3] = {episode_->getSelect1(), episode_->getSelect2(), episode_->getSelect3()};

    if (!Util::isTutorialDone(54)) {
        TutorialSlide::show(bg, Util::tutorialKey(54), 8, kTagTutorial);
        const int magnets = Util::getUserItemNum(kMagnet);
        // The first help needs a magnet to use: a stock of 0 becomes 1, while a stock of 2 stays.
        // This screen marks the help as done only in useMagnet, so showing it alone does not end
        // it.
        if (magnets < 1) Util::setUserItem(kMagnet, magnets + 1);
        addPicker(true);
    } else {
        addPicker(false);
    }

    std::vector<MenuItem*> items;
    for (int no = 1; no <= 3; ++no) {
        Sprite* normal = Sprite::createWithSpriteFrameName("baitobar.png");
        Sprite* pressed = Sprite::createWithSpriteFrameName("baitobar.png");
        if (!normal || !pressed) {
            engine::log("picture missing => %s", "baitobar.png");
            continue;
        }
        pressed->setColor(Color3B(100, 100, 100));
        // Each bar needs a label of its own, because a node can have only one parent.
        for (Sprite* bar : {normal, pressed}) {
            if (Label* label = GameLabel::create(choices[no - 1], 16, kBlack)) {
                label->setAlignment(TextHAlignment::CENTER);
                label->setPosition(Vec2(bar->getContentSize().width / 2, bar->getContentSize().height / 2));
                bar->addChild(label);
            }
        }
        MenuItemSprite* item = MenuItemSprite::create(normal, pressed, [this, no](Ref* tapped) { onChoice(no, tapped); });
        item->setTag(no);
        // The test is made for each answer separately, so more than one bar may be marked.
        if (marked && isGoodChoice(no)) {
            normal->setColor(kMarked);
            if (Sprite* arrow = Sprite::createWithSpriteFrameName("arrow_up.png")) {
                arrow->setFlippedY(true);
                arrow->setPosition(Vec2(item->getContentSize().width / 2,
                                        item->getContentSize().height + arrow->getContentSize().height / 2));
                item->addChild(arrow, 1, kTagArrow);
                blinkAfterASecond(arrow);
            }
        }
        items.push_back(item);
    }
    Menu* menu = Menu::createWithArray(items);
    menu->alignItemsVerticallyWithPadding(10);
    menu->setPosition(Vec2(bs.width / 2, bs.height / 2 + bs.height / 6));
    bg->addChild(menu, 6, kTagChoices);
}

// Numbers other than 2 and 3 give the first answer's status. Without an episode the result is 0,
// which moneyChangeFor turns into no change.
int EpisodeEventScene::statusOf(int selectNo) const {
    if (!episode_) return 0;
    if (selectNo == 2) return episode_->getResultStatus2();
    if (selectNo == 3) return episode_->getResultStatus3();
    return episode_->getResultStatus1();
}

bool EpisodeEventScene::isGoodChoice(int selectNo) const {
    // This one episode's statuses say nothing about which answer is right: only the third is.
    if (episode_ && episode_->getEpisodeNo() == 3 && Util::getLevel() == 8) return selectNo == 3;
    // Of the statuses named in moneyChangeFor, those below 0 cost money while 0 and 1 do not, so
    // the sign decides.
    return statusOf(selectNo) >= 0;
}

// Goes through all children instead of using the tag, because useMagnet leaves used pickers behind
// with their tag changed.
void EpisodeEventScene::hidePickers() {
    Node* bg = background();
    if (!bg) return;
    for (Node* child : bg->getChildren())
        if (dynamic_cast<ItemSelectLayer*>(child)) child->setVisible(false);
}

// Only the first answer counts. Its outcome is computed and stored right away; just the showing
// waits 1.5 s, so leaving in between does not undo it.
void EpisodeEventScene::onChoice(int selectNo, Ref* tapped) {
    if (answered_) return;
    answered_ = true;
    playTapSound();
    auto* item = static_cast<MenuItem*>(tapped);
    item->setEnabled(false);
    checkResult(selectNo);
    // No picker stays past the answer: a magnet now would bring the choices back for a second
    // answer, and a picker's popup opened now would be hidden with it and block every tap.
    hidePickers();
    // Hides all the answers and then brings the tapped one back, so only the player's choice stays
    // in view.
    if (Node* menu = item->getParent()) {
        for (Node* other : menu->getChildren()) other->setVisible(false);
    }
    item->setVisible(true);
    scheduleOnce([this, selectNo](float) { showResult(selectNo); }, 1.5f, "result");
}

// A status of 1 gains half the instalment and 0 changes nothing; -2 takes 50%, -3 takes 70% and
// all others take 30% of the money held. The cast cuts towards zero: 1001 held at -2 gives -500,
// and an instalment of 301 at 1 gives 150.
int EpisodeEventScene::moneyChangeFor(int status, int money, int instalment) {
    switch (status) {
        // The pass through float is part of the result: 16777217 becomes 16777216 before the
        // factor is applied, so dropping that cast would change some large sums.
        case 1: return static_cast<int>(static_cast<double>(static_cast<float>(instalment)) * 0.5);
        case 0: return 0;
        case -2: return static_cast<int>(-(static_cast<double>(static_cast<float>(money)) * 0.5));
        case -3: return static_cast<int>(-(static_cast<double>(static_cast<float>(money)) * 0.7));
        default: return static_cast<int>(-(static_cast<double>(static_cast<float>(money)) * 0.3));
    }
}

// Computes the change without storing it and without regard to the limit, which checkResult
// applies.
int EpisodeEventScene::getAddingMoney(int selectNo) {
    const int money = Util::getMoney();
    return moneyChangeFor(statusOf(selectNo), money, Util::getReturnMoneyOfMonth(Util::getLevel()));
}

void EpisodeEventScene::checkResult(int selectNo) {
    const int money = Util::getMoney();
    // The limit test subtracts instead of adding, so it cannot overflow for a large sum. With a
    // limit of 1000, 900 held and a gain of 300, 900 is above 700 and the gain becomes 100; at or
    // over the limit it becomes 0.
    int change = getAddingMoney(selectNo);
    // A gain stops at the money limit, and the line states what was really added.
    if (change > 0 && money > Util::MONEY_LIMIT - change) change = std::max(0, Util::MONEY_LIMIT - money);
    // Kept for the closing money line, which is built only after the result lines have been read.
    moneyChange_ = change;

    // The week's count first, then the money with the episode's record in one write: a kill
    // between the two leaves the episode pending, to be answered (and paid) once on return.
    Util::countEpisodeAnswered();

    // A failed write is only logged, and the result is still played to its end.
    if (!Util::saveEpisodeAnswer(money + change, Util::getLevel(), episode_ ? episode_->getEpisodeNo() : 0))
        engine::log("episode answer not stored");
}

// Shows the first result entry without waiting for a tap. chosen_ has to be set before that call,
// since showResultImage builds the picture's name from it.
void EpisodeEventScene::showResult(int selectNo) {
    hidePickers();
    results_.clear();
    if (episode_) {
        for (EventResultData* line : Util::getEventResultData(episode_->getLevel(), episode_->getEpisodeNo(), selectNo))
            results_.push_back(adoptRef(line));
    }
    state_ = kStateResults;
    chosen_ = selectNo;
    showNextMessage();
}

// Swaps the result picture behind a black cover: 1 s of waiting, 0.75 s to black, the swap, 0.75 s
// back and a lock of 0.5 s, so the next tap counts 3 s after the start.
void EpisodeEventScene::showResultImage() {
    const Size vis = Director::getInstance()->getVisibleSize();
    Sprite* black = Sprite::create("black.png");
    if (!black) {
        engine::log("picture missing => %s", "black.png");
        black = Sprite::create();
        black->setTextureRect(Rect(0, 0, vis.width, vis.height));
    }
    black->setPosition(Vec2(vis.width / 2, vis.height / 2));
    black->setOpacity(0);
    addChild(black, 8, kTagBlackCover);
    lineLock_ = true;
    // An unlock still pending from the last line would otherwise end the lock in the middle of the
    // swap.
    unschedule(kLineLockKey);

    // Runs when the cover is fully opaque, so the player does not see the old line, the answers
    // and the old picture go.
    auto behindTheBlack = CallFunc::create([this] {
        Node* bg = background();
        if (!bg) return;
        if (Node* window = bg->getChildByTag(kTagWindow)) {
            window->removeChildByTag(kTagLinePicture);
            window->removeChildByTag(kTagLineLabel);
        }
        bg->removeChildByTag(kTagChoices);
        bg->removeChildByTag(kTagResultPicture);
        char name[48];
        // Level 4, episode 2 and answer 3 give event_result4_2_3.png.
        std::snprintf(name, sizeof name, "event_result%d_%d_%d.png", episode_ ? episode_->getLevel() : 0,
                      episode_ ? episode_->getEpisodeNo() : 0, chosen_);
        if (Sprite* picture = Sprite::create(name)) {
            const Size bs = bg->getContentSize();
            picture->setPosition(Vec2(bs.width / 2, bs.height / 2 + bs.height / 4));
            bg->addChild(picture, 2, kTagResultPicture);
        } else {
            engine::log("picture missing => %s", name);
        }
    });
    // The timed lock starts only after the cover has faded out, and the cover then removes itself.
    black->runAction(Sequence::create(DelayTime::create(1.0f), FadeIn::create(0.75f), behindTheBlack,
                                      FadeOut::create(0.75f),
                                      CallFunc::create([this] { lockLineFor(0.5f); }), RemoveSelf::create()));
}

// Ends the magnet help in any state, but marks answers only while the choices are up and none has
// been taken.
void EpisodeEventScene::useMagnet() {
    if (!Util::isTutorialDone(54)) Util::setTutorialDone(54);
    Node* bg = background();
    if (!bg || state_ != kStateChoices || answered_) return;
    // The used picker stays, hidden and untagged; showSelect adds a fresh one under the tag.
    if (Node* picker = bg->getChildByTag(kTagItemPicker)) {
        picker->setVisible(false);
        picker->setTag(0);
    }
    bg->removeChildByTag(kTagChoices);
    showSelect(true);
}

// The OK button and the start without an episode both leave through here; the flag keeps a second
// call from starting another fade.
void EpisodeEventScene::leaveForRoom() {
    if (leaving_) return;
    leaving_ = true;
    Screens::fadeTo(SceneId::Room, 0.75f);
}

// Leads from another screen into the event: the curtains close over the given layer and the scene
// is replaced in their callback. The new scene begins with its own curtains closed.
void EpisodeEventScene::openWithCurtains(Layer* layer) {
    if (!layer) {
        engine::log("showEventEpisode => no screen");
        return;
    }
    const Size vis = Director::getInstance()->getVisibleSize();
    StageCurtains::close(layer, kTagCurtainCover, Size(vis.width, layer->getContentSize().height), [] {
        Director::getInstance()->replaceScene(EpisodeEventScene::createScene());
    }, StageCurtains::Music::StopOnly);
    // In front of every bar of the leaving screen too, so that none of them takes a tap.
    if (Node* cover = layer->getChildByTag(kTagCurtainCover)) layer->reorderChild(cover, 10000);
}
