#include "club/KyabaFloorScene.h"

#include <algorithm>
#include <cstdio>

#include "data/HandOver.h"
#include "data/KyabaData.h"
#include "data/KyabaQuestion.h"
#include "data/Util.h"
#include "data/Week.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/GameExit.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/Gauge.h"
#include "shell/parts/HouseTap.h"
#include "shell/parts/ScreenFrame.h"
#include "shell/parts/SpeechBalloon.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

// The hostess greets, then speaks a line every 5 s; each balloon stays 3 s.
constexpr float kBalloonSeconds = 3.0f;
constexpr float kFloorDelay = 1.0f;
constexpr float kWalkSeconds = 2.0f;

Size visibleSize() { return Director::getInstance()->getVisibleSize(); }

// Shows a sheet frame on a sprite when it is loaded.
void showFrame(Sprite* sprite, const std::string& frame) {
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) sprite->setSpriteFrame(f);
}

}  // namespace

KyabaFloorScene::KyabaFloorScene() { engine::log("call const"); }

KyabaFloorScene::~KyabaFloorScene() {
    engine::log("call dest");
    stopAllActions();
    if (!spriteSheets_.empty()) Util::unloadSpriteFrame(spriteSheets_);
}

Scene* KyabaFloorScene::createScene() { return createSceneWith<KyabaFloorScene>(); }
KyabaFloorScene* KyabaFloorScene::create() { return createNode<KyabaFloorScene>(); }

std::string KyabaFloorScene::named(const char* pattern, int n) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

std::string KyabaFloorScene::cutInFrame(int hostess, int kind) {
    char name[64];
    std::snprintf(name, sizeof name, "kyaba%d_cutin%d.png", hostess, kind);
    return name;
}

Node* KyabaFloorScene::slicedPanel(const std::string& frame) {
    if (Scale9Sprite* sliced = Scale9Sprite::createWithSpriteFrameName(frame)) return sliced;
    engine::log("picture missing => %s", frame.c_str());
    Node* panel = Node::create();
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    panel->setContentSize(Size(280, 160));
    return panel;
}

Node* KyabaFloorScene::buttonMenu(const std::string& frame, std::function<void()> act, bool once) {
    MenuItemSprite* item = HouseTap::tableButton(frame, std::move(act), once);
    Menu* menu = Menu::create();
    if (item) {
        menu->addChild(item, 0, kTagButton);
        menu->setContentSize(item->getContentSize());
    }
    return menu;
}

std::string KyabaFloorScene::floorMusic() const {
    // Shop 2 and shop 3 have music of their own; shop 1 and any other the first.
    static const char* const kShopBackgroundMusic[] = {"onaga.mp3", "kawasemi.mp3", "benibato.mp3"};
    return kShopBackgroundMusic[shopLevel_ == 2 || shopLevel_ == 3 ? shopLevel_ - 1 : 0];
}

bool KyabaFloorScene::init() {
    if (!Layer::init()) return false;
    const Size vis = visibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();

    Sprite* backdrop = PopupParts::pictureSprite("background_large.png");
    backdrop->setPosition(Vec2(vis.width / 2, vis.height / 2));
    addChild(backdrop, 0);
    loadTexts("kyabafloortext");

    // The hand-over goes before the lookup: a later screen without one reads 0.
    const int number = HandOver::takeKyabaNo();
    kyaba_ = RefPtr<KyabaData>::adopt(Util::getKyabaData(number));
    if (!kyaba_) {
        engine::log("no hostess record => %d", number);
        missingHostess_ = true;
        return true;
    }
    levelUp_ = false;
    shopLevel_ = kyaba_->getLevel();

    spriteSheets_ = {"kyaba_goods1.plist", named("kyaba_cutin%d_1.plist", shopLevel_)};
    Util::loadSpriteFrame(spriteSheets_);

    Sprite* floor = PopupParts::pictureSprite(named("kyababg%d.png", shopLevel_));
    floor->setPosition(origin + Vec2(vis.width / 2, vis.height / 2));
    addChild(floor, kZFloor, kTagFloor);
    const Size fs = floor->getContentSize();

    // The bar's own checks see the week before this visit is counted.
    HeaderMenuLayer* header = attachHeader(kZHeader, kTagHeader);
    if (header) header->setMenu();
    AudioEngine::getInstance()->stopBackgroundMusic();
    Util::setBackgroundMusic(floorMusic());
    Week::spendAction();

    Sprite* titleBar = ScreenFrame::makeTitleBar(kyaba_->getName(), 18, kTagTitleName);
    const float barY = ScreenFrame::headerBottom(header) - 10 - titleBar->getContentSize().height / 2;
    titleBar->setPosition(floor->convertToNodeSpace(Vec2(vis.width / 2, barY)));
    floor->addChild(titleBar, kZTitleBar, kTagTitleBar);
    titleBar->runAction(Sequence::create(DelayTime::create(3.0f), Hide::create(), nullptr));

    buildGauge();

    const Node* frame = floor->getChildByTag(kTagGaugeFrame);
    Node* presents = buttonMenu("button6.png", [this] { showGoodsMenu(shopLevel_); });
    const float presentsY = frame->getPositionY() - frame->getContentSize().height / 2 -
                            presents->getContentSize().height / 2 - 6;
    presents->setPosition(Vec2(fs.width / 2, presentsY));
    floor->addChild(presents, kZPresents, kTagPresentsMenu);

    scheduleOnce([this](float dt) { showFloor(dt); }, kFloorDelay, "showFloor");

    // Until the first present, every visit shows the step and points at the presents button.
    if (!Util::isTutorialDone(14)) {
        TutorialSlide::showAfter(4.0f, floor, "tutorial14", kZPopup);
        Sprite* arrow = PopupParts::frameSprite("arrow_up.png");
        arrow->setFlippedY(true);
        arrow->setPosition(Vec2(vis.width / 2, presentsY + arrow->getContentSize().height));
        floor->addChild(arrow, kZPresents, kTagArrow);
        PopupParts::blinkLater(arrow, 6.0f);
    }

    Node* back = buttonMenu("button_return.png", [this] { onReturn(); }, true);
    back->setPosition(Vec2(back->getContentSize().width / 2 + 10, titleBar->getPositionY()));
    floor->addChild(back, kZGauge, kTagReturnMenu);
    return true;
}

