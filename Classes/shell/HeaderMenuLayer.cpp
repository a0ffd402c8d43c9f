/*
 * Runs the status bar: it shows days, money, instalment and gold wings, and opens the shop and
 * status layers over the screen. init takes the starting values, builds the labels and starts a
 * half-second poll that copies changes from the stores into them. It then lets the week state
 * choose the end-of-week sequence, the daily checks or neither. setMenu adds the buttons in a
 * separate call after init. The back key leads to an exit confirmation, of which one is shown at a
 * time across the whole scene.
 */
#include "HeaderMenuLayer.h"

#include <algorithm>
#include <cstdio>

#include "data/BossBattleInfo.h"
#include "data/HandOver.h"
#include "data/Util.h"
#include "data/Week.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "shell/HeaderParts.h"
#include "shell/ModalLayer.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/CountTag.h"
#include "shell/parts/GameLabel.h"

using namespace engine;
using namespace HeaderParts;

namespace {

const Color3B kPressedTint(100, 100, 100);
const Color3B kInertTint(255, 255, 135);

bool hasBossRecord() {
    // adoptRef takes over the returned reference, so the record is released again here and just
    // its existence is reported.
    return static_cast<bool>(engine::adoptRef(Util::getBossBattleInfo()));
}

// Whether a bar under this node already shows its exit confirmation (the shop overlay brings a
// second bar into the screen, and every bar hears the back key).
bool exitConfirmShown(Node* node) {
    // The search goes depth first and tests descendants, not the starting node itself.
    for (Node* child : node->getChildren()) {
        if (dynamic_cast<HeaderMenuLayer*>(child) && child->getChildByTag(HeaderMenuLayer::kTagExitConfirm))
            return true;
        if (exitConfirmShown(child)) return true;
    }
    return false;
}

}  // namespace

HeaderMenuLayer::HeaderMenuLayer() : sceneId_(SceneId::None), shownMoney_(0), shownDays_(0), checks_(*this) {}

HeaderMenuLayer::~HeaderMenuLayer() = default;

HeaderMenuLayer* HeaderMenuLayer::create() { return createNode<HeaderMenuLayer>(); }

