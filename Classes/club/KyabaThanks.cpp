/*
 * Carries a given present to its outcome: satisfaction rises and the hostess gives thanks, or she
 * puts a quiz question first. checkQuestion decides whether a question comes; the quiz then passes
 * through showQuestionBanner, readyQuestion, startQuestion and answer, which share one modal layer
 * on the floor, found by its tag. A right answer books the doubled gain in updateMitsugiData and
 * ends in showThanks, a wrong one ends in a balloon. The number of levels won travels from
 * updateMitsugiData to showThanks, which chooses between reward popup, tutorial and plain talk.
 */
#include <cstdio>

#include "club/KyabaFloorScene.h"
#include "data/ItemData.h"
#include "data/KyabaData.h"
#include "data/KyabaQuestion.h"
#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "shell/ModalLayer.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/ParticleBurst.h"
#include "shell/parts/SharePost.h"
#include "shell/parts/SpeechBalloon.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

const Color4B kRed(255, 0, 0, 255);
// A sprite's colour multiplies its picture, so 100 of 255 darkens the bar to about 39 percent.
const Color3B kPressed(100, 100, 100);

Size visibleSize() { return Director::getInstance()->getVisibleSize(); }

// An answer's face: the bar with the answer on it, tinted when pressed.
Sprite* answerFace(const std::string& answer, bool pressed) {
    Sprite* bar = PopupParts::frameSprite("baitobar.png");
    if (pressed) bar->setColor(kPressed);
    Label* label = GameLabel::create(answer, 16, Color4B::BLACK, TextHAlignment::CENTER);
    const Size bs = bar->getContentSize();
    label->setPosition(Vec2(bs.width / 2, bs.height / 2));
    bar->addChild(label);
    return bar;
}

}  // namespace

// Adds the gain to the stored rate, turns each full hundred into a level and one reward item, and
// keeps the rest as the new rate. A rate of 70 with a gain of 150 makes 220: two levels, two
// items, rate 20. The return value is the number of levels won, 0 when the hundred is not reached.
int KyabaFloorScene::updateMitsugiData(int gain) {
    const int no = kyaba_->getNo();
    const int itemNo = kyaba_->getItemNo();
    int rate = Util::getKyabaManzokuRate(no) + gain;
    int levels = 0;
    if (rate >= 100) {
        // Ignored once the album has shown her new level (mark 2).
        Util::setNewKyabaStatus(no, 1);
        levels = rate / 100;
        levelUp_ = true;
        Util::setKyabaManzokuLevel(no, Util::getKyabaManzokuLevel(no) + levels);
        Util::addUserItem(itemNo, levels);
        const std::string seen = named("item%d", itemNo);
        // Written only while the mark is still 0, so a later value is not set back to 1.
        if (Util::getUserDefaultInt(seen) == 0) Util::setUserDefaultInt(seen, 1);
        rate %= 100;
    }
    Util::setKyabaManzokuRate(no, rate);
    // Comes after the new rate and level are stored, so the label can be brought up to date with
    // them.
    updateMitsugiLabel();
    return levels;
}

bool KyabaFloorScene::checkQuestion() {
    const int no = kyaba_->getNo();
    // A hostess still at level 0 needs a rate above 50: 50 asks nothing, 51 may. From level 1 on
    // the rate no longer matters.
    if (Util::getKyabaManzokuLevel(no) <= 0 && Util::getKyabaManzokuRate(no) <= 50) return false;
    const int draw = Util::getRand(1, 5);
    // Two of the five numbers from 1 to 5 let the question through.
    if (draw != 2 && draw != 4) return false;
    // A hostess without a question asks none.
    RefPtr<KyabaQuestion> question = RefPtr<KyabaQuestion>::adopt(Util::getKyabaQuestion(no));
    if (!question) {
        engine::log("no question => %d", no);
        return false;
    }
    // The record was fetched just to learn that it exists and is released on return; startQuestion
    // fetches its own copy into question_.
    return true;
}