void KyabaFloorScene::onEnter() {
    GameScreen::onEnter();
    // The club menu only hands over listed hostesses; any other number goes back to it.
    if (missingHostess_) {
        scheduleOnce(onStage([](float) {
                         if (Scene* menu = Screens::create(Screens::Kind::Club))
                             Director::getInstance()->replaceScene(menu);
                     }),
                     0.0f, "backToClub");
    }
}

void KyabaFloorScene::buildGauge() {
    Node* floor = this->floor();
    const Size fs = floor->getContentSize();
    const Size vis = visibleSize();
    const int no = kyaba_->getNo();

    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrameName("menuuebg.png");
    Node* panelNode = panel;
    if (panel) {
        panel->setOpacity(180);
        const Size ps = panel->getContentSize();
        panel->setContentSize(Size(ps.width * 0.7f, ps.height * 1.3f));
    } else {
        engine::log("picture missing => %s", "menuuebg.png");
        panelNode = Node::create();
    }
    panelNode->setPosition(Vec2(fs.width / 2, fs.height / 2 - fs.height / 3 + 10));
    floor->addChild(panelNode, kZGauge);

    Label* label = GameLabel::create(
        Util::formatText(text(1), {Util::formatNumber(Util::getKyabaManzokuLevel(no))}), 14, Color4B::BLACK,
        TextHAlignment::CENTER);
    label->setPosition(Vec2(vis.width / 2, panelNode->getPositionY() + 2 * label->getContentSize().height));
    floor->addChild(label, kZGaugeLabel, kTagGaugeLabel);

    Sprite* frame = Gauge::create(kTagGaugeBar, "gauge_frame.png");
    frame->setPosition(Vec2(vis.width / 2, panelNode->getPositionY()));
    floor->addChild(frame, kZGaugeLabel, kTagGaugeFrame);
    const int rate = Util::getKyabaManzokuRate(no);
    engine::log("mitsugi_rate => %d", rate);
    // No bar for a rate of 0 at entry.
    if (rate > 0)
        Gauge::setWidth(frame, kTagGaugeBar, frame->getContentSize().width * rate / 100.0f);
    else
        frame->removeChildByTag(kTagGaugeBar);
}

void KyabaFloorScene::updateMitsugiLabel() {
    Node* floor = this->floor();
    auto* label = floor ? floor->getChildByTag<Label*>(kTagGaugeLabel) : nullptr;
    if (!label) return;
    Node* frame = floor->getChildByTag(kTagGaugeFrame);
    if (!frame) return;
    const int no = kyaba_->getNo();
    label->setString(Util::formatText(text(1), {Util::formatNumber(Util::getKyabaManzokuLevel(no))}));
    const int rate = Util::getKyabaManzokuRate(no);
    engine::log("mitsugi_rate => %d", rate);
    // A bar also for a rate of 0 here: one of width 0.
    Gauge::replaceBar(frame, kTagGaugeBar, frame->getContentSize().width * rate / 100.0f);
}

