// The header bar: where each element sits on both design sizes, the refresh that rewrites a label
// only when its value changed, the music by scene id, and the shop and status buttons.
#include "BarsTest.h"
#include "casino/CasinoScene.h"
#include "data/BossBattleInfo.h"
#include "engine/node/Sprite.h"
#include "home/RoomScene.h"
#include "shell/ItemSelectLayer.h"
#include "shell/SettingLayer.h"
#include "work/ShopScene.h"

using namespace engine;

namespace {

// Frame size in pixels with the height in points expected for it. Both sizes used below are 640
// pixels wide and come out at half scale, so the width is 320 points in each case and only the
// height differs.
struct Design {
    float frameW, frameH, designH;
};

// Checks one node's position and names it in the failure message. An ASSERT in a helper leaves
// only the helper, so after a null node the calling test runs on. Tests that use the node further
// therefore assert it themselves.
void expectAt(Node* node, float x, float y, const char* what) {
    ASSERT_NE(node, nullptr) << what;
    EXPECT_FLOAT_EQ(node->getPositionX(), x) << what;
    EXPECT_FLOAT_EQ(node->getPositionY(), y) << what;
}

}  // namespace

// Joins the bars fixture to a Design parameter, so the layout test runs once for each design size.
class HeaderLayoutTest : public BarsTest, public ::testing::WithParamInterface<Design> {};

