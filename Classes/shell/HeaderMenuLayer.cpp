#include "HeaderMenuLayer.h"

#include <climits>
#include <cstdio>

#include "app/Screens.h"
#include "data/HandOver.h"
#include "data/AppPlatform.h"
#include "data/KyabaData.h"
#include "data/LimeAdData.h"
#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "engine/node/Transition.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "data/BossBattleInfo.h"
#include "shell/ModalLayer.h"
#include "shell/NativeAdHost.h"
#include "shell/PopupParts.h"
#include "shell/RunningScreen.h"


using namespace engine;

namespace {

const char* const kFont = "fonts/RuzeroVarad.ttf";
const char* const kRewardFile = "rewardInfo.svd";
const char* const kLimeAdImageFile = "lime_ad_image_file.png";
const Color3B kPressedTint(100, 100, 100);
const Color3B kInertTint(255, 255, 135);

UserDefault* keys() { return UserDefault::getInstance(); }

// The casino menu's native ad, when the casino menu is the screen shown right now.
void hideCasinoAd() {
    if (NativeAdHost* host = runningScreen<NativeAdHost>()) host->hideNativeAd_ext();
}

void showCasinoAd() {
    if (NativeAdHost* host = runningScreen<NativeAdHost>()) host->showNativeAd_ext();
}

// A label in the game font; the system font stands in when the font file is missing so that a
// bar is never left without its labels.
Label* makeLabel(const std::string& text, float size, const Color4B& color,
                 TextHAlignment align = TextHAlignment::CENTER, float boxWidth = 0) {
    Label* label = Label::createWithTTF(text, kFont, size, Size(boxWidth, 0), align);
    if (!label) {
        engine::log("font missing => %s", kFont);
        label = Label::createWithSystemFont(text, "", size, Size(boxWidth, 0), align);
    }
    label->setTextColor(color);
    return label;
}

Label* makeOutlinedLabel(const std::string& text, float size, TextHAlignment align = TextHAlignment::LEFT,
                         float boxWidth = 0) {
    Label* label = makeLabel(text, size, Color4B::BLACK, align, boxWidth);
    label->enableOutline(Color4B::WHITE, 1);
    return label;
}

Sprite* frameSprite(const std::string& frame, const Color3B& tint = Color3B::WHITE) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
    if (sprite) sprite->setColor(tint);
    return sprite;
}

MenuItemSprite* frameButton(const std::string& frame, MenuItem::Callback callback) {
    MenuItemSprite* button = PopupParts::tintedButton(frame, std::move(callback));
    if (!button) engine::log("button frame missing => %s", frame.c_str());
    return button;
}

Size frameSize(const std::string& frame) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    return f ? f->getRect().size : Size::ZERO;
}

Size sizeOf(const Node* node) { return node ? node->getContentSize() : Size::ZERO; }

// The leading decimal digits of a text; 0 when there are none.
int leadingNumber(const std::string& s) {
    long long n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        if (n > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(n);
}

bool bossBattleUnderWay() {
    auto info = engine::adoptRef(Util::getBossBattleInfo());
    return info && info->getStatus() == BossBattleInfo::STATUS_BATTLE;
}

bool hasBossRecord() {
    return static_cast<bool>(engine::adoptRef(Util::getBossBattleInfo()));
}

// Slides a popup panel up out of its cover and then removes the cover.
void closePanel(Node* panel, Node* cover, std::function<void()> after) {
    const float y = cover->getContentSize().height + panel->getContentSize().height;
    PopupParts::slideTo(panel, y, [cover, after] {
        cover->retain();
        cover->removeFromParent();
        if (after) after();
        cover->release();
    });
}

}  // namespace

HeaderMenuLayer::HeaderMenuLayer()
    : sceneId_(0), shownMoney_(0), no1Girl_(0), presentGirl_(0), shownDays_(0), texts_() {}

HeaderMenuLayer::~HeaderMenuLayer() = default;

HeaderMenuLayer* HeaderMenuLayer::create() { return createNode<HeaderMenuLayer>(); }

