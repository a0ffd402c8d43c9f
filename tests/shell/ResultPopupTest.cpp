// The result popup: the banner, the stacked lines, the sound, the pay-out credited up to the money
// limit (the credited amount is what the line shows), the fireworks once the panel has arrived,
// and the caption-bar choices (a short purse refuses the same stake on the note).
#include <algorithm>

#include "GamePartsTest.h"
#include "engine/node/ParticleSystem.h"
#include "shell/parts/ResultPopup.h"

using namespace engine;

namespace {

constexpr int kTagModal = 10;
constexpr int kTagPanel = 17;
constexpr int kTagNote = 18;
constexpr int kTagChoices = 19;
constexpr int kTagSame = 1;
constexpr int kTagNew = 2;
constexpr int kTagQuit = 3;

class ResultPopupTest : public GamePartsTest {
protected:
    ResultPopup::Spec spec(Node* table, bool won, int payout) {
        ResultPopup::Spec s;
        s.host = table;
        s.z = 24;
        s.tag = kTagModal;
        s.panelTag = kTagPanel;
        s.heightFactor = 1.6f;
        s.won = won;
        s.payout = payout;
        s.y = table->getContentSize().height / 2 - 20;
        s.fireworksHost = screen_;
        s.fireworksZ = 24;
        return s;
    }