TEST_P(HeaderLayoutTest, EveryElementSitsWhereTheTableSays) {
    const Design d = GetParam();
    // The frame size comes before the bar is opened, because the bar's expected height on the
    // screen is counted down from the top of the visible area.
    setFrameSize(d.frameW, d.frameH);
    Util::setMoney(1234567);
    // Two of the week's seven actions are used, which leaves the five days expected in the label
    // below.
    Util::setActionCount(2);
    Util::setGoldWing(17);
    HeaderMenuLayer* header = openHeader(1);
    ASSERT_NE(header, nullptr);
    const Size visible = Director::getInstance()->getVisibleSize();
    // Stops here if the frame did not give the expected design height; every y taken from designH
    // below would then fail for the wrong reason.
    ASSERT_FLOAT_EQ(visible.height, d.designH);

    // The background is 640 x 128 pixels: 320 x 64 points.
    const float bgH = 64;
    EXPECT_EQ(header->getContentSize(), Size(320, bgH));
    EXPECT_EQ(header->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The bar's middle lies half its height plus a 5 point gap under the top: 568 - 32 - 5 = 531
    // on the tall design, 480 - 32 - 5 = 443 on the short one.
    expectAt(header, 160, d.designH - bgH / 2 - 5, "bar");
    Node* bg = header->getChildByTag(HeaderMenuLayer::kTagBackground);
    expectAt(bg, 160, bgH / 2, "background");

    auto* daysCaption = bg->getChildByTag<Label*>(HeaderMenuLayer::kTagDaysCaption);
    ASSERT_NE(daysCaption, nullptr);
    EXPECT_EQ(daysCaption->getString(), text(21));
    EXPECT_EQ(daysCaption->getOutlineSize(), 1);
    const Size dc = daysCaption->getContentSize();
    // The expected point is worked out from the label's measured size, so the check does not
    // depend on how wide the font draws the text.
    expectAt(daysCaption, dc.width / 2 + 15, bgH - dc.height / 2 - 10, "days caption");

    auto* days = bg->getChildByTag<Label*>(HeaderMenuLayer::kTagDays);
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->getString(), "あと5日");
    EXPECT_FLOAT_EQ(days->getTTFConfig().fontSize, 23);
    // The offset here is the label's whole width plus 12, not half of it as for the caption. The
    // height is 32 - 5 = 27.
    expectAt(days, days->getContentSize().width + 12, bgH / 2 - 5, "days");

    auto* moneyCaption = bg->getChildByTag<Label*>(HeaderMenuLayer::kTagMoneyCaption);
    ASSERT_NE(moneyCaption, nullptr);
    EXPECT_EQ(moneyCaption->getString(), text(25));
    EXPECT_EQ(moneyCaption->getAnchorPoint(), Vec2(0, 0.5f));
    // One y serves the money caption and the amount, which keeps both on the same line. It is
    // taken from the caption's height, not the amount's.
    const float moneyY = moneyCaption->getContentSize().height / 2 + 15;
    expectAt(moneyCaption, 80, moneyY, "money caption");

    auto* money = bg->getChildByTag<Label*>(HeaderMenuLayer::kTagMoney);
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->getString(), "1,234,567円");
    EXPECT_EQ(money->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_EQ(money->getHorizontalAlignment(), TextHAlignment::RIGHT);
    EXPECT_FLOAT_EQ(money->getDimensions().width, 80);
    // Anchored at its right edge and 80 points wide, the amount covers x 116 to 196. A longer
    // number therefore grows to the left and its last character stays in place.
    expectAt(money, 196, moneyY, "money");

    auto* instalmentCaption = bg->getChildByTag<Label*>(HeaderMenuLayer::kTagInstalmentCaption);
    ASSERT_NE(instalmentCaption, nullptr);
    EXPECT_EQ(instalmentCaption->getString(), text(23));
    expectAt(instalmentCaption, 80, bgH / 2 + 5, "instalment caption");
    auto* instalment = bg->getChildByTag<Label*>(HeaderMenuLayer::kTagInstalment);
    ASSERT_NE(instalment, nullptr);
    // The amount comes from the same Util functions instead of being written out, so the test
    // checks the label's wiring and format and not the repayment table.
    EXPECT_EQ(instalment->getString(), Util::formatNumber(Util::getReturnMoneyOfMonth(3)) + "円");
    expectAt(instalment, 196, bgH / 2 + 5, "instalment");

    // Icon 28 pixels: 14 points, on the bar itself.
    Node* icon = header->getChildByTag(HeaderMenuLayer::kTagGoldIcon);
    // Ten icon widths from the right edge: 320 - 140 = 180, and 64 - 14 = 50 up the bar.
    expectAt(icon, 320 - 10 * 14, bgH - 14, "gold icon");
    auto* multiply = header->getChildByTag<Label*>(HeaderMenuLayer::kTagMultiply);
    ASSERT_NE(multiply, nullptr);
    const float mw = multiply->getContentSize().width;
    // Starts from the icon's x of 180, adds half an icon (7) and then the label's full width.
    expectAt(multiply, 180 + 7 + mw, bgH - 14, "X");
    auto* wings = header->getChildByTag<Label*>(HeaderMenuLayer::kTagGoldWing);
    ASSERT_NE(wings, nullptr);
    EXPECT_EQ(wings->getString(), "17");
    // Placed from the X label: half of that label's width and then the full width of the number. A
    // wider count moves its own middle to the right.
    expectAt(wings, multiply->getPositionX() + mw / 2 + wings->getContentSize().width, bgH - 14, "gold wings");

    // Buttons of 72 pixels (36 points): the menu at (320 - 36 - 8, 18 + 10), shop first.
    Node* menu = header->getChildByTag(HeaderMenuLayer::kTagMenu);
    expectAt(menu, 276, 28, "menu");
    EXPECT_EQ(menu->getLocalZOrder(), 5);
    Node* shop = menu->getChildByTag(HeaderMenuLayer::kTagShopButton);
    Node* status = menu->getChildByTag(HeaderMenuLayer::kTagStatusButton);
    ASSERT_TRUE(shop && status);
    // The two buttons stand one button width (36) and a gap of 3 apart, so their middles differ by
    // 39. Only the difference is checked, which leaves the menu free to centre the pair.
    EXPECT_FLOAT_EQ(status->getPositionX() - shop->getPositionX(), 36 + 3);

    // The whole bar lies inside the top of the visible area.
    Rect box = header->getBoundingBox();
    // On the tall design 531 + 32 = 563, which is 568 - 5; on the short one 443 + 32 = 475, which
    // is 480 - 5.
    EXPECT_FLOAT_EQ(box.getMaxY(), d.designH - 5);
}

INSTANTIATE_TEST_SUITE_P(Designs, HeaderLayoutTest,
                         ::testing::Values(Design{640, 1136, 568}, Design{640, 960, 480}));