std::string HeaderMenuLayer::text(int id) const { return texts_.text(id); }

bool HeaderMenuLayer::init() {
    if (!Layer::init()) return false;

    sceneId_ = Util::getCurrentScene();
    shownMoney_ = Util::getMoney();
    shownDays_ = kActionsPerWeek - Util::getActionCount();
    texts_.load("headermenutext");

    buildBar();

    schedule([this](float dt) { updateStatus(dt); }, 0.5f, "updateStatus");

    const bool quietScreen = sceneId_ == toInt(SceneId::Repayment) || sceneId_ == toInt(SceneId::StatusMenu) || sceneId_ == toInt(SceneId::Shop) ||
                             sceneId_ == toInt(SceneId::Options);
    if (!quietScreen && !bossBattleUnderWay()) {
        if (Util::getActionCount() >= kActionsPerWeek)
            endOfWeek();
        else
            eventCheck();
    }

    switch (sceneId_) {
        case toInt(SceneId::Repayment):
            Util::setBackgroundMusic("zolvat.mp3");
            break;
        case 5:
        case 6:
        case 7:
        case toInt(SceneId::Shop):
        case toInt(SceneId::Options):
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
    setPosition(Vec2(visible.width / 2, visible.height - bg.height / 2 - 5));

    // The captions and values lie on the background; without it they go on the bar itself.
    Node* base = this;
    if (background) {
        background->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
        addChild(background, 0, kTagBackground);
        base = background;
    }

    Label* daysCaption = makeLabel(text(21), 13, Color4B::BLACK, TextHAlignment::LEFT);
    daysCaption->setDimensions(daysCaption->getContentSize().width, 0);
    daysCaption->enableOutline(Color4B::WHITE, 1);
    const Size dc = daysCaption->getContentSize();
    daysCaption->setPosition(Vec2(dc.width / 2 + 15, bg.height - dc.height / 2 - 10));
    base->addChild(daysCaption, 1, kTagDaysCaption);

    daysLabel_ = makeLabel(Util::formatText(text(2), {shownDays_}), 23, Color4B::BLACK);
    const float daysY = (level == 10 && hasBossRecord()) ? bg.height / 2 - 10 : bg.height / 2 - 5;
    daysLabel_->setPosition(Vec2(daysLabel_->getContentSize().width + 12, daysY));
    base->addChild(daysLabel_, 1, kTagDays);

    Label* moneyCaption = makeOutlinedLabel(text(25), 12);
    moneyCaption->setAnchorPoint(Vec2(0, 0.5f));
    moneyCaption->setPosition(Vec2(80, moneyCaption->getContentSize().height / 2 + 15));
    base->addChild(moneyCaption, 1, kTagMoneyCaption);

    moneyLabel_ = makeOutlinedLabel(Util::formatText(text(4), {Util::formatNumber(shownMoney_)}), 12,
                                    TextHAlignment::RIGHT, 80);
    moneyLabel_->setAnchorPoint(Vec2(1, 0.5f));
    moneyLabel_->setPosition(Vec2(196, moneyCaption->getPositionY()));
    base->addChild(moneyLabel_, 1, kTagMoney);

    Label* instalmentCaption = makeOutlinedLabel(text(level == 10 ? 24 : 23), 12);
    instalmentCaption->setAnchorPoint(Vec2(0, 0.5f));
    instalmentCaption->setPosition(Vec2(80, bg.height / 2 + 5));
    base->addChild(instalmentCaption, 1, kTagInstalmentCaption);

    Label* instalment = makeOutlinedLabel(
        Util::formatText(text(4), {Util::formatNumber(Util::getReturnMoneyOfMonth(level))}), 12,
        TextHAlignment::RIGHT, 80);
    instalment->setAnchorPoint(Vec2(1, 0.5f));
    instalment->setPosition(Vec2(196, instalmentCaption->getPositionY()));
    base->addChild(instalment, 1, kTagInstalment);

    // The gold wings sit on the bar itself.
    const Size bar = getContentSize();
    Sprite* icon = frameSprite("icon_gold.png");
    const Size is = sizeOf(icon);
    const Vec2 iconPos(bar.width - 10 * is.width, bar.height - is.height);
    if (icon) {
        icon->setPosition(iconPos);
        addChild(icon, 1, kTagGoldIcon);
    } else {
        engine::log("header icon missing => %s", "icon_gold.png");
    }

    Label* multiply = makeLabel("X", 12, Color4B::BLACK);
    const float mw = multiply->getContentSize().width;
    multiply->setPosition(Vec2(iconPos.x + is.width / 2 + mw, iconPos.y));
    addChild(multiply, 1, kTagMultiply);

    char count[16];
    std::snprintf(count, sizeof count, "%d", Util::getGoldWing());
    goldWingLabel_ = makeLabel(count, 12, Color4B::BLACK);
    goldWingLabel_->setPosition(
        Vec2(multiply->getPositionX() + mw / 2 + goldWingLabel_->getContentSize().width, iconPos.y));
    addChild(goldWingLabel_, 1, kTagGoldWing);
}

void HeaderMenuLayer::setMenu(bool /*withMenu*/) {
    const int variant = HeaderMenuLayer::buttonVariant(Util::getLevel());
    char shopFrame[40], statusFrame[40];
    std::snprintf(shopFrame, sizeof shopFrame, "button_other2_%02d.png", variant);
    std::snprintf(statusFrame, sizeof statusFrame, "button_other1_%02d.png", variant);

    // The overlay's own bar shows its shop button inert.
    const bool onShop = sceneId_ == toInt(SceneId::Shop);
    Sprite* shopNormal = frameSprite(shopFrame, onShop ? kInertTint : Color3B::WHITE);
    Sprite* shopPressed = frameSprite(shopFrame, onShop ? kInertTint : kPressedTint);
    Sprite* statusNormal = frameSprite(statusFrame);
    Sprite* statusPressed = frameSprite(statusFrame, kPressedTint);
    if (!shopNormal || !shopPressed || !statusNormal || !statusPressed) {
        engine::log("header button frames missing => %d", variant);
        return;
    }

    const bool storyAlbumNew = Util::isClear() && Util::getUserDefaultInt("tutorial25") == 0;
    const bool extrasNew = Util::isAllClear() && Util::getUserDefaultInt("clear_bonus") == 0;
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
    Size ref = frameSize("button_other1_01.png");
    if (ref.width == 0) ref = statusNormal->getContentSize();
    const Size bar = getContentSize();
    menu->setPosition(Vec2(static_cast<float>(static_cast<int>(bar.width - ref.width - 8)), ref.height / 2 + 10));
    addChild(menu, 5, kTagMenu);
}

ActionInterval* HeaderMenuLayer::createScaleAction() { return Repeat::create(Util::buttonScaleAction(), 2); }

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
    badge->setPosition(Vec2(s.width - b.width / 4, s.height - b.height / 4));
    image->addChild(badge, 1, tag);
}