// An empty line makes her pick one by hearts; a given line is said as it is. The quiz passes -1
// hearts with its own message, so hearts count there just when that message is empty. Afterwards
// one of three endings runs, and each lifts the guard itself: a new level comes first, then
// tutorial 27 if still due, then plain talk. A present that brings a level therefore leaves the
// tutorial for a later one.
void KyabaFloorScene::showThanks(int hearts, int levels, std::string line) {
    Node* floor = this->floor();
    if (!floor) return;
    // On the screen, not the floor: it takes every tap, but the talk turns do not see it.
    ModalLayer* guard = ModalLayer::create();
    guard->setBackgroundOpacity(0);
    addChild(guard, kZAboveHeader, kTagGuard);

    SharePost::captureScreen(this);

    const int no = kyaba_->getNo();
    if (line.empty()) {
        const std::vector<std::string> lines = Util::getKyabaThanks(no, hearts);
        if (lines.empty()) {
            line = text(6);
        } else {
            engine::log("みつぎレベル %d", hearts);
            for (const std::string& l : lines) engine::log("お礼コメント「%s」", l.c_str());
            // The branch ensures at least one line; with none the upper bound would be -1. Three
            // lines give an index from 0 to 2.
            line = lines[Util::getRand(0, static_cast<int>(lines.size()) - 1)];
            engine::log("ランダムコメント => %s", line.c_str());
        }
        showFukidashi(line);
        if (!lines.empty()) engine::log("吹き出しOK");
    } else {
        showFukidashi(line);
    }

    if (hearts > 2) kyabaHeartAction(3);

    // Copied into the actions below, since they run after this method has returned. The tutorial
    // ending does not use it.
    auto talkAgain = [this] { SpeechBalloon::talkEvery(this, kTalkKey, kTalkSeconds, [this] { talkKayabaTimer(0); }); };
    if (levels >= 1) {
        // Her comment on the present follows after 2 s and the popup 2.5 s later, so the guard
        // holds taps back for 4.5 s in all.
        runAction(Sequence::create(
            DelayTime::create(2.0f), CallFunc::create([this, talkAgain] {
                showFukidashi(kyaba_->getPresentComment());
                talkAgain();
            }),
            DelayTime::create(2.5f), CallFunc::create([this, levels] {
                // Must go before the popup opens: the guard lies above the header and would take
                // the taps meant for the popup's buttons.
                removeChildByTag(kTagGuard);
                RefPtr<ItemData> item = RefPtr<ItemData>::adopt(Util::getItemData(kyaba_->getItemNo()));
                // A reward without an item record: no name, no picture.
                showInfoPopup(Util::formatText(text(7), {kyaba_->getName(), item ? item->getName() : "", levels}));
                // The popup's panel is searched by tag to put the picture on it; when it is not
                // found, the picture is left out.
                Node* f = this->floor();
                Node* popup = f ? f->getChildByTag(kTagPopup) : nullptr;
                Node* panel = popup ? popup->getChildByTag(kTagPanel) : nullptr;
                if (!panel || !item) return;
                Sprite* picture = PopupParts::frameSprite(named("item%d.png", item->getNo()));
                picture->setScale(0.7f);
                const Size ps = panel->getContentSize();
                // Raised above the panel's middle by a fifth of the unscaled height: 20 for a
                // picture 100 high.
                picture->setPosition(Vec2(ps.width / 2, ps.height / 2 + picture->getContentSize().height / 5));
                panel->addChild(picture, 1, kTagItemPicture);
            }),
            nullptr));
    } else if (!Util::isTutorialDone(27)) {
        runAction(Sequence::create(DelayTime::create(1.5f), CallFunc::create([this] {
                                       removeChildByTag(kTagGuard);
                                       Node* f = this->floor();
                                       if (!f) return;
                                       // Takes away an arrow left from an earlier step, so the new
                                       // one is the sole child under this tag.
                                       f->removeChildByTag(kTagArrow);
                                       TutorialSlide::show(f, "tutorial27", kZPopup);
                                       // Points at the return button; the talk stays stopped.
                                       if (Node* back = f->getChildByTag(kTagReturnMenu)) {
                                           Sprite* arrow = PopupParts::frameSprite("arrow_up.png");
                                           // Button and arrow are both children of the floor, so
                                           // the button's position can be used directly, lowered
                                           // by one arrow height.
                                           arrow->setPosition(back->getPosition() -
                                                              Vec2(0, arrow->getContentSize().height));
                                           f->addChild(arrow, kZTitleBar, kTagArrow);
                                           PopupParts::blinkLater(arrow);
                                       }
                                       // Marked once the slide is up; if the floor was gone above,
                                       // the tutorial stays due for the next present.
                                       Util::setTutorialDone(27);
                                   }),
                                   nullptr));
    } else {
        runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this, talkAgain] {
                                       removeChildByTag(kTagGuard);
                                       talkAgain();
                                   }),
                                   nullptr));
    }
}