// Two separate rules are tested: level 10 alone changes the instalment caption, while the days
// label moves down only when level 10 and a boss record come together.
TEST_F(BarsTest, LevelTenCaptionAndDaysLowerWithABossRecord) {
    Util::setLevel(10);
    HeaderMenuLayer* plain = openHeader(1);
    Node* bg = plain->getChildByTag(HeaderMenuLayer::kTagBackground);
    EXPECT_EQ(bg->getChildByTag<Label*>(HeaderMenuLayer::kTagInstalmentCaption)->getString(), text(24));
    // 27 is the ordinary height, the same as in the layout test. Level 10 without a record leaves
    // it there.
    EXPECT_FLOAT_EQ(bg->getChildByTag(HeaderMenuLayer::kTagDays)->getPositionY(), 32 - 5);

    BossBattleInfo* info = new BossBattleInfo();
    info->setBossNo(3);
    info->setStatus(BossBattleInfo::STATUS_MAIL_READ);
    Util::setBossBattleInfo(info);
    // Gives up the reference that new handed to the test; info is not used after this.
    info->release();
    HeaderMenuLayer* boss = openHeader(1);
    bg = boss->getChildByTag(HeaderMenuLayer::kTagBackground);
    // With the record the label stands at 22, five points lower than without it.
    EXPECT_FLOAT_EQ(bg->getChildByTag(HeaderMenuLayer::kTagDays)->getPositionY(), 32 - 10);

    // Below level 10 the record moves nothing.
    Util::setLevel(9);
    HeaderMenuLayer* nine = openHeader(1);
    bg = nine->getChildByTag(HeaderMenuLayer::kTagBackground);
    EXPECT_FLOAT_EQ(bg->getChildByTag(HeaderMenuLayer::kTagDays)->getPositionY(), 32 - 5);
    EXPECT_EQ(bg->getChildByTag<Label*>(HeaderMenuLayer::kTagInstalmentCaption)->getString(), text(23));
}

// Follows one open bar through its periodic refresh. Money and days are written only on a change,
// while the gold wing count is written at every refresh.
TEST_F(BarsTest, RefreshRewritesMoneyAndDaysOnlyWhenTheyChange) {
    HeaderMenuLayer* header = openHeader(3);
    Node* bg = header->getChildByTag(HeaderMenuLayer::kTagBackground);
    auto* money = bg->getChildByTag<Label*>(HeaderMenuLayer::kTagMoney);
    auto* days = bg->getChildByTag<Label*>(HeaderMenuLayer::kTagDays);
    auto* wings = header->getChildByTag<Label*>(HeaderMenuLayer::kTagGoldWing);
    // Writing the same text again would not show in getString, so the labels' write counters are
    // compared. The values at the start are kept because building the bar may already have written
    // to them.
    const unsigned money0 = money->getStringWrites(), days0 = days->getStringWrites(),
                   wings0 = wings->getStringWrites();

    // Nothing changed: four refreshes in 2 s leave money and days alone; the count is rewritten.
    advance(2.1);
    EXPECT_EQ(money->getStringWrites(), money0);
    EXPECT_EQ(days->getStringWrites(), days0);
    EXPECT_EQ(wings->getStringWrites(), wings0 + 4);

    // The money changes: one rewrite at the next refresh, none after.
    Util::setMoney(60000);
    // This takes the clock from 2.1 to 2.6 s, so exactly one refresh, the one at 2.5 s, sees the
    // new money.
    advance(0.5);
    EXPECT_EQ(money->getString(), "60,000円");
    EXPECT_EQ(money->getStringWrites(), money0 + 1);
    advance(1.0);
    EXPECT_EQ(money->getStringWrites(), money0 + 1);
    EXPECT_EQ(days->getStringWrites(), days0);

    // An action while the bar is shown: one day less within 0.5 s, and the label pulses once.
    Util::doAction();
    double waited = 0;
    // Steps frame by frame to stop on the frame that rewrites the label, since the pulse checks
    // below are timed from there. The limit of one second ends the loop if no rewrite comes.
    while (days->getStringWrites() == days0 && waited < 1.0) {
        step();
        waited += 1.0 / 60;
    }
    // The small allowance absorbs the rounding error from adding 1/60 up to thirty times.
    EXPECT_LE(waited, 0.5 + 1e-6);
    EXPECT_EQ(days->getString(), "あと6日");
    advance(0.25);
    // About a quarter of a second in, the label is near its largest size. The tolerance is there
    // because frames need not land exactly on the peak.
    EXPECT_NEAR(days->getScale(), 1.5f, 0.05f);
    advance(0.3);
    EXPECT_FLOAT_EQ(days->getScale(), 1.0f);
    advance(1.0);
    // Still one write after two more refreshes: the pulse changes the scale only, and the new
    // value is remembered.
    EXPECT_EQ(days->getStringWrites(), days0 + 1);

    Util::setGoldWing(40);
    advance(0.5);
    EXPECT_EQ(wings->getString(), "40");
    // The week that filled while the bar was shown does not end here.
    Util::setActionCount(7);
    advance(1.0);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagEndOfWeek), nullptr);
    EXPECT_EQ(days->getString(), "あと0日");
}