bool HeaderMenuLayer::init() {
    if (!Layer::init()) return false;

    // This id is fixed for the bar's life. Code that must notice a later change, such as
    // onShopButton, asks Util again.
    sceneId_ = Util::getCurrentSceneId();
    shownMoney_ = Util::getMoney();
    // The label counts down: after 3 actions it shows kActionsPerWeek minus 3.
    shownDays_ = kActionsPerWeek - Util::getActionCount();
    texts_.load("headermenutext");

    // The labels must exist before the poll is scheduled, because the update methods use their
    // pointers without a null test.
    buildBar();

    schedule([this](float dt) { updateStatus(dt); }, 0.5f, "updateStatus");

    switch (Week::atNewBar(sceneId_)) {
        case Week::AtNewBar::EndOfWeek: endOfWeek(); break;
        case Week::AtNewBar::DailyChecks: eventCheck(); break;
        case Week::AtNewBar::Nothing: break;
    }

    // The screens listed without a call keep whatever music is set, and those not listed get the
    // home track.
    switch (sceneId_) {
        case SceneId::Repayment:
            Util::setBackgroundMusic("zolvat.mp3");
            break;
        case SceneId::Sumo:
        case SceneId::Chouhan:
        case SceneId::Kabu:
        case SceneId::Shop:
        case SceneId::Options:
            break;
        default:
            Util::setBackgroundMusic("home.mp3");
            break;
    }

    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [this](KeyCode key, Event*) {
        if (key == KeyCode::KEY_BACK) showConfirmExit();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void HeaderMenuLayer::buildBar() {
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    const int level = Util::getLevel();

    Scale9Sprite* background = Scale9Sprite::createWithSpriteFrameName("status_bg.png");
    if (!background) engine::log("header background missing => %s", "status_bg.png");
    const Size bg = sizeOf(background);

    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Size(visible.width, bg.height));
    // The bar's top edge lies 5 below the top of the visible height: at 568 with a background 60
    // high, the centre is at 533 and the top at 563.
    setPosition(Vec2(visible.width / 2, visible.height - bg.height / 2 - 5));

    // The captions and values lie on the background; without it they go on the bar itself.
    Node* base = this;
    if (background) {
        background->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
        addChild(background, 0, kTagBackground);
        base = background;
    }

    Label* daysCaption = GameLabel::create(texts_.text(21), 13, Color4B::BLACK, TextHAlignment::LEFT);
    daysCaption->setDimensions(daysCaption->getContentSize().width, 0);
    daysCaption->enableOutline(Color4B::WHITE, 1);
    // The size is read after the dimensions and outline are set, so the position reflects both.
    const Size dc = daysCaption->getContentSize();
    daysCaption->setPosition(Vec2(dc.width / 2 + 15, bg.height - dc.height / 2 - 10));
    base->addChild(daysCaption, 1, kTagDaysCaption);

    daysLabel_ = GameLabel::create(Util::formatText(texts_.text(2), {shownDays_}), 23, Color4B::BLACK, TextHAlignment::CENTER);
    // At level 10 with a boss record the number sits 5 lower. The record is looked up at level 10
    // alone, because the level is tested first.
    const float daysY = (level == 10 && hasBossRecord()) ? bg.height / 2 - 10 : bg.height / 2 - 5;
    daysLabel_->setPosition(Vec2(daysLabel_->getContentSize().width + 12, daysY));
    base->addChild(daysLabel_, 1, kTagDays);

    Label* moneyCaption = GameLabel::outlined(texts_.text(25), 12, Color4B::BLACK, 1, Color4B::WHITE);
    moneyCaption->setAnchorPoint(Vec2(0, 0.5f));
    moneyCaption->setPosition(Vec2(80, moneyCaption->getContentSize().height / 2 + 15));
    base->addChild(moneyCaption, 1, kTagMoneyCaption);

    moneyLabel_ = GameLabel::outlined(Util::formatText(texts_.text(4), {Util::formatNumber(shownMoney_)}), 12, Color4B::BLACK, 1, Color4B::WHITE, TextHAlignment::RIGHT, 80);
    // Anchoring the right edge at x 196 makes longer amounts grow to the left, and the instalment
    // below uses the same edge so the two line up.
    moneyLabel_->setAnchorPoint(Vec2(1, 0.5f));
    moneyLabel_->setPosition(Vec2(196, moneyCaption->getPositionY()));
    base->addChild(moneyLabel_, 1, kTagMoney);

    Label* instalmentCaption = GameLabel::outlined(texts_.text(level == 10 ? 24 : 23), 12, Color4B::BLACK, 1, Color4B::WHITE);
    instalmentCaption->setAnchorPoint(Vec2(0, 0.5f));
    instalmentCaption->setPosition(Vec2(80, bg.height / 2 + 5));
    base->addChild(instalmentCaption, 1, kTagInstalmentCaption);

    Label* instalment = GameLabel::outlined(Util::formatText(texts_.text(4), {Util::formatNumber(Util::getReturnMoneyOfMonth(level))}), 12, Color4B::BLACK, 1, Color4B::WHITE, TextHAlignment::RIGHT, 80);
    instalment->setAnchorPoint(Vec2(1, 0.5f));
    instalment->setPosition(Vec2(196, instalmentCaption->getPositionY()));
    base->addChild(instalment, 1, kTagInstalment);

    // The gold wings sit on the bar itself.
    const Size bar = getContentSize();
    Sprite* icon = frameSprite("icon_gold.png");
    const Size is = sizeOf(icon);
    // The icon's centre is ten icon widths from the right edge: on a bar 320 wide with an icon 16
    // wide, x is 160. The position is worked out even without an icon, because the count is placed
    // from it.
    const Vec2 iconPos(bar.width - 10 * is.width, bar.height - is.height);
    if (icon) {
        icon->setPosition(iconPos);
        addChild(icon, 1, kTagGoldIcon);
    } else {
        engine::log("header icon missing => %s", "icon_gold.png");
    }

    char count[16];
    // Sixteen characters hold any 32-bit number: at most 11 with the sign, plus the terminator.
    std::snprintf(count, sizeof count, "%d", Util::getGoldWing());
    CountTag::Style style;
    style.times = "X";
    style.timesSize = style.countSize = 12;
    style.timesTag = kTagMultiply;
    style.countTag = kTagGoldWing;
    CountTag wings = CountTag::make(count, style);
    wings.addAfter(this, Vec2(iconPos.x + is.width / 2, iconPos.y), {CountTag::Flow::Trailing});
    // The count label is kept so that updateGoldWing can rewrite the number without rebuilding the
    // tag.
    goldWingLabel_ = wings.count;
}

void HeaderMenuLayer::setMenu() {
    // The variant is padded to two digits here, unlike in the footer's names: level 2 gives
    // variant 4 and so "button_other2_04.png".
    const int variant = HeaderMenuLayer::buttonVariant(Util::getLevel());
    char shopFrame[40], statusFrame[40];
    std::snprintf(shopFrame, sizeof shopFrame, "button_other2_%02d.png", variant);
    std::snprintf(statusFrame, sizeof statusFrame, "button_other1_%02d.png", variant);

    // The overlay's own bar shows its shop button inert.
    const bool onShop = sceneId_ == SceneId::Shop;
    Sprite* shopNormal = frameSprite(shopFrame, onShop ? kInertTint : Color3B::WHITE);
    Sprite* shopPressed = frameSprite(shopFrame, onShop ? kInertTint : kPressedTint);
    Sprite* statusNormal = frameSprite(statusFrame);
    Sprite* statusPressed = frameSprite(statusFrame, kPressedTint);
    // One missing image leaves out the whole menu, not just its own button.
    if (!shopNormal || !shopPressed || !statusNormal || !statusPressed) {
        engine::log("header button frames missing => %d", variant);
        return;
    }

    // Either condition is enough, and both together still give a single badge.
    const bool storyAlbumNew = Util::isClear() && !Util::isTutorialDone(25);
    const bool extrasNew = Util::isAllClear() && !Util::isClearBonusSeen();
    if (storyAlbumNew || extrasNew) {
        addBadge(statusNormal, kTagBadge);
        addBadge(statusPressed, kTagBadge);
    }

    MenuItemSprite* shop = MenuItemSprite::create(shopNormal, shopPressed, nullptr);
    shop->setCallback([this, shop](Ref*) { onShopButton(shop); });
    shop->setTag(kTagShopButton);
    MenuItemSprite* status = MenuItemSprite::create(statusNormal, statusPressed, nullptr);
    status->setCallback([this, status](Ref*) { onStatusButton(status); });
    status->setTag(kTagStatusButton);

    Menu* menu = Menu::create(shop, status);
    menu->alignItemsHorizontallyWithPadding(3);
    // One fixed frame serves as the measure, so the menu's place does not shift with the level's
    // art; the status image stands in if that frame is missing.
    Size ref = frameSize("button_other1_01.png");
    if (ref.width == 0) ref = statusNormal->getContentSize();
    const Size bar = getContentSize();
    // The cast drops the fraction so that x is a whole number: a bar 320 wide and a frame 55.5
    // wide give 256.5, which becomes 256.
    menu->setPosition(Vec2(static_cast<float>(static_cast<int>(bar.width - ref.width - 8)), ref.height / 2 + 10));
    addChild(menu, 5, kTagMenu);
}

ActionInterval* HeaderMenuLayer::createScaleAction() { return Repeat::create(Util::buttonScaleAction(), 2); }

// Higher levels get lower variant numbers, and a level outside 1 to 10 falls back to 3. The footer
// uses the same mapping, so a change here also affects its image names.
int HeaderMenuLayer::buttonVariant(int level) {
    if (level == 1 || level == 2) return 4;
    if (level >= 3 && level <= 5) return 3;
    if (level >= 6 && level <= 8) return 2;
    if (level == 9 || level == 10) return 1;
    return 3;
}

void HeaderMenuLayer::addBadge(Sprite* image, int tag) {
    Sprite* badge = Sprite::createWithSpriteFrameName("budge.png");
    if (!badge) return;
    const Size s = image->getContentSize();
    const Size b = badge->getContentSize();
    // The badge's centre is a quarter of its size inside the top right corner, so a quarter sticks
    // out. On a 100 x 40 image, a 20 x 20 badge is centred at (95, 35) and reaches to (105, 45).
    badge->setPosition(Vec2(s.width - b.width / 4, s.height - b.height / 4));
    image->addChild(badge, 1, tag);
}

void HeaderMenuLayer::onShopButton(MenuItemSprite* button) {
    // The stored id is tested rather than sceneId_, so a bar made before the shop opened also
    // ignores the tap while the shop's id is current.
    if (!Util::isOnlyButton(1) || Util::getCurrentSceneId() == SceneId::Shop) return;
    openOverScreen(button, [] { return Screens::createShop(); });
}

void HeaderMenuLayer::onStatusButton(MenuItemSprite* button) {
    if (!Util::isOnlyButton(2)) return;
    openOverScreen(button, [] { return Screens::createStatusMenu(); });
}

void HeaderMenuLayer::openOverScreen(MenuItemSprite* button, std::function<Node*()> makeLayer) {
    PopupParts::playTapSound();
    // The cover goes up before the pulse starts and comes down in the pulse's last step, whether
    // or not a layer was made.
    Node* blocker = addCover(0, 999, kTagBlocker);
    button->runAction(Sequence::create(createScaleAction(), CallFunc::create([this, blocker, makeLayer] {
        hideCasinoAd();
        if (Node* layer = makeLayer()) {
            Director* director = Director::getInstance();
            const Size visible = director->getVisibleSize();
            layer->setPosition(director->getVisibleOrigin() + Vec2(visible.width / 2, visible.height / 2));
            // The new layer becomes the bar's sibling, since as a child it would be placed
            // relative to the bar. Without a parent it is not shown.
            if (getParent()) getParent()->addChild(layer, 999);
        }
        blocker->removeFromParent();
    })));
}

Node* HeaderMenuLayer::addCover(int opacity, int z, int tag) {
    ModalLayer* cover = ModalLayer::create();
    placeCover(this, cover, opacity, z, tag);
    return cover;
}

void HeaderMenuLayer::updateStatus(float dt) {
    updateMoney(dt);
    updateRemainDay(dt);
    updateGoldWing(dt);
}

void HeaderMenuLayer::updateMoney(float) {
    const int money = Util::getMoney();
    // The label is rewritten just when the amount differs from the one shown, so an unchanged poll
    // costs one comparison.
    if (money == shownMoney_) return;
    shownMoney_ = money;
    moneyLabel_->setString(Util::formatText(texts_.text(4), {Util::formatNumber(money)}));
}

void HeaderMenuLayer::updateRemainDay(float) {
    const int days = kActionsPerWeek - Util::getActionCount();
    if (days == shownDays_) return;
    shownDays_ = days;
    daysLabel_->setString(Util::formatText(texts_.text(2), {days}));
    // The pulse takes half a second in all and runs once per change, because shownDays_ is already
    // updated.
    daysLabel_->runAction(Sequence::create(ScaleTo::create(0.25f, 1.5f), ScaleTo::create(0.25f, 1.0f)));
}

void HeaderMenuLayer::updateGoldWing(float) {
    char count[16];
    std::snprintf(count, sizeof count, "%d", Util::getGoldWing());
    // Unlike money and days, this is written at each poll without comparing it to the old value.
    goldWingLabel_->setString(count);
}

void HeaderMenuLayer::endOfWeek() {
    Node* cover = addCover(200, 999, kTagEndOfWeek);
    const Size layer = cover->getContentSize();
    const bool top = Util::getLevel() == 10;

    Label* first = GameLabel::create(texts_.text(top ? 19 : 5), 24, Color4B::WHITE, TextHAlignment::CENTER);
    const Size fs = first->getContentSize();
    // Both lines start beyond the right edge: on a cover 320 wide, a text 200 wide is centred at
    // 520 and begins at 420.
    first->setPosition(Vec2(layer.width + fs.width, layer.height / 2 + fs.height));
    cover->addChild(first, 1, kTagMessage);

    Label* second = GameLabel::create(texts_.text(top ? 20 : 6), 24, Color4B::WHITE, TextHAlignment::CENTER);
    const Size ss = second->getContentSize();
    second->setPosition(Vec2(layer.width + ss.width, layer.height / 2 - ss.height));
    cover->addChild(second, 1, kTagMessage + 1);

    auto arrive = [](float x, float y) { return EaseBackInOut::create(MoveTo::create(0.75f, Vec2(x, y))); };
    // The second line starts when the first has arrived. The inner step runs after this method has
    // returned, so it captures its locals by value.
    first->runAction(Sequence::create(
        arrive(layer.width / 2, first->getPositionY()), CallFunc::create([second, arrive, layer] {
            second->runAction(Sequence::create(arrive(layer.width / 2, second->getPositionY()),
                                               DelayTime::create(3.0f), CallFunc::create([] {
                                                   // This point comes 4.5 s after the start: two slides
                                                   // of 0.75 s and a pause of 3 s. The week is ended
                                                   // before the next screen is opened, because a new
                                                   // bar asks Week::atNewBar in its init.
                                                   Week::end();
                                                   Screens::fadeTo(Screens::Kind::Room, 2.5f);
                                               })));
        })));
}

void HeaderMenuLayer::showConfirmExit() {
    // One confirmation at a time: a second back key, or the bar of an overlay, adds none.
    if (Scene* scene = Director::getInstance()->getRunningScene())
        if (exitConfirmShown(scene)) return;
    Popup* popup = Popup::placeOn(this, 999, kTagExitConfirm, 1.3f, 1.0f, kTagPanel);
    if (!popup) return;
    const Size ps = popup->panelSize();
    // A popup the screen has opened above the bars (the item question, the gold-wing prompt)
    // would cover the confirmation and take its taps: the bar goes above it while it is open.
    zBeforeExit_ = getLocalZOrder();
    if (Node* screen = getParent()) {
        // The highest z among the bar and its siblings decides: a bar at 10 beside a popup at 999
        // moves to 1000, while a bar already on top, even in a tie, stays put.
        int top = zBeforeExit_;
        for (Node* sibling : screen->getChildren()) top = std::max(top, sibling->getLocalZOrder());
        if (top > zBeforeExit_) setLocalZOrder(top + 1);
    }

    hideCasinoAd();
    popup->slideIn();

    Label* question = GameLabel::create(texts_.text(12), 16, Color4B::BLACK, TextHAlignment::CENTER);
    // The question sits at three quarters of the panel's height and the buttons at one quarter:
    // 150 and 50 on a panel 200 high.
    question->setPosition(Vec2(ps.width / 2, ps.height / 2 + ps.height / 4));
    popup->panel()->addChild(question, 1, kTagMessage);

    Popup::Button end{"button1.png", [] {
                          PopupParts::playTapSound();
                          Director::getInstance()->end();
                      }, nullptr, kTagEndButton, "OK"};
    // This button ends the application, so the popup is not asked to close.
    end.closes = false;
    Popup::Button cancel{"button2.png", [] { PopupParts::playTapSound(); }, [this] {
                             // Cancelling undoes both changes made on opening: the saved z order
                             // returns, and so does the casino ad unless the shop is the current
                             // scene.
                             setLocalZOrder(zBeforeExit_);
                             if (Util::getCurrentSceneId() != SceneId::Shop) showCasinoAd();
                         }, kTagCancelButton, "Cancel"};
    popup->addButtonRow({end, cancel}, ps.height / 2 - ps.height / 4, 10, kTagOkMenu);
}

// The daily checks.
void HeaderMenuLayer::eventCheck() { checks_.run(sceneId_); }
void HeaderMenuLayer::showGoldWingMessage(std::string message, int goldWing) {
    checks_.showGoldWingMessage(message, goldWing);
}
// The remaining checks are passed straight to checks_, which was given this bar by reference in
// the constructor, and the results come back unchanged.
bool HeaderMenuLayer::checkLime() { return checks_.checkLime(); }
bool HeaderMenuLayer::showLimeMessage(int girlNo) { return checks_.showLimeMessage(girlNo); }
bool HeaderMenuLayer::checkLimeAd() { return checks_.checkLimeAd(); }
void HeaderMenuLayer::showLimeAdMessage(int girlNo) { checks_.showLimeAdMessage(girlNo); }