void HeaderMenuLayer::onShopButton(MenuItemSprite* button) {
    if (!Util::isOnlyButton(1) || Util::getCurrentScene() == toInt(SceneId::Shop)) return;
    openOverScreen(button, [] { return Screens::createShop(); });
}

void HeaderMenuLayer::onStatusButton(MenuItemSprite* button) {
    if (!Util::isOnlyButton(2)) return;
    openOverScreen(button, [] { return Screens::createStatusMenu(); });
}

void HeaderMenuLayer::openOverScreen(MenuItemSprite* button, std::function<Node*()> makeLayer) {
    PopupParts::playTapSound();
    Node* blocker = addCover(0, 999, kTagBlocker);
    button->runAction(Sequence::create(createScaleAction(), CallFunc::create([this, blocker, makeLayer] {
        hideCasinoAd();
        if (Node* layer = makeLayer()) {
            Director* director = Director::getInstance();
            const Size visible = director->getVisibleSize();
            layer->setPosition(director->getVisibleOrigin() + Vec2(visible.width / 2, visible.height / 2));
            if (getParent()) getParent()->addChild(layer, 999);
        }
        blocker->removeFromParent();
    })));
}

Node* HeaderMenuLayer::addCover(int opacity, int z, int tag) {
    ModalLayer* cover = ModalLayer::create();
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    cover->setContentSize(visible);
    cover->getBackgroudSprite()->setTextureRect(Rect(0, 0, visible.width, visible.height));
    cover->getBackgroudSprite()->setPosition(Vec2(visible.width / 2, visible.height / 2));
    if (opacity >= 0) cover->setBackgroundOpacity(opacity);
    // The cover lies on the header but must sit on the visible area of the screen.
    const Vec2 centre = director->getVisibleOrigin() + Vec2(visible.width / 2, visible.height / 2);
    cover->setPosition(convertToNodeSpace(centre));
    addChild(cover, z, tag);
    return cover;
}