// Uses the gold wing label as a clock: it is written at every refresh even when its value is
// unchanged, so its counter tells how many refreshes ran.
TEST_F(BarsTest, RefreshWaitsHalfASecond) {
    HeaderMenuLayer* header = openHeader(3);
    auto* wings = header->getChildByTag<Label*>(HeaderMenuLayer::kTagGoldWing);
    const unsigned w0 = wings->getStringWrites();
    advance(0.25);
    EXPECT_EQ(wings->getStringWrites(), w0);
    advance(0.25);
    EXPECT_EQ(wings->getStringWrites(), w0 + 1);
}

// Opens a bar for each scene id with foreign music playing, and checks whether the bar replaces it
// or leaves it alone.
TEST_F(BarsTest, MusicByScreen) {
    struct Case {
        int sceneId;
        const char* expected;  // nullptr: the music playing goes on
    } cases[] = {{0, "home.mp3"},  {1, "home.mp3"},   {3, "home.mp3"}, {4, "home.mp3"}, {5, nullptr},
                 {6, nullptr},     {7, nullptr},      {8, "home.mp3"}, {9, nullptr},    {10, "zolvat.mp3"},
                 {11, "home.mp3"}, {15, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sceneId);
        // A name that no bar asks for, so music that was left playing can be told from music that
        // was started again.
        Util::setBackgroundMusic("other.mp3");
        // Cleared after the music is set and before the bar opens, so a play call found below
        // comes from the bar.
        AudioEngine::getInstance()->clearCalls();
        openHeader(c.sceneId);
        const std::string expected = c.expected ? c.expected : "other.mp3";
        EXPECT_EQ(Util::getCurrentBGM(), expected);
        auto plays = AudioEngine::getInstance()->callsOf("playMusic");
        if (c.expected) {
            // Exactly one play call is required. The assert also guards the plays[0] that follows.
            ASSERT_EQ(plays.size(), 1u);
            EXPECT_EQ(plays[0].file, expected);
            EXPECT_TRUE(plays[0].loop);
        } else {
            EXPECT_TRUE(plays.empty());
        }
    }
}

// Follows a tap on the shop button: the sound and the blocker come at once, the shop only when the
// pulse is over, and the blocker is gone by then.
TEST_F(BarsTest, ShopButtonOpensTheOverlayAfterThePulse) {
    HeaderMenuLayer* header = openHeader(1);
    Node* shop = findTagged(header, HeaderMenuLayer::kTagShopButton);
    tap(shop);
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
    EXPECT_NE(header->getChildByTag(HeaderMenuLayer::kTagBlocker), nullptr);
    // A second tap during the pulse goes nowhere.
    tap(shop);
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
    advance(0.5);
    // The two checks bracket the opening: not yet at 0.5 s, there at 0.7 s.
    EXPECT_EQ(findByClass<ShopScene>(), nullptr);
    advance(0.2);
    ShopScene* overlay = findByClass<ShopScene>();
    ASSERT_NE(overlay, nullptr);
    // The overlay hangs on the screen, not on the bar, and its z order of 999 puts it above the
    // bar's own parts. (160, 284) is the middle of a 320 x 568 area.
    EXPECT_EQ(overlay->getParent(), screen);
    EXPECT_EQ(overlay->getLocalZOrder(), 999);
    EXPECT_EQ(overlay->getPosition(), Vec2(160, 284));
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagBlocker), nullptr);
    EXPECT_EQ(Util::getCurrentScene(), 9);
    // The current scene is now 9, while the overlay keeps the id the bar was opened with.
    EXPECT_EQ(overlay->getSavedSceneId(), 1);

    // The overlay's own bar: its shop button is tinted and does nothing.
    HeaderMenuLayer* own = findByClass<HeaderMenuLayer>(overlay);
    ASSERT_NE(own, nullptr);
    auto* ownShop = dynamic_cast<MenuItemSprite*>(findTagged(own, HeaderMenuLayer::kTagShopButton));
    ASSERT_NE(ownShop, nullptr);
    EXPECT_EQ(ownShop->getNormalImage()->getColor(), Color3B(255, 255, 135));
    EXPECT_EQ(ownShop->getSelectedImage()->getColor(), Color3B(255, 255, 135));
    tap(ownShop);
    // Longer than the pulse, so a second shop would have appeared by now if the tap had worked.
    advance(1.0);
    EXPECT_EQ(findAllByClass<ShopScene>().size(), 1u);
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
}