    // The effects of a file on the screen, by position.
    std::vector<Vec2> effects(const std::string& plist) {
        std::vector<Vec2> at;
        for (ParticleSystem* p : findAllByClass<ParticleSystem>(screen_))
            if (p->getPlistFile() == plist) at.push_back(p->getPosition());
        return at;
    }
};

TEST_F(ResultPopupTest, AWinCreditsUpToTheLimitShowsTheCreditAndFiresTheFireworksOnArrival) {
    Node* table = openTable();
    Util::setMoney(1999990000);
    ResultPopup* popup = ResultPopup::open(spec(table, true, 15000));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(table->getChildByTag(kTagModal), popup);
    EXPECT_EQ(popup->credited(), 10000);
    EXPECT_EQ(Util::getMoney(), 2000000000);
    EXPECT_EQ(effectsPlayed("win.mp3"), 1u);
    EXPECT_EQ(effectsPlayed("lose.mp3"), 0u);

    // The banner centred on the panel's top edge; the lines stacked 5 points apart below it.
    Node* panel = popup->getChildByTag(kTagPanel);
    ASSERT_EQ(panel, popup->panel());
    const Size ps = popup->panelSize();
    EXPECT_EQ(ps, Size(300, 240));
    EXPECT_EQ(frameOf(popup->banner()), "gamble_result1.png");
    EXPECT_FLOAT_EQ(popup->banner()->getPositionY(), ps.height);
    Label* headline = popup->stackLine("Won " + Util::formatNumber(popup->credited()), 17, Color4B(255, 0, 0, 255), 5);
    EXPECT_EQ(headline->getString(), "Won 10,000");
    EXPECT_FLOAT_EQ(headline->getPositionY() + headline->getContentSize().height / 2, ps.height - 20 - 5);
    Label* stake = popup->stackLine("1,000", 16, Color4B::BLACK, 5);
    EXPECT_FLOAT_EQ(stake->getPositionY() + stake->getContentSize().height / 2,
                    headline->getPositionY() - headline->getContentSize().height / 2 - 5);
    Label* note = popup->addNote(8, kTagNote);
    EXPECT_EQ(note->getString(), "");
    EXPECT_FLOAT_EQ(note->getContentSize().width, headline->getContentSize().width);

    // Nothing until the panel has arrived (0.5 s); then the timeline of 0.4 s and 0.2 s.
    advance(0.45);
    EXPECT_TRUE(effects("fireworks1.plist").empty());
    advance(0.1);
    EXPECT_FLOAT_EQ(panel->getPositionY(), table->getContentSize().height / 2 - 20);
    std::vector<Vec2> rockets = effects("fireworks1.plist");
    ASSERT_EQ(rockets.size(), 1u);
    EXPECT_FLOAT_EQ(rockets[0].x, 100);  // rising from (100, 284) to (100, 484)
    EXPECT_GT(rockets[0].y, 284);
    EXPECT_LT(rockets[0].y, 484);
    EXPECT_TRUE(effects("fireworks2.plist").empty());
    advance(0.4);
    EXPECT_EQ(effects("fireworks2.plist"), (std::vector<Vec2>{{100, 484}}));
    EXPECT_EQ(effects("fireworks3.plist"), (std::vector<Vec2>{{100, 484}}));
    rockets = effects("fireworks1.plist");  // the first rocket has gone
    ASSERT_EQ(rockets.size(), 1u);
    EXPECT_FLOAT_EQ(rockets[0].x, 240);  // rising from (240, 284) to (240, 384)
    EXPECT_LT(rockets[0].y, 384);
    advance(0.2);
    step();
    std::vector<Vec2> bursts = effects("fireworks2.plist");
    std::sort(bursts.begin(), bursts.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
    EXPECT_EQ(bursts, (std::vector<Vec2>{{100, 484}, {240, 384}}));
    EXPECT_TRUE(effects("fireworks1.plist").empty());
    advance(1.0);
    EXPECT_TRUE(findAllByClass<ParticleSystem>(screen_).empty());
}

TEST_F(ResultPopupTest, TheChoicesActOnceAndAShortPurseRefusesTheSameStake) {
    Node* table = openTable();
    Util::setMoney(5000);
    std::vector<std::string> chosen;
    auto open = [&](int stake) {
        ResultPopup* popup = ResultPopup::open(spec(table, false, 0));
        popup->stackLine("Lost", 17, Color4B(0, 0, 255, 255), 5);
        popup->addNote(8, kTagNote);
        popup->addChoices({{"Same stake", [&] { chosen.push_back("same"); }, stake, "Not enough money", false, kTagSame},
                           {"New stake", [&] { chosen.push_back("new"); }, 0, "", false, kTagNew},
                           {"Quit", [&] { chosen.push_back("quit"); }, 0, "", true, kTagQuit}},
                          70, 10, kTagChoices);
        advance(0.5);
        return popup;
    };

    // A stake above the money: no same-stake choice at all.
    ResultPopup* popup = open(6000);
    Node* menu = popup->panel()->getChildByTag(kTagChoices);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildByTag(kTagSame), nullptr);
    EXPECT_FLOAT_EQ(menu->getPositionY(), 70);
    EXPECT_EQ(Util::getMoney(), 5000);
    EXPECT_EQ(effectsPlayed("lose.mp3"), 1u);
    EXPECT_EQ(frameOf(popup->banner()), "gamble_result2.png");
    EXPECT_TRUE(effects("fireworks1.plist").empty());
    auto* bar = dynamic_cast<MenuItemSprite*>(menu->getChildByTag(kTagNew));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(frameOf(bar->getNormalImage()), "kounyuubar.png");
    tap(bar);
    tap(menu->getChildByTag(kTagQuit));
    EXPECT_FALSE(bar->isEnabled());
    advance(0.55);
    EXPECT_EQ(chosen, (std::vector<std::string>{"new"}));
    EXPECT_EQ(table->getChildByTag(kTagModal), nullptr);

    // Offered, then the money falls short: the note says so and the popup stays.
    popup = open(5000);
    menu = popup->panel()->getChildByTag(kTagChoices);
    ASSERT_NE(menu->getChildByTag(kTagSame), nullptr);
    Util::setMoney(4000);
    tap(menu->getChildByTag(kTagSame));
    advance(0.6);
    EXPECT_EQ(popup->note()->getString(), "Not enough money");
    EXPECT_EQ(table->getChildByTag(kTagModal), popup);
    EXPECT_FALSE(popup->isClosing());

    // Quit keeps the cover up for the scene change that follows.
    tap(menu->getChildByTag(kTagQuit));
    advance(0.55);
    EXPECT_EQ(chosen, (std::vector<std::string>{"new", "quit"}));
    EXPECT_EQ(table->getChildByTag(kTagModal), popup);
    EXPECT_FALSE(popup->panel()->isVisible());
    EXPECT_EQ(effectsPlayed("infl.mp3"), 3u);  // not the tap on a closing popup
}

// A boss bout: the banner alone, no money, no sound, no fireworks; a missing banner is a stand-in.
TEST_F(ResultPopupTest, AQuietResultChangesNothingAndAMissingBannerIsAStandIn) {
    Node* table = openTable();
    Util::setMoney(1000);
    ResultPopup::Spec quiet = spec(table, true, 5000);
    quiet.settles = false;
    quiet.slides = false;
    quiet.bannerBelowTop = 10;
    quiet.bannerHangs = true;
    ResultPopup* popup = ResultPopup::open(quiet);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->credited(), 0);
    EXPECT_EQ(Util::getMoney(), 1000);
    EXPECT_EQ(effectsPlayed("win.mp3"), 0u);
    EXPECT_FLOAT_EQ(popup->panel()->getPositionY(), quiet.y);
    // Its top edge 10 points below the panel's top: the banner is 40 points high.
    EXPECT_FLOAT_EQ(popup->banner()->getPositionY(), popup->panelSize().height - 10 - 20);
    advance(1.0);
    EXPECT_TRUE(findAllByClass<ParticleSystem>(screen_).empty());
    popup->removeFromParent();

    SpriteFrameCache::getInstance()->removeSpriteFrameByName("gamble_result2.png");
    popup = ResultPopup::open(spec(table, false, 0));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(hasLog("picture missing => gamble_result2.png"));
    EXPECT_EQ(popup->banner()->getContentSize(), Size::ZERO);
    EXPECT_EQ(ResultPopup::open({}), nullptr);

    // Without the opening rocket the bursts come at once, timed by the clock given.
    ResultPopup::playFireworks(screen_, 26, popup->panel(), false);
    step();
    EXPECT_EQ(effects("fireworks2.plist"), (std::vector<Vec2>{{100, 484}}));
    EXPECT_EQ(effects("fireworks1.plist").size(), 1u);
    EXPECT_EQ(findAllByClass<ParticleSystem>(screen_)[0]->getLocalZOrder(), 26);
}

}  // namespace