Node* HeaderMenuLayer::addPopupPanel(Node* cover, float widthScale, float heightScale) {
    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrameName("popup.png");
    if (!panel) {
        engine::log("popup frame missing => %s", "popup.png");
        cover->removeFromParent();
        return nullptr;
    }
    const Size natural = panel->getContentSize();
    panel->setContentSize(Size(natural.width * widthScale, natural.height * heightScale));
    const Size layer = cover->getContentSize();
    panel->setPosition(Vec2(layer.width / 2, layer.height + panel->getContentSize().height));
    cover->addChild(panel, 1, kTagPanel);
    return panel;
}

// --- Refresh ----------------------------------------------------------------------------------

void HeaderMenuLayer::updateStatus(float dt) {
    updateMoney(dt);
    updateRemainDay(dt);
    updateGoldWing(dt);
}

void HeaderMenuLayer::updateMoney(float) {
    const int money = Util::getMoney();
    if (money == shownMoney_) return;
    shownMoney_ = money;
    moneyLabel_->setString(Util::formatText(text(4), {Util::formatNumber(money)}));
}

void HeaderMenuLayer::updateRemainDay(float) {
    const int days = kActionsPerWeek - Util::getActionCount();
    if (days == shownDays_) return;
    shownDays_ = days;
    daysLabel_->setString(Util::formatText(text(2), {days}));
    daysLabel_->runAction(Sequence::create(ScaleTo::create(0.25f, 1.5f), ScaleTo::create(0.25f, 1.0f)));
}

void HeaderMenuLayer::updateGoldWing(float) {
    char count[16];
    std::snprintf(count, sizeof count, "%d", Util::getGoldWing());
    goldWingLabel_->setString(count);
}

// --- End of the week --------------------------------------------------------------------------

void HeaderMenuLayer::endOfWeek() {
    Node* cover = addCover(200, 999, kTagEndOfWeek);
    const Size layer = cover->getContentSize();
    const bool top = Util::getLevel() == 10;

    Label* first = makeLabel(text(top ? 19 : 5), 24, Color4B::WHITE);
    const Size fs = first->getContentSize();
    first->setPosition(Vec2(layer.width + fs.width, layer.height / 2 + fs.height));
    cover->addChild(first, 1, kTagMessage);

    Label* second = makeLabel(text(top ? 20 : 6), 24, Color4B::WHITE);
    const Size ss = second->getContentSize();
    second->setPosition(Vec2(layer.width + ss.width, layer.height / 2 - ss.height));
    cover->addChild(second, 1, kTagMessage + 1);

    auto arrive = [](float x, float y) { return EaseBackInOut::create(MoveTo::create(0.75f, Vec2(x, y))); };
    first->runAction(Sequence::create(
        arrive(layer.width / 2, first->getPositionY()), CallFunc::create([second, arrive, layer] {
            second->runAction(Sequence::create(arrive(layer.width / 2, second->getPositionY()),
                                               DelayTime::create(3.0f), CallFunc::create([] {
                                                   HandOver::setRepaymentDay(true);
                                                   Director::getInstance()->replaceScene(
                                                       TransitionFade::create(2.5f, Screens::create(Screens::Kind::Room)));
                                               })));
        })));
}