// Every bar hears the back key; the screen still shows one confirmation, also while it slides out.
TEST_F(BarsTest, BackKeyShowsOneExitConfirmationWithTheShopOpen) {
    HeaderMenuLayer* header = openHeader(1);
    tap(findTagged(header, HeaderMenuLayer::kTagShopButton));
    advance(0.7);
    ShopScene* overlay = findByClass<ShopScene>();
    ASSERT_NE(overlay, nullptr);
    // One bar belongs to the screen and one to the shop. Without both in the tree the test would
    // not show that they share a single confirmation.
    ASSERT_EQ(findAllByClass<HeaderMenuLayer>().size(), 2u);
    auto confirmations = [&] {
        size_t n = 0;
        for (HeaderMenuLayer* bar : findAllByClass<HeaderMenuLayer>())
            n += bar->getChildByTag(HeaderMenuLayer::kTagExitConfirm) != nullptr;
        return n;
    };
    backKey();
    EXPECT_EQ(confirmations(), 1u);
    // Long enough for the panel to slide in, so the second press meets a confirmation at rest.
    advance(0.55);
    backKey();
    EXPECT_EQ(confirmations(), 1u);

    // Which of the two bars shows the confirmation is not laid down here, so it is looked up.
    HeaderMenuLayer* shown = nullptr;
    for (HeaderMenuLayer* bar : findAllByClass<HeaderMenuLayer>())
        if (bar->getChildByTag(HeaderMenuLayer::kTagExitConfirm)) shown = bar;
    ASSERT_NE(shown, nullptr);
    tap(findTagged(shown, HeaderMenuLayer::kTagCancelButton));
    backKey();  // during the slide-out
    EXPECT_EQ(confirmations(), 1u);
    advance(0.55);
    // Once the slide-out is over nothing is left behind, and the next press opens a new
    // confirmation.
    EXPECT_EQ(confirmations(), 0u);
    backKey();
    EXPECT_EQ(confirmations(), 1u);
}

// The lock names the one button that may act. With 3 both buttons here are dead; with 2 the status
// button works and the shop stays locked.
TEST_F(BarsTest, ButtonsFollowTheTutorialLock) {
    HeaderMenuLayer* header = openHeader(1);
    Node* shop = findTagged(header, HeaderMenuLayer::kTagShopButton);
    Node* status = findTagged(header, HeaderMenuLayer::kTagStatusButton);
    Util::setOnlyButton(3);  // another button's step
    tap(shop);
    tap(status);
    // Waits past the pulse, so a button that had wrongly started would have opened its layer.
    advance(1.0);
    EXPECT_EQ(effectsPlayed("infl.mp3"), 0u);
    EXPECT_EQ(findByClass<ShopScene>(), nullptr);
    EXPECT_EQ(findByClass<SettingLayer>(), nullptr);

    Util::setOnlyButton(2);
    tap(shop);
    tap(status);
    advance(1.0);
    // Two taps but one sound: the locked shop button is silent as well.
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
    EXPECT_EQ(findByClass<ShopScene>(), nullptr);
    SettingLayer* setting = findByClass<SettingLayer>();
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->getParent(), screen);
    EXPECT_EQ(setting->getLocalZOrder(), 999);
}