void KyabaFloorScene::showQuestionBanner(int gain, int no) {
    Util::setBackgroundMusic("");
    if (Util::isSE()) AudioEngine::getInstance()->playEffect("jyaan2.mp3");
    Node* floor = this->floor();
    if (!floor) return;
    // The quiz layer takes the same tag, so an old popup has to go first or the later lookups
    // could find that one.
    floor->removeChildByTag(kTagPopup);
    floor->removeChildByTag(kTagConfirm);
    const Size fs = floor->getContentSize();
    const Size vis = visibleSize();

    ModalLayer* quiz = ModalLayer::create();
    placeCover(floor, quiz);
    floor->addChild(quiz, kZPopup, kTagPopup);

    Sprite* banner = PopupParts::pictureSprite("kyaba_cutin8.png");
    const float bannerH = banner->getContentSize().height;
    // Starts out of sight: on a screen 568 high a banner of 100 has its centre at 668 and its
    // lower edge at 618.
    banner->setPosition(Vec2(vis.width / 2, vis.height + bannerH));
    quiz->addChild(banner, 1, kTagPanel);
    const Vec2 middle = onCover(floor, quiz, Vec2(fs.width / 2, fs.height / 2));
    banner->runAction(Sequence::create(
        EaseBackInOut::create(MoveTo::create(0.5f, middle)), DelayTime::create(0.75f),
        CallFunc::create([this, banner, bannerH, vis, gain, no] {
            // Goes back up to where it came from and stays there unseen until the whole quiz layer
            // is removed.
            banner->runAction(Sequence::create(
                EaseBackInOut::create(MoveTo::create(0.5f, Vec2(banner->getPositionX(), vis.height + bannerH))),
                CallFunc::create([this, gain, no] { readyQuestion(gain, no); }), nullptr));
        }),
        nullptr));
}

// Puts the rules and the start button on the quiz layer. The layer is normally the one
// showQuestionBanner made; without it a new one is set up in the same way.
void KyabaFloorScene::readyQuestion(int gain, int no) {
    if (Util::isBGM()) Util::setBackgroundMusic("quiz.mp3");
    Node* floor = this->floor();
    if (!floor) return;
    const Size fs = floor->getContentSize();
    const Size vis = visibleSize();
    Node* quiz = floor->getChildByTag(kTagPopup);
    if (!quiz) {
        quiz = ModalLayer::create();
        placeCover(floor, quiz);
        floor->addChild(quiz, kZPopup, kTagPopup);
    }
    if (!Util::isTutorialDone(38)) {
        TutorialSlide::showAfter(0.75f, floor, "tutorial38", kZPopup);
        // Marked at once, although the slide appears 0.75 s later.
        Util::setTutorialDone(38);
    }

    Node* panel = slicedPanel("ending_pop.png");
    const Size ps = panel->getContentSize();
    panel->setPosition(Vec2(vis.width / 2, onCover(floor, quiz, Vec2(0, fs.height / 2)).y - ps.height));
    quiz->addChild(panel, 1, kTagQuizPanel);

    Label* first = GameLabel::wrapped(text(11), 16, Color4B::BLACK, TextHAlignment::LEFT, ps.width - 10);
    const Size s1 = first->getContentSize();
    // Left edge ten in, top edge seven under the panel's top: with a panel 200 high and a text of
    // 40, the centre is at y 173.
    first->setPosition(Vec2(s1.width / 2 + 10, ps.height - s1.height / 2 - 7));
    panel->addChild(first);
    Label* second = GameLabel::wrapped(text(12), 16, kRed, TextHAlignment::LEFT, ps.width - 10);
    const Size s2 = second->getContentSize();
    // Seven under the first text: with both 40 high and the first at 173, this one is centred at
    // 126.
    second->setPosition(Vec2(s1.width / 2 + 10, first->getPositionY() - s1.height / 2 - s2.height / 2 - 7));
    panel->addChild(second);

    Node* start = buttonMenu("button3.png", [this, gain, no] { startQuestion(gain, no); }, true);
    start->setPosition(Vec2(ps.width / 2, start->getContentSize().height / 1.5f));
    panel->addChild(start, 1, kTagStartMenu);
}