// --- Exit confirmation ------------------------------------------------------------------------

void HeaderMenuLayer::showConfirmExit() {
    Node* cover = addCover(-1, 999, kTagExitConfirm);
    const Size layer = cover->getContentSize();
    Node* panel = addPopupPanel(cover, 1.3f, 1.0f);
    if (!panel) return;
    const Size ps = panel->getContentSize();

    hideCasinoAd();
    panel->runAction(EaseBackInOut::create(MoveTo::create(0.5f, Vec2(layer.width / 2, layer.height / 2))));

    Label* question = makeLabel(text(12), 16, Color4B::BLACK);
    question->setPosition(Vec2(ps.width / 2, ps.height / 2 + ps.height / 4));
    panel->addChild(question, 1, kTagMessage);

    MenuItemSprite* end = frameButton("button1.png", [](Ref*) {
        PopupParts::playTapSound();
        Director::getInstance()->end();
    });
    MenuItemSprite* cancel = frameButton("button2.png", nullptr);
    if (!end || !cancel) return;
    end->setTag(kTagEndButton);
    cancel->setTag(kTagCancelButton);
    cancel->setCallback([panel, cover, cancel](Ref*) {
        PopupParts::playTapSound();
        cancel->setEnabled(false);
        closePanel(panel, cover, [] {
            if (Util::getCurrentScene() != toInt(SceneId::Shop)) showCasinoAd();
        });
    });
    Menu* menu = Menu::create(end, cancel);
    menu->alignItemsHorizontallyWithPadding(10);
    menu->setPosition(Vec2(ps.width / 2, ps.height / 2 - ps.height / 4));
    panel->addChild(menu, 1, kTagOkMenu);
}

// --- Daily checks -----------------------------------------------------------------------------

void HeaderMenuLayer::eventCheck() {
    // App-network reward.
    if (keys()->getBoolForKey("isReward", false)) {
        keys()->setBoolForKey("isReward", false);
        keys()->flush();
        FileUtils* files = FileUtils::getInstance();
        const std::string path = files->getWritablePath() + kRewardFile;
        std::string value;
        if (files->isFileExist(path)) {
            ValueMap info = files->getValueMapFromFile(path);
            auto it = info.find("value");
            if (it != info.end()) value = it->second.asString();
        }
        files->removeFile(path);
        const int n = leadingNumber(value);
        engine::log("getrewordvalue = %d", n);
        showGoldWingMessage(text(7), n);
    }

    // Pre-registration reward or refusal.
    const int yoyaku = keys()->getIntegerForKey("isYoyakuReward", 0);
    if (yoyaku > 0) {
        keys()->setIntegerForKey("isYoyakuReward", 0);
        keys()->flush();
        engine::log("getrewordvalue = %d", yoyaku);
        showGoldWingMessage(text(14), yoyaku);
    } else if (yoyaku == -1 || yoyaku == -2) {
        keys()->setIntegerForKey("isYoyakuReward", 0);
        keys()->setStringForKey("isYoyakuUID", "");
        keys()->flush();
        showGoldWingMessage(text(yoyaku == -1 ? 15 : 16), 0);
    }

    // Repayment-streak bonus: one gold wing per five in a row, paid once per multiple of five.
    const int streak = Util::getRenzokuZolvat();
    if (streak > 0 && streak / 5 > Util::getRenzokuZolvatBonusCount()) {
        Util::setRenzokuZolvatBonusCount(streak / 5);
        showGoldWingMessage(Util::formatText(text(8), {streak}), streak / 5);
        return;
    }

    if (!Util::isTimeError()) {
        // The daily scratch card; the first one only once its tutorial step is reached.
        const int last = keys()->getIntegerForKey("last_scratch_day", 0);
        const int today = Util::getDateInteger(0);
        if (last < today) {
            if (last == 0 && Util::getUserDefaultInt("tutorial20") != 1) return;
            hideCasinoAd();
            if (Node* card = Screens::createScratchCard()) {
                Director* director = Director::getInstance();
                const Size visible = director->getVisibleSize();
                const Vec2 origin = director->getVisibleOrigin();
                const Size cs = card->getContentSize();
                card->setPosition(convertToNodeSpace(origin + Vec2(visible.width / 2, visible.height + cs.height)));
                addChild(card, 8, kTagScratchCard);
                const Vec2 centre = convertToNodeSpace(origin + Vec2(visible.width / 2, visible.height / 2));
                card->runAction(Sequence::create(DelayTime::create(0.5f),
                                                 EaseBackInOut::create(MoveTo::create(0.5f, centre))));
            }
            return;
        }
        if (sceneId_ == toInt(SceneId::Room) && checkLime()) return;
    }

    // The messenger ad, also while the clock check has failed.
    if (Util::getUserDefaultInt("tutorial28") == 1 && sceneId_ == toInt(SceneId::Room)) checkLimeAd();
}