// Checks the picture numbers, which fall as the level rises: 04 at levels 1 and 2, 03 at 5, 02 at
// 6 and 8, 01 at 10. Levels 0 and 11, outside the range, get the 03 pictures.
TEST_F(BarsTest, ButtonPicturesByLevelAndStatusBadge) {
    struct Case {
        int level;
        const char* shop;
        const char* status;
    } cases[] = {{1, "button_other2_04.png", "button_other1_04.png"}, {2, "button_other2_04.png", "button_other1_04.png"},
                 {5, "button_other2_03.png", "button_other1_03.png"}, {6, "button_other2_02.png", "button_other1_02.png"},
                 {8, "button_other2_02.png", "button_other1_02.png"}, {10, "button_other2_01.png", "button_other1_01.png"},
                 {0, "button_other2_03.png", "button_other1_03.png"}, {11, "button_other2_03.png", "button_other1_03.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Util::setLevel(c.level);
        HeaderMenuLayer* header = openHeader(3);
        auto* shop = dynamic_cast<MenuItemSprite*>(findTagged(header, HeaderMenuLayer::kTagShopButton));
        auto* status = dynamic_cast<MenuItemSprite*>(findTagged(header, HeaderMenuLayer::kTagStatusButton));
        ASSERT_TRUE(shop && status);
        EXPECT_EQ(dynamic_cast<Sprite*>(shop->getNormalImage())->getImageName(), c.shop);
        EXPECT_EQ(dynamic_cast<Sprite*>(status->getNormalImage())->getImageName(), c.status);
        EXPECT_EQ(shop->getSelectedImage()->getColor(), Color3B(100, 100, 100));
        // Neither reason for a badge exists yet, so this is the starting point for the cases
        // below.
        EXPECT_EQ(status->getNormalImage()->getChildByTag(HeaderMenuLayer::kTagBadge), nullptr);
    }

    // The extras screen not opened since the final boss: the badge on both images.
    Util::setLevel(3);
    Util::setAllClear();
    HeaderMenuLayer* header = openHeader(3);
    auto* status = dynamic_cast<MenuItemSprite*>(findTagged(header, HeaderMenuLayer::kTagStatusButton));
    Node* badge = status->getNormalImage()->getChildByTag(HeaderMenuLayer::kTagBadge);
    ASSERT_NE(badge, nullptr);
    EXPECT_NE(status->getSelectedImage()->getChildByTag(HeaderMenuLayer::kTagBadge), nullptr);
    // A quarter of the badge's 12 points in from the button's top right corner: 36 - 3 = 33 both
    // ways.
    EXPECT_EQ(badge->getPosition(), Vec2(36 - 12.0f / 4, 36 - 12.0f / 4));
    Util::setUserDefaultInt("clear_bonus", 1);
    // A new bar is opened after the setting changes; the test does not expect an open bar to drop
    // its badge.
    header = openHeader(3);
    status = dynamic_cast<MenuItemSprite*>(findTagged(header, HeaderMenuLayer::kTagStatusButton));
    EXPECT_EQ(status->getNormalImage()->getChildByTag(HeaderMenuLayer::kTagBadge), nullptr);

    // A story album to show (a level reached) and never opened: the badge, whatever the extras.
    exec("INSERT INTO level_count (level,count) VALUES(3,1)");
    struct BadgeCase {
        int tutorial25, clearBonus;
        bool badge;
    } badgeCases[] = {{0, 1, true}, {1, 1, false}, {1, 0, true}};
    for (const BadgeCase& c : badgeCases) {
        // Packs both flags into one number for the failure message: 1, 11 and 10 for the three
        // cases.
        SCOPED_TRACE(c.tutorial25 * 10 + c.clearBonus);
        Util::setUserDefaultInt("tutorial25", c.tutorial25);
        Util::setUserDefaultInt("clear_bonus", c.clearBonus);
        header = openHeader(3);
        status = dynamic_cast<MenuItemSprite*>(findTagged(header, HeaderMenuLayer::kTagStatusButton));
        EXPECT_EQ(status->getNormalImage()->getChildByTag(HeaderMenuLayer::kTagBadge) != nullptr, c.badge);
        // A menu item shows one of its two images at a time, so the badge has to be on both or it
        // would vanish while the button is pressed.
        EXPECT_EQ(status->getSelectedImage()->getChildByTag(HeaderMenuLayer::kTagBadge) != nullptr, c.badge);
    }
}