// Replaces the rules on the panel with the question and her picture, and lays the answers over the
// quiz layer. Clearing the panel also removes the start button, so the quiz starts once.
void KyabaFloorScene::startQuestion(int gain, int no) {
    Node* floor = this->floor();
    Node* quiz = floor ? floor->getChildByTag(kTagPopup) : nullptr;
    Node* panel = quiz ? quiz->getChildByTag(kTagQuizPanel) : nullptr;
    if (!panel) return;
    const Size fs = floor->getContentSize();
    panel->removeAllChildren();
    // Kept in a member because answer reads the closing message from it seconds later.
    question_ = RefPtr<KyabaQuestion>::adopt(Util::getKyabaQuestion(kyaba_->getNo()));
    if (!question_) return;
    const Size ps = panel->getContentSize();

    Label* asked = GameLabel::create(question_->getQuestion(), 16, Color4B::BLACK, TextHAlignment::LEFT);
    const Size qs = asked->getContentSize();
    asked->setPosition(Vec2(qs.width / 2 + 10, ps.height - qs.height / 2 - 10));
    panel->addChild(asked);

    Sprite* girl = PopupParts::pictureSprite(named("kyabajou%d_3.png", kyaba_->getNo()));
    girl->setScale(0.9f);
    const Size gs = girl->getContentSize();
    // The height counts with its scale of 0.9, so her picture stands two above the panel's bottom:
    // 100 high gives a centre at 47.
    girl->setPosition(Vec2(ps.width - gs.width / 2 - 5, gs.height * 0.9f / 2 + 2));
    panel->addChild(girl);

    Menu* answers = Menu::create();
    const std::vector<std::string> select = question_->getSelect();
    for (size_t i = 0; i < select.size(); ++i) {
        // Answer numbers count from 1 and the index from 0: answer number 2 is the entry with i 1.
        const bool right = static_cast<int>(i) == question_->getAnswerNo() - 1;
        // Two separate faces, because a node can have just one parent.
        MenuItemSprite* item = MenuItemSprite::create(answerFace(select[i], false), answerFace(select[i], true), nullptr);
        item->setCallback([this, item, right, gain, no](Ref*) { answer(item, right, gain, no); });
        answers->addChild(item, 0, static_cast<int>(i) + 1);
    }
    answers->alignItemsVerticallyWithPadding(10);
    // A tenth of the floor's height above its middle: about 341 on a floor of 568.
    answers->setPosition(onCover(floor, quiz, Vec2(quiz->getContentSize().width / 2, fs.height / 2 + fs.height / 10)));
    answers->setVisible(false);
    quiz->addChild(answers, 1, kTagAnswerMenu);
    // The answers appear half a second after the question. Panel and answers hang on the same
    // layer, so this action goes away together with the menu it shows.
    panel->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([answers] { answers->setVisible(true); }),
                                      nullptr));
}