void HeaderMenuLayer::showGoldWingMessage(std::string message, int goldWing) {
    // Credited with the step that cleared the reward's marker, so that no scene change and no end
    // of the process during the popup's animation can lose it.
    if (goldWing != 0) Util::addGoldWing(goldWing);
    openGoldWingPopup(message, goldWing);
}

void HeaderMenuLayer::openGoldWingPopup(const std::string& message, int goldWing) {
    Node* cover = addCover(-1, 8, kTagGoldWingPopup);
    const Size layer = cover->getContentSize();
    Node* panel = addPopupPanel(cover, 1.5f, 1.2f);
    if (!panel) return;
    const Size ps = panel->getContentSize();

    hideCasinoAd();
    panel->runAction(EaseBackInOut::create(MoveTo::create(0.5f, Vec2(panel->getPositionX(), layer.height / 2))));

    Label* messageLabel = makeLabel(message, 16, Color4B::BLACK);
    messageLabel->setPosition(Vec2(ps.width / 2, ps.height - messageLabel->getContentSize().height - 10));
    panel->addChild(messageLabel, 1, kTagMessage);

    Sprite* picture = frameSprite("img_gold.png");
    const Size pic = sizeOf(picture);
    const Vec2 picPos(ps.width / 2, ps.height / 2 + pic.height / 2);
    if (picture) {
        picture->setPosition(picPos);
        panel->addChild(picture, 1);
    }

    Label* amount = makeLabel(Util::formatText(text(13), {goldWing}), 14, Color4B::BLACK);
    amount->setPosition(Vec2(ps.width / 2, picPos.y - pic.height / 2 - amount->getContentSize().height / 2 - 10));
    panel->addChild(amount, 1, kTagMessage + 1);

    MenuItemSprite* ok = frameButton("button4.png", nullptr);
    if (!ok) return;
    ok->setTag(kTagOkButton);
    ok->setCallback([panel, cover, ok](Ref*) {
        PopupParts::playTapSound();
        // One tap closes it: a second would remove the cover twice.
        ok->setEnabled(false);
        closePanel(panel, cover, [] { showCasinoAd(); });
    });
    Menu* menu = Menu::create(ok);
    menu->setPosition(Vec2(ps.width / 2, 30));
    panel->addChild(menu, 1, kTagOkMenu);
}

// --- Hostess messages -------------------------------------------------------------------------

Node* HeaderMenuLayer::openLimePanel(const char* picture, float delay, int tag, Node** coverOut) {
    Node* cover = addCover(-1, 7, tag);
    const Size layer = cover->getContentSize();
    Scale9Sprite* panel = Scale9Sprite::create(picture);
    if (!panel) {
        engine::log("lime popup missing => %s", picture);
        cover->removeFromParent();
        return nullptr;
    }
    panel->setPosition(Vec2(layer.width / 2, layer.height + panel->getContentSize().height));
    cover->addChild(panel, 1, kTagPanel);
    hideCasinoAd();
    panel->runAction(Sequence::create(
        DelayTime::create(delay), EaseBackInOut::create(MoveTo::create(0.5f, Vec2(layer.width / 2, layer.height / 2)))));
    *coverOut = cover;
    return panel;
}