void KyabaFloorScene::showFloor(float) {
    Node* floor = this->floor();
    if (!floor) return;
    const Size fs = floor->getContentSize();

    const int life = Util::getLevel();
    const std::string first = named("level%d_oyaji_4.png", life);
    const std::string second = named("level%d_oyaji_5.png", life);
    Sprite* avatar = PopupParts::frameSprite(first);
    avatar->setPosition(Vec2(fs.width / 2 - avatar->getContentSize().width / 2 + 10, fs.height / 2));
    floor->addChild(avatar, kZAvatar, kTagAvatar);
    avatar->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(1.0f), CallFunc::create([avatar, second] { showFrame(avatar, second); }),
        DelayTime::create(1.0f), CallFunc::create([avatar, first] { showFrame(avatar, first); }),
        DelayTime::create(1.0f), nullptr)));

    Sprite* table = PopupParts::pictureSprite(named("kyabatable%d.png", shopLevel_));
    table->setPosition(Vec2(fs.width / 2, fs.height / 2 - table->getContentSize().height * 1.4f));
    floor->addChild(table, kZTable, kTagTable);

    Sprite* girl = PopupParts::pictureSprite(named("kyabajou%d_1.png", kyaba_->getNo()));
    const float width = girl->getContentSize().width;
    girl->setPosition(Vec2(fs.width / 2 + width, avatar->getPositionY() + 20));
    floor->addChild(girl, kZHostess, kTagHostess);
    float stopX = fs.width / 2 + width / 2.5f;
    if (shopLevel_ == 3) stopX -= 10;
    girl->runAction(Sequence::create(MoveTo::create(kWalkSeconds, Vec2(stopX, girl->getPositionY() - 20)),
                                     CallFunc::create([this] { welcome(); }), nullptr));
}

void KyabaFloorScene::welcome() {
    Node* floor = this->floor();
    auto* girl = floor ? floor->getChildByTag<Sprite*>(kTagHostess) : nullptr;
    if (!girl) return;
    const std::string first = named("kyabajou%d_2_1.png", kyaba_->getNo());
    const std::string second = named("kyabajou%d_2_2.png", kyaba_->getNo());
    Util::replaceSpriteImage(girl, first);
    girl->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(0.75f), CallFunc::create([girl, second] { Util::replaceSpriteImage(girl, second); }),
        DelayTime::create(0.75f), CallFunc::create([girl, first] { Util::replaceSpriteImage(girl, first); }),
        DelayTime::create(1.5f), nullptr)));

    const std::vector<std::string> welcomes = kyaba_->getWelcomes();
    if (!welcomes.empty()) {
        const std::string line = welcomes[Util::getRand(0, static_cast<int>(welcomes.size()) - 1)];
        showFukidashi(line);
        engine::log("kyaba welcomes=> %s", line.c_str());
    }
    SpeechBalloon::talkEvery(this, kTalkKey, kTalkSeconds, [this] { talkKayabaTimer(0); });
}

void KyabaFloorScene::talkKayabaTimer(float) {
    Node* floor = this->floor();
    // A turn that falls while a popup is open is skipped, not postponed.
    if (!floor || floor->getChildByTag(kTagPopup)) return;
    std::vector<std::string> deck = kyaba_->getTalks();
    if (deck.empty()) {
        deck = Util::getKyabaTalk(kyaba_->getNo());
        Util::shuffle(deck);
    }
    if (deck.empty()) deck = {text(2)};
    const std::string line = deck.front();
    deck.erase(deck.begin());
    kyaba_->setTalks(deck);
    showFukidashi(line);
}

void KyabaFloorScene::showFukidashi(std::string line) {
    Node* floor = this->floor();
    Node* girl = floor ? floor->getChildByTag(kTagHostess) : nullptr;
    if (!girl) return;
    SpeechBalloon::Look look;
    look.picture = "fukidashi_left.png";
    look.nineSlice = true;
    look.stretch = Size(1.1f, 1.0f);
    look.fontSize = 14;
    look.align = TextHAlignment::LEFT;
    look.wrapInset = 15;
    look.textOffset = Vec2(5, 0);
    const Vec2 at = girl->getPosition();
    Sprite* balloon = SpeechBalloon::show(
        floor, line, look, [at](const Size& b) { return Vec2(at.x - b.width / 2, at.y + b.height / 2 + 50); },
        kZBalloon, kTagBalloon);
    SpeechBalloon::endAfter(balloon, kBalloonSeconds);
}

void KyabaFloorScene::onReturn() {
    if (leaving_) return;
    if (levelUp_) {
        fadeOmiokuriMovie();
        return;
    }
    leaveFloor();
}

void KyabaFloorScene::leaveFloor() {
    leaving_ = true;
    Util::unloadSpriteFrame(spriteSheets_);
    // Once the floor's tutorial is over a visit counts as play: episode chance and the ad.
    GameExit::leave(this, Util::isTutorialDone(28), Screens::Kind::Club);
}

void KyabaFloorScene::slideInTutorial(const std::string& key, float delay) {
    if (Node* floor = this->floor()) TutorialSlide::showAfter(delay, floor, key, kZPopup);
}