// Locks the answers, books the result at once and then plays the cut-in, whose end closes the quiz
// and brings thanks or her reproach. When the answer menu is not found, nothing is booked.
void KyabaFloorScene::answer(Node* button, bool right, int gain, int no) {
    PopupParts::playTapSound();
    Node* floor = this->floor();
    Node* quiz = floor ? floor->getChildByTag(kTagPopup) : nullptr;
    Node* answers = quiz ? quiz->getChildByTag(kTagAnswerMenu) : nullptr;
    if (!answers) return;
    // Only the chosen answer stays in sight, and none answers again.
    for (Node* child : answers->getChildren()) {
        child->setVisible(false);
        if (auto* item = dynamic_cast<MenuItem*>(child)) item->setEnabled(false);
    }
    // The loop hid this one too; it is shown again but stays disabled.
    button->setVisible(true);
    const Size fs = floor->getContentSize();

    int levels = 0;
    if (right) {
        // A right answer counts double: a gain of 30 at a rate of 50 makes 110, one level and a
        // rate of 10. This is stored before the cut-in begins.
        levels = updateMitsugiData(gain * 2);
        setGoods(no);
    }
    // The wrong answer loses the gain; the price stays paid and the report stays sent.
    Sprite* backdrop = PopupParts::pictureSprite(right ? "kyaba_cutin7.png" : "kyaba_cutin6.png");
    backdrop->setPosition(onCover(floor, quiz, Vec2(0, fs.height / 2)) + Vec2(0, 0));
    // Replaces the x of the line above, which was called just for the height of the floor's
    // middle.
    backdrop->setPositionX(quiz->getContentSize().width / 2);
    backdrop->setVisible(false);
    quiz->addChild(backdrop, 10, kTagQuizResult);
    const Size bs = backdrop->getContentSize();
    Sprite* picture = PopupParts::frameSprite(cutInFrame(kyaba_->getNo(), right ? 7 : 6));
    const Size ps = picture->getContentSize();
    // Waits to the right of the backdrop: with widths of 320 and 200 the centre is at 520 and the
    // left edge at 420.
    picture->setPosition(Vec2(bs.width + ps.width, ps.height / 2));
    backdrop->addChild(picture, 2);

    // Has the same 0.75 s delay as the picture's sequence below, so the picture slides in as the
    // backdrop appears.
    backdrop->runAction(Sequence::create(DelayTime::create(0.75f), Show::create(), CallFunc::create([this, right] {
                                             AudioEngine::getInstance()->pauseBackgroundMusic();
                                             if (right) {
                                                 if (Util::isSE())
                                                     AudioEngine::getInstance()->playEffect("kyaba_cutin.mp3");
                                                 Node* f = this->floor();
                                                 if (f) {
                                                     const Size s = f->getContentSize();
                                                     // The burst is added to the scene, above the header,
                                                     // so the floor's right edge is turned into world
                                                     // coordinates first.
                                                     ParticleBurst::play(
                                                         this, "kyaba.plist",
                                                         f->convertToWorldSpace(Vec2(s.width, s.height / 2)),
                                                         kZAboveHeader);
                                                 }
                                             } else if (Util::isSE()) {
                                                 AudioEngine::getInstance()->playEffect("gameover.mp3");
                                             }
                                         }),
                                         nullptr));
    const float y = picture->getPositionY();
    auto done = [this, right, levels] {
        // Runs on the scene, not on the picture, because it removes the quiz layer and the picture
        // with it.
        runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([this, right, levels] {
                                       // The floor's music replaces the quiz tune before playback,
                                       // paused at the cut-in, resumes.
                                       Util::setBackgroundMusic(floorMusic());
                                       if (Util::isBGM()) AudioEngine::getInstance()->resumeBackgroundMusic();
                                       Node* f = this->floor();
                                       if (!f) return;
                                       f->removeChildByTag(kTagPopup);
                                       if (right) {
                                           showThanks(-1, levels, question_ ? question_->getValidMessage() : "");
                                       } else {
                                           showFukidashi(question_ ? question_->getInvalidMessage() : "");
                                           SpeechBalloon::talkEvery(this, kTalkKey, kTalkSeconds,
                                                                    [this] { talkKayabaTimer(0); });
                                       }
                                   }),
                                   nullptr));
    };
    // Slides to the left part of the backdrop, rests, and leaves on the left side. With the 0.2 s
    // in done, the quiz closes 3.2 s after the tap.
    picture->runAction(Sequence::create(DelayTime::create(0.75f),
                                        EaseBackInOut::create(MoveTo::create(0.5f, Vec2(ps.width / 2, y))),
                                        DelayTime::create(1.5f),
                                        EaseBackInOut::create(MoveTo::create(0.25f, Vec2(-ps.width, y))),
                                        CallFunc::create(done), nullptr));
}