bool HeaderMenuLayer::checkLime() {
    Util::checkKyabaData();
    const int today = Util::getDateInteger(0);
    if (today <= keys()->getIntegerForKey("last_lime_check_day", 0)) return false;

    std::vector<int> presented = Util::getKyabaYesterdayMitsugiInfo();
    for (int level = 3; level >= 1 && no1Girl_ == 0; --level) {
        const int no1 = Util::getKyabaYesterdayNo1(level);
        if (no1 != 0 && std::find(presented.begin(), presented.end(), no1) != presented.end()) no1Girl_ = no1;
    }
    if (no1Girl_ == 0 && !presented.empty()) {
        Util::shuffle(presented);
        presentGirl_ = presented.front();
    }
    if (no1Girl_ == 0 && presentGirl_ == 0 && Util::getLastMistugiDate() > Util::getDateInteger(-1)) return false;

    int girl = no1Girl_ ? no1Girl_ : presentGirl_ ? presentGirl_ : Util::getLastMistugiGirlNo();
    if (girl == 0) return false;
    return showLimeMessage(girl);
}

bool HeaderMenuLayer::showLimeMessage(int girlNo) {
    auto girl = engine::adoptRef(Util::getKyabaData(girlNo));
    if (!girl) {
        engine::log("kyaba data missing => %d", girlNo);
        return false;
    }
    std::string message;
    if (girlNo == no1Girl_)
        message = girl->getLime();
    else if (girlNo == presentGirl_)
        message = girl->getLimeThanks();
    else
        message = girl->getLimeEigyo();
    const std::string name = girl->getName();

    Node* cover = nullptr;
    Node* panel = openLimePanel("lime_popup.png", 1.5f, kTagLimePopup, &cover);
    if (!panel) return false;
    const Size ps = panel->getContentSize();

    char iconFrame[40];
    std::snprintf(iconFrame, sizeof iconFrame, "lime_icon%d.png", girlNo);
    Sprite* icon = frameSprite(iconFrame);
    const Size is = sizeOf(icon);
    const Vec2 iconPos(ps.width - is.width, is.height * 1.5f);
    if (icon) {
        icon->setPosition(iconPos);
        panel->addChild(icon, 1);
    }
    Label* nameLabel = makeLabel(name, 16, Color4B::BLACK, TextHAlignment::LEFT);
    nameLabel->setPosition(Vec2(iconPos.x - is.width / 2 - nameLabel->getContentSize().width / 2 - 10, iconPos.y));
    panel->addChild(nameLabel, 1, kTagMessage + 1);

    Label* messageLabel = makeLabel(message, 15, Color4B::BLACK, TextHAlignment::LEFT);
    const Size ms = messageLabel->getContentSize();
    messageLabel->setPosition(Vec2(ms.width / 2 + 10, ps.height - ms.height - 30));
    panel->addChild(messageLabel, 1, kTagMessage);

    const bool no1 = girlNo == no1Girl_;
    MenuItemSprite* ok = frameButton("button4.png", nullptr);
    if (!ok) return true;
    ok->setTag(kTagOkButton);
    ok->setCallback([this, panel, cover, ok, no1](Ref*) {
        ok->setEnabled(false);
        keys()->setIntegerForKey("last_lime_check_day", Util::getDateInteger(0));
        keys()->flush();
        // The No.1 hostess's gold wing is credited with the day's mark, shown after the message.
        if (no1) Util::addGoldWing(1);
        PopupParts::playTapSound();
        closePanel(panel, cover, [this, no1] {
            if (no1)
                openGoldWingPopup(text(9), 1);
            else
                showCasinoAd();
        });
    });
    Menu* menu = Menu::create(ok);
    menu->setPosition(Vec2(ps.width / 2, ok->getContentSize().height));
    panel->addChild(menu, 1, kTagOkMenu);
    return true;
}

bool HeaderMenuLayer::checkLimeAd() {
    const bool hasAd = static_cast<bool>(engine::adoptRef(Util::getLimeAd()));
    const int girl = Util::getLastMistugiGirlNo();
    if (!hasAd) return false;
    if (girl == 0) return false;
    showLimeAdMessage(girl);
    return true;
}

void HeaderMenuLayer::showLimeAdMessage(int girlNo) {
    auto ad = engine::adoptRef(Util::getLimeAd());
    Util::delLimeAd();
    if (!ad) return;
    const std::string adMessage = ad->getMessage();
    const std::string url = ad->getUrl();
    const bool namesPicture = !ad->getImageFile().empty();

    std::string name;
    if (auto girl = engine::adoptRef(Util::getKyabaData(girlNo))) {
        name = girl->getName();
    } else {
        engine::log("kyaba data missing => %d", girlNo);
    }

    Node* cover = nullptr;
    Node* panel = openLimePanel("lime_popup2.png", 0.75f, kTagLimeAdPopup, &cover);
    if (!panel) return;
    const Size ps = panel->getContentSize();

    char iconFrame[40];
    std::snprintf(iconFrame, sizeof iconFrame, "lime_icon%d.png", girlNo);
    Sprite* icon = frameSprite(iconFrame);
    const Size is = sizeOf(icon);
    const Vec2 iconPos(is.width, ps.height - is.height / 2 - 10);
    if (icon) {
        icon->setPosition(iconPos);
        panel->addChild(icon, 1);
    }
    Label* nameLabel = makeLabel(name, 16, Color4B::BLACK, TextHAlignment::LEFT);
    nameLabel->setPosition(Vec2(iconPos.x + is.width / 2 + nameLabel->getContentSize().width / 2 + 10, iconPos.y));
    panel->addChild(nameLabel, 1, kTagMessage + 1);

    Label* messageLabel = makeLabel(adMessage, 16, Color4B::BLACK, TextHAlignment::LEFT, ps.width - 15);
    messageLabel->setPosition(Vec2(ps.width / 2, ps.height / 2 + ps.height / 5));
    panel->addChild(messageLabel, 1, kTagMessage);

    const std::string picturePath = AppPlatform::getCacheDirectoryPath() + kLimeAdImageFile;
    Sprite* picture = nullptr;
    Sprite* picturePressed = nullptr;
    if (namesPicture && FileUtils::getInstance()->isFileExist(picturePath)) {
        picture = Sprite::create(picturePath);
        picturePressed = Sprite::create(picturePath);
    }
    if (picture && picturePressed) {
        picturePressed->setColor(kPressedTint);
        MenuItemSprite* link = MenuItemSprite::create(picture, picturePressed, [url](Ref*) {
            AppPlatform::openURL(url);
        });
        link->setTag(kTagAdPicture);
        const Size pic = link->getContentSize();
        const Vec2 picPos(ps.width / 2, ps.height / 2 - pic.height / 3.5f);
        Menu* linkMenu = Menu::create(link);
        linkMenu->setPosition(picPos);
        panel->addChild(linkMenu, 1);

        Label* caption = makeLabel(text(17), 14, Color4B::BLACK);
        caption->setPosition(Vec2(ps.width / 2, picPos.y - pic.height / 2 - caption->getContentSize().height / 2 - 5));
        panel->addChild(caption, 1, kTagMessage + 2);
    } else if (namesPicture) {
        engine::log("lime ad image missing => %s", picturePath.c_str());
    }

    MenuItemSprite* ok = frameButton("button4.png", nullptr);
    if (!ok) return;
    ok->setTag(kTagOkButton);
    ok->setCallback([panel, cover, ok](Ref*) {
        ok->setEnabled(false);
        PopupParts::playTapSound();
        closePanel(panel, cover, nullptr);
    });
    Menu* menu = Menu::create(ok);
    menu->setPosition(Vec2(ps.width / 2, ok->getContentSize().height));
    panel->addChild(menu, 1, kTagOkMenu);
}
