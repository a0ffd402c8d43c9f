// The header's daily checks: each reward alone (credited in the step that clears its marker), the
// order when several are due and where each check stops the rest, the hostess messages from
// yesterday's club results, and the messenger ad with and without its picture.
#include <set>

#include "BarsTest.h"
#include "casino/CasinoScene.h"
#include "engine/ads/NativeMovieAd.h"
#include "data/LimeAdData.h"
#include "engine/base/Value.h"
#include "engine/node/Sprite.h"
#include "home/ScratchCardLayer.h"

using namespace engine;

namespace {

// Lies in the writable directory; the header reads it when the isReward key is set and deletes it
// once credited.
const std::string kRewardFile = "rewardInfo.svd";

// Writes the amount as text, so a test can also pass a value with words after the number. A failed
// assertion here ends only this helper, not the calling test.
void writeReward(const std::string& dir, const std::string& value) {
    ValueMap info;
    info["appId"] = Value("77");
    info["limit"] = Value("0");
    info["value"] = Value(value);
    info["reward"] = Value("1");
    ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(info, dir + kRewardFile));
}

}  // namespace

// The checks run while a header is being created, so each test first sets up what is due and then
// makes a header. buildHeaderOnly shows what creation alone did, before any frame; openHeader puts
// the header on a running scene, for tests that slide, tap or close popups. A second header stands
// for the player's next screen and shows what was left due.
class DailyChecksTest : public BarsTest {
protected:
    // The header alone, built without any step: what its set-up did before the first frame.
    HeaderMenuLayer* buildHeaderOnly(int sceneId) {
        Util::setCurrentScene(sceneId);
        HeaderMenuLayer* header = HeaderMenuLayer::create();
        // No parent holds this header, so the test keeps its own reference until TearDown.
        header->retain();
        built_.push_back(header);
        return header;
    }
    void TearDown() override {
        // Never on stage: stop the popups' actions, which hold their panels.
        for (auto* h : built_) {
            h->cleanup();
            h->release();
        }
        built_.clear();
        // Comes last, because the headers must be gone before the base class shuts the engine
        // down.
        BarsTest::TearDown();
    }

    // A messenger ad in the store.
    void storeAd(const std::string& imageFile) {
        // The header takes the ad out of the store when it shows it, so a row still there
        // afterwards means it was not shown.
        exec("INSERT INTO lime_ad (no,message,url,image_file,check_scheme) VALUES(4,'週末セール','https://ads.example/x?id=4','" +
             imageFile + "','')");
    }
    // The popup reads its picture from this one fixed file name, whatever name the ad's row
    // carries.
    void writeAdPicture() {
        std::vector<unsigned char> png = FileUtils::getInstance()->getDataFromFile(fixturePath("HD/lime_popup.png"));
        ASSERT_FALSE(png.empty());
        ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(png, writablePath() + "lime_ad_image_file.png"));
    }
    // SetUp marks today's hostess check as done; moving the mark back to yesterday makes it due
    // again.
    void openLimeDay() { setKey("last_lime_check_day", kYesterday); }
    // On the room: hostess 2's message (her last present long ago) and a stored ad are due.
    void hostessAndAdDue() {
        // All that both messages need: an open day, a last hostess whose present was not today,
        // the finished tutorial28 and a stored ad. A missing popup then proves that an earlier
        // check stopped the rest.
        openLimeDay();
        Util::setLastMistugiGirlNo(2);
        Util::setLastMistugiDate(20260101);
        Util::setUserDefaultInt("tutorial28", 1);
        storeAd("");
    }

    std::string hostessMessage(HeaderMenuLayer* header) { return popupMessage(header, HeaderMenuLayer::kTagLimePopup); }

    // Taps OK on the popup of the cover tag, once its panel has arrived.
    void tapOk(HeaderMenuLayer* header, int coverTag) {
        // The cover is a direct child of the header, while the OK button sits deeper and needs the
        // tree search.
        Node* cover = header->getChildByTag(coverTag);
        ASSERT_NE(cover, nullptr);
        tap(findTagged(cover, HeaderMenuLayer::kTagOkButton));
    }

    std::vector<HeaderMenuLayer*> built_;
};

TEST_F(DailyChecksTest, AppNetworkRewardIsCreditedWithItsMarker) {
    writeReward(writablePath(), "3");
    setKey("isReward", true);
    HeaderMenuLayer* header = buildHeaderOnly(3);
    // All in the header's set-up, before the popup has moved at all.
    EXPECT_EQ(Util::getGoldWing(), 5);
    // The fallback is true, so this passes only if the key was really written as false and not
    // just removed.
    EXPECT_FALSE(keys()->getBoolForKey("isReward", true));
    // The file goes in the same set-up that credits the wings, so a later header cannot pay it
    // again.
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(writablePath() + kRewardFile));
    EXPECT_TRUE(hasLog("getrewordvalue = 3"));
    // The popup has two labels: the message text here, and the amount under the next tag.
    ASSERT_EQ(goldWingMessages(header), std::vector<std::string>{text(7)});
    EXPECT_EQ(popupMessage(header, HeaderMenuLayer::kTagGoldWingPopup, HeaderMenuLayer::kTagMessage + 1),
              "金の羽 3枚");
}

TEST_F(DailyChecksTest, AppNetworkRewardPopupSlidesInAndClosesWithoutPayingTwice) {
    // Only the leading number counts, so this pays 12 and takes the wings from 2 to 14.
    writeReward(writablePath(), "12 wings");
    setKey("isReward", true);
    HeaderMenuLayer* header = openHeader(3);
    EXPECT_EQ(Util::getGoldWing(), 14);
    Node* cover = header->getChildByTag(HeaderMenuLayer::kTagGoldWingPopup);
    Node* panel = cover->getChildByTag(HeaderMenuLayer::kTagPanel);
    // 1.5 by 1.2 times the 200 x 150 panel.
    EXPECT_EQ(panel->getContentSize(), Size(300, 180));
    advance(0.55);
    // The slide ends at the middle of the 320 x 568 window.
    EXPECT_EQ(panel->getPosition(), Vec2(160, 284));
    tapOk(header, HeaderMenuLayer::kTagGoldWingPopup);
    tapOk(header, HeaderMenuLayer::kTagGoldWingPopup);  // a second tap while it leaves
    // One sound for two taps shows that the second was ignored while the popup was leaving.
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
    advance(0.55);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagGoldWingPopup), nullptr);
    // Closing pays nothing, because the wings were credited when the header was created.
    EXPECT_EQ(Util::getGoldWing(), 14);
    advance(0.5);
    // The counter on the header has caught up with the stored amount by now.
    EXPECT_EQ(header->getChildByTag<Label*>(HeaderMenuLayer::kTagGoldWing)->getString(), "14");
    // The next header has nothing left to pay.
    openHeader(3);
    EXPECT_EQ(Util::getGoldWing(), 14);
}

TEST_F(DailyChecksTest, AppNetworkRewardWithoutFileOpensWithNothing) {
    setKey("isReward", true);
    HeaderMenuLayer* header = buildHeaderOnly(3);
    EXPECT_EQ(Util::getGoldWing(), 2);
    EXPECT_TRUE(hasLog("getrewordvalue = 0"));
    // The popup opens on the key alone; without a file the amount is 0 and the wings stay at 2.
    EXPECT_EQ(goldWingMessages(header).size(), 1u);
}

TEST_F(DailyChecksTest, PreRegistrationResults) {
    // A positive value is the number of wings to credit, and the key then returns to 0. The values
    // -1 and -2 pay nothing, show their own text, and clear both the key and the stored code. For
    // -3 and 0 the header does nothing and leaves the key as it is.
    struct Case {
        int value;
        int wings;      // credited
        int textId;     // 0: no popup
        bool clearsCode;
        int after;      // the key afterwards
    } cases[] = {{3, 3, 14, false, 0}, {-1, 0, 15, true, 0}, {-2, 0, 16, true, 0}, {-3, 0, 0, false, -3}, {0, 0, 0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Set back each time, since a paying case would otherwise carry its wings into the next
        // one.
        Util::setGoldWing(2);
        setKey("isYoyakuReward", c.value);
        keys()->setStringForKey("isYoyakuUID", "CODE-1");
        keys()->flush();
        HeaderMenuLayer* header = buildHeaderOnly(4);
        EXPECT_EQ(Util::getGoldWing(), 2 + c.wings);
        EXPECT_EQ(intKey("isYoyakuReward"), c.after);
        EXPECT_EQ(keys()->getStringForKey("isYoyakuUID", ""), c.clearsCode ? "" : "CODE-1");
        if (c.textId) {
            EXPECT_EQ(goldWingMessages(header), std::vector<std::string>{text(c.textId)});
        } else {
            EXPECT_TRUE(goldWingMessages(header).empty());
        }
    }
}

TEST_F(DailyChecksTest, StreakBonusPaysOncePerFiveAndStopsTheChecks) {
    // A hostess message and a messenger ad are due on the room; the bonus must keep them back.
    hostessAndAdDue();
    // The streak divided by 5, rounded down, is compared with the count already paid. If it is
    // higher, it is both the wings credited and the new paid count: streak 10 with 1 paid gives 2
    // wings, not 1. Streak 7 with 1 paid gives 7 / 5 = 1, which is nothing new, and streak 4 gives
    // 0.
    struct Case {
        int streak, paidBefore, wings, paidAfter;
    } cases[] = {{7, 1, 0, 1}, {4, 0, 0, 0}, {0, 0, 0, 0}, {10, 1, 2, 2}, {5, 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.streak);
        Util::setGoldWing(2);
        Util::setRenzokuZolvat(c.streak);
        Util::setRenzokuZolvatBonusCount(c.paidBefore);
        HeaderMenuLayer* header = buildHeaderOnly(3);
        EXPECT_EQ(Util::getGoldWing(), 2 + c.wings);
        EXPECT_EQ(Util::getRenzokuZolvatBonusCount(), c.paidAfter);
        if (c.wings) {
            // The text names the length of the streak, not the number of wings.
            EXPECT_EQ(goldWingMessages(header), std::vector<std::string>{Util::formatText(text(8), {c.streak})});
        }
    }

    // Streak 5, nothing paid yet, on the room: the bonus and nothing after it.
    Util::setRenzokuZolvatBonusCount(0);
    // The loop ended on streak 5, so with the paid count back at 0 one bonus is due again.
    HeaderMenuLayer* header = openHeader(1);
    EXPECT_EQ(goldWingMessages(header).size(), 1u);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagLimePopup), nullptr);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagLimeAdPopup), nullptr);
    // The next header goes on to the hostess (the ad waits behind her message).
    header = openHeader(1);
    // The header before stored 1 as paid, so the same streak no longer pays and the checks can run
    // on.
    EXPECT_TRUE(goldWingMessages(header).empty());
    EXPECT_NE(header->getChildByTag(HeaderMenuLayer::kTagLimePopup), nullptr);
}

TEST_F(DailyChecksTest, SeveralRewardsOpenInOrder) {
    writeReward(writablePath(), "4");
    setKey("isReward", true);
    setKey("isYoyakuReward", 2);
    // 15 / 5 = 3 is above the 2 already paid, so the bonus is 3 wings.
    Util::setRenzokuZolvat(15);
    Util::setRenzokuZolvatBonusCount(2);
    HeaderMenuLayer* header = buildHeaderOnly(1);
    // The order is fixed: app network, pre-registration, streak. The first two let the checks go
    // on; the streak bonus ends them.
    EXPECT_EQ(goldWingMessages(header),
              (std::vector<std::string>{text(7), text(14), Util::formatText(text(8), {15})}));
    EXPECT_EQ(Util::getGoldWing(), 2 + 4 + 2 + 3);
}

TEST_F(DailyChecksTest, FirstScratchCardWaitsForItsTutorialAndStopsTheChecks) {
    // Day 0 means no card was ever scratched. That first card needs tutorial20, which is not set
    // here, yet the wait for it still stops the later checks.
    setKey("last_scratch_day", 0);
    hostessAndAdDue();
    HeaderMenuLayer* header = openHeader(1);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagScratchCard), nullptr);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagLimePopup), nullptr);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagLimeAdPopup), nullptr);
    // The ad must still be stored for a later header. The getter hands over a reference, which is
    // released below.
    LimeAdData* ad = Util::getLimeAd();
    EXPECT_NE(ad, nullptr);
    if (ad) ad->release();
}

TEST_F(DailyChecksTest, FailedClockCheckKeepsTheHostessBackButNotTheAd) {
    // With the clock in doubt, the checks that compare days are skipped: the card due since
    // yesterday and the hostess message. The ad does not depend on the date, so it still opens.
    Util::setTimeError(true);
    setKey("last_scratch_day", 20260109);
    Util::setUserDefaultInt("tutorial20", 1);
    hostessAndAdDue();
    HeaderMenuLayer* header = openHeader(1);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagScratchCard), nullptr);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagLimePopup), nullptr);
    EXPECT_EQ(popupMessage(header, HeaderMenuLayer::kTagLimeAdPopup), "週末セール");
}

TEST_F(DailyChecksTest, YesterdaysNumberOneWritesAndAddsAGoldWing) {
    openLimeDay();
    // Presents yesterday to hostesses 1 and 3; 3 was yesterday's No.1 of shop level 2.
    Util::setKyabaYesterdayNo1(1, 2, 5000, kYesterday, 1);
    // The shop level comes first and the hostess second; the present records below put the day
    // first, then level and hostess. Only level 2 with hostess 3 is in both lists, because level
    // 1's No.1 was hostess 2 while the present there went to hostess 1.
    Util::setKyabaYesterdayNo1(2, 3, 9000, kYesterday, 1);
    Util::setKyabaYesterdayMitsugiInfo(kYesterday, 1, 1);
    Util::setKyabaYesterdayMitsugiInfo(kYesterday, 2, 3);
    HeaderMenuLayer* header = openHeader(1);
    EXPECT_EQ(hostessMessage(header), "ねえ");  // getLime of hostess 3
    EXPECT_EQ(popupMessage(header, HeaderMenuLayer::kTagLimePopup, HeaderMenuLayer::kTagMessage + 1), "もみじ");
    // Yesterday's results are fresh: nothing is asked of the server.
    EXPECT_EQ(server.requestCount(), 0u);

    Node* panel = header->getChildByTag(HeaderMenuLayer::kTagLimePopup)->getChildByTag(HeaderMenuLayer::kTagPanel);
    advance(1.4);
    // The panel is still above the window's top edge after 1.4 s; it waits before sliding in and
    // has arrived by 2.1 s.
    EXPECT_GT(panel->getPositionY(), 568);
    advance(0.7);
    EXPECT_EQ(panel->getPosition(), Vec2(160, 284));

    tapOk(header, HeaderMenuLayer::kTagLimePopup);
    // The tap itself marks the day as read and credits the wing, before the popup has left.
    EXPECT_EQ(intKey("last_lime_check_day"), kToday);
    EXPECT_EQ(Util::getGoldWing(), 3);
    advance(0.55);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagLimePopup), nullptr);
    // The gold-wing popup follows only once the message has closed. It reports the wing already
    // credited, so the count stays at 3.
    EXPECT_EQ(goldWingMessages(header), std::vector<std::string>{text(9)});
    EXPECT_EQ(popupMessage(header, HeaderMenuLayer::kTagGoldWingPopup, HeaderMenuLayer::kTagMessage + 1), "金の羽 1枚");
    EXPECT_EQ(Util::getGoldWing(), 3);

    // Read for today: the next header on the room shows no message.
    header = openHeader(1);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagLimePopup), nullptr);
}

TEST_F(DailyChecksTest, HighestShopLevelNumberOneWins) {
    openLimeDay();
    // The player gave presents to the No.1 of two shop levels, 1 and 3; the hostess of the higher
    // level writes.
    Util::setKyabaYesterdayNo1(1, 2, 5000, kYesterday, 1);
    Util::setKyabaYesterdayNo1(3, 1, 9000, kYesterday, 1);
    Util::setKyabaYesterdayMitsugiInfo(kYesterday, 1, 2);
    Util::setKyabaYesterdayMitsugiInfo(kYesterday, 3, 1);
    HeaderMenuLayer* header = openHeader(1);
    EXPECT_EQ(hostessMessage(header), "ひま?");  // getLime of hostess 1, No.1 of level 3
}

TEST_F(DailyChecksTest, PresentsWithoutNumberOneGetThanksAndNoGoldWing) {
    openLimeDay();
    // The only No.1 is hostess 2, who got no present; the presents went to hostesses 1 and 3.
    Util::setKyabaYesterdayNo1(1, 2, 5000, kYesterday, 1);
    Util::setKyabaYesterdayMitsugiInfo(kYesterday, 1, 1);
    Util::setKyabaYesterdayMitsugiInfo(kYesterday, 2, 3);
    HeaderMenuLayer* header = openHeader(1);
    const std::set<std::string> thanks = {"ありがと", "どうも"};  // hostesses 1 and 3
    EXPECT_EQ(thanks.count(hostessMessage(header)), 1u) << hostessMessage(header);
    advance(2.1);
    tapOk(header, HeaderMenuLayer::kTagLimePopup);
    advance(0.55);
    // Thanks bring no reward: nothing opens after the message closes and the wings stay at 2.
    EXPECT_TRUE(goldWingMessages(header).empty());
    EXPECT_EQ(Util::getGoldWing(), 2);
}

TEST_F(DailyChecksTest, LastPresentFallbackByItsDate) {
    openLimeDay();
    // This keeps yesterday's results fresh, but no present is recorded with them, so the choice
    // falls to the hostess of the last present.
    Util::setKyabaYesterdayNo1(1, 2, 5000, kYesterday, 1);
    Util::setLastMistugiGirlNo(2);
    // A present given today needs no reminder, so she stays silent; the same present dated
    // yesterday brings her message.
    Util::setLastMistugiDate(kToday);
    HeaderMenuLayer* header = openHeader(1);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagLimePopup), nullptr);

    Util::setLastMistugiDate(kYesterday);
    // This message is never confirmed, so the day stays open for the headers that follow.
    header = openHeader(1);
    EXPECT_EQ(hostessMessage(header), "お店\n来て");  // getLimeEigyo of hostess 2

    // Never on another screen, and not when the hostess has no record.
    header = openHeader(3);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagLimePopup), nullptr);
    // data.db holds only hostesses 1 to 3, so 9 has no record: the header logs it and shows
    // nothing.
    Util::setLastMistugiGirlNo(9);
    header = openHeader(1);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagLimePopup), nullptr);
    EXPECT_TRUE(hasLog("kyaba data missing => 9"));
}

TEST_F(DailyChecksTest, StaleClubResultsAreRefreshedAndTheLastPresentWrites) {
    openLimeDay();
    server.post("/api/kyaba_getYesterdayNo1.php", HttpTestServer::text("-1"));
    server.post("/api/kyaba_getYesterdayInfo.php", HttpTestServer::text("-1"));
    // Results of two days ago name hostess 3 as a No.1 who was given a present.
    Util::setKyabaYesterdayNo1(2, 3, 9000, 20260108, 1);
    // Used as they are, these old results would make hostess 3 write as a No.1. The message from
    // hostess 1 shows that they were passed over.
    Util::setKyabaYesterdayMitsugiInfo(20260108, 2, 3);
    Util::setLastMistugiGirlNo(1);
    Util::setLastMistugiDate(20260105);
    HeaderMenuLayer* header = openHeader(1);
    EXPECT_EQ(hostessMessage(header), "待ってる");  // getLimeEigyo of hostess 1
    // The refresh runs in the background: the message is already up before the two requests are
    // waited for.
    EXPECT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.requestsTo("/api/kyaba_getYesterdayNo1.php").size(), 1u);
    EXPECT_EQ(server.requestsTo("/api/kyaba_getYesterdayInfo.php").size(), 1u);
    // The present of two days ago is gone from the store, so it cannot be taken for yesterday's.
    EXPECT_TRUE(Util::getKyabaYesterdayMitsugiInfo().empty());
}

TEST_F(DailyChecksTest, UnreadHostessMessageComesBack) {
    openLimeDay();
    Util::setLastMistugiGirlNo(2);
    Util::setLastMistugiDate(20260101);
    // Only OK marks the day as read, so replacing the screen without tapping leaves the message
    // due for the next header.
    HeaderMenuLayer* header = openHeader(1);
    EXPECT_NE(header->getChildByTag(HeaderMenuLayer::kTagLimePopup), nullptr);
    header = openHeader(1);
    EXPECT_NE(header->getChildByTag(HeaderMenuLayer::kTagLimePopup), nullptr);
}

TEST_F(DailyChecksTest, MessengerAdWithItsPictureOpensTheLink) {
    Util::setUserDefaultInt("tutorial28", 1);
    Util::setLastMistugiGirlNo(2);
    Util::setLastMistugiDate(kToday);  // no hostess message today
    // The row says ad4.png, but the picture is found under the fixed name that writeAdPicture
    // uses.
    storeAd("ad4.png");
    writeAdPicture();
    HeaderMenuLayer* header = openHeader(1);
    ASSERT_NE(header->getChildByTag(HeaderMenuLayer::kTagLimeAdPopup), nullptr);
    EXPECT_EQ(popupMessage(header, HeaderMenuLayer::kTagLimeAdPopup), "週末セール");
    EXPECT_EQ(popupMessage(header, HeaderMenuLayer::kTagLimeAdPopup, HeaderMenuLayer::kTagMessage + 1), "はな/子");
    // This third label belongs to the picture; a popup with text only does not have it.
    EXPECT_EQ(popupMessage(header, HeaderMenuLayer::kTagLimeAdPopup, HeaderMenuLayer::kTagMessage + 2), text(17));
    // Shown once: the store is empty now.
    EXPECT_EQ(Util::getLimeAd(), nullptr);

    Node* cover = header->getChildByTag(HeaderMenuLayer::kTagLimeAdPopup);
    auto* picture = dynamic_cast<MenuItemSprite*>(findTagged(cover, HeaderMenuLayer::kTagAdPicture));
    ASSERT_NE(picture, nullptr);
    // Checks the size the picture is shown at, 280 x 200 points.
    EXPECT_EQ(dynamic_cast<Sprite*>(picture->getNormalImage())->getContentSize(), Size(280, 200));
    advance(1.3);
    tap(picture);
    EXPECT_TRUE(hasCommand("show_site", "https://ads.example/x?id=4"));
    advance(0.6);
    // A tap on the picture opens the link but leaves the popup up; it takes OK to close it.
    EXPECT_NE(header->getChildByTag(HeaderMenuLayer::kTagLimeAdPopup), nullptr);
    tapOk(header, HeaderMenuLayer::kTagLimeAdPopup);
    advance(0.55);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagLimeAdPopup), nullptr);

    // The ad left the store when its popup opened, so the next header has none to show.
    header = openHeader(1);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagLimeAdPopup), nullptr);
}

TEST_F(DailyChecksTest, MessengerAdWithoutItsPictureShowsTextOnly) {
    Util::setUserDefaultInt("tutorial28", 1);
    Util::setLastMistugiGirlNo(2);
    Util::setLastMistugiDate(kToday);
    // A named picture whose file was never written and a row without a name must both fall back to
    // text.
    for (const char* named : {"ad4.png", ""}) {
        SCOPED_TRACE(named);
        // Stored anew in each pass, since showing the ad takes it out of the store.
        storeAd(named);
        HeaderMenuLayer* header = openHeader(1);
        Node* cover = header->getChildByTag(HeaderMenuLayer::kTagLimeAdPopup);
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(popupMessage(header, HeaderMenuLayer::kTagLimeAdPopup), "週末セール");
        EXPECT_EQ(findTagged(cover, HeaderMenuLayer::kTagAdPicture), nullptr);
        EXPECT_EQ(popupMessage(header, HeaderMenuLayer::kTagLimeAdPopup, HeaderMenuLayer::kTagMessage + 2), "<none>");
    }
}

TEST_F(DailyChecksTest, MessengerAdNeedsTheTutorialTheRoomAndAHostess) {
    Util::setLastMistugiDate(kToday);
    // The first row meets all three conditions; each later row breaks one: the tutorial, the room
    // (scene 1), or a last hostess (0 is none).
    struct Case {
        int tutorial28, sceneId, girl;
        bool shown;
    } cases[] = {{1, 1, 2, true}, {0, 1, 2, false}, {1, 4, 2, false}, {1, 1, 0, false}};
    for (const Case& c : cases) {
        // The label packs the three values as digits: tutorial 1, scene 4 and hostess 2 read as
        // 142.
        SCOPED_TRACE(c.tutorial28 * 100 + c.sceneId * 10 + c.girl);
        // An ad that was not shown stays in the table, so each case starts by emptying it.
        exec("DELETE FROM lime_ad");
        storeAd("");
        Util::setUserDefaultInt("tutorial28", c.tutorial28);
        Util::setLastMistugiGirlNo(c.girl);
        HeaderMenuLayer* header = openHeader(c.sceneId);
        EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagLimeAdPopup) != nullptr, c.shown);
        LimeAdData* left = Util::getLimeAd();
        // The ad must be gone exactly when it was shown; otherwise it is kept for a later header.
        EXPECT_EQ(left == nullptr, c.shown);
        if (left) left->release();
    }
}

TEST_F(DailyChecksTest, ScratchCardWhenDueSlidesInAndStopsTheChecks) {
    openLimeDay();
    Util::setLastMistugiGirlNo(2);
    Util::setLastMistugiDate(20260101);
    // tutorial20 matters only for the very first card: with yesterday as the last day the card
    // comes without it, while day 0 needs it. Any earlier day counts as due, however long ago.
    struct Case {
        int lastScratch, tutorial20;
    } cases[] = {{kYesterday, 0}, {0, 1}, {20251201, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastScratch);
        setKey("last_scratch_day", c.lastScratch);
        Util::setUserDefaultInt("tutorial20", c.tutorial20);
        HeaderMenuLayer* header = openHeader(1);
        auto* card = dynamic_cast<ScratchCardLayer*>(header->getChildByTag(HeaderMenuLayer::kTagScratchCard));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getLocalZOrder(), 8);
        // A hostess message is due as well, but the card ends the checks before it.
        EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagLimePopup), nullptr);
        const float cardH = card->getContentSize().height;
        // The card's position is relative to the header, so it is converted before comparing with
        // the window. It starts one card height above the top edge at 568.
        EXPECT_EQ(header->convertToWorldSpace(card->getPosition()), Vec2(160, 568 + cardH));
        advance(0.45);
        // The card has not moved after 0.45 s; it rests at the middle by 1.05 s.
        EXPECT_EQ(header->convertToWorldSpace(card->getPosition()), Vec2(160, 568 + cardH));
        advance(0.6);
        EXPECT_EQ(header->convertToWorldSpace(card->getPosition()), Vec2(160, 284));
    }

    // Scratched today: the room's checks go on to the hostess.
    setKey("last_scratch_day", kToday);
    HeaderMenuLayer* header = openHeader(1);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagScratchCard), nullptr);
    EXPECT_NE(header->getChildByTag(HeaderMenuLayer::kTagLimePopup), nullptr);
}

TEST_F(DailyChecksTest, StreakBonusHoldsTheScratchCardToTheNextHeader) {
    setKey("last_scratch_day", kYesterday);
    // No bonus has been paid yet, so 5 / 5 = 1 wing is due. The streak check comes before the
    // scratch card and ends the round.
    Util::setRenzokuZolvat(5);
    HeaderMenuLayer* header = openHeader(3);
    EXPECT_EQ(goldWingMessages(header).size(), 1u);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagScratchCard), nullptr);
    header = openHeader(3);
    EXPECT_TRUE(goldWingMessages(header).empty());
    // The bonus is now recorded as paid, so this header reaches the card, which was left due.
    EXPECT_NE(header->getChildByTag(HeaderMenuLayer::kTagScratchCard), nullptr);
}

TEST_F(DailyChecksTest, GoldWingPopupOverTheCasinoHidesItsAdUntilClosed) {
    Util::setCurrentScene(4);
    for (const char* t : {"tutorial2", "tutorial10", "tutorial28"}) Util::setUserDefaultInt(t, 1);
    Util::setNativeAd(true);
    engine::Scene* casino = CasinoScene::createScene();
    runScene(casino);
    advance(1.5);  // the menu's own ad is up
    // Drops the calls made by the menu itself, so the counts below belong to the new header's
    // popup.
    AdKit::NativeMovieAd::clearCalls();
    // A header made over the running menu, with the popup due.
    setKey("isYoyakuReward", 1);
    // openHeader would replace the casino with a plain scene that has no ad, so the header is
    // added to the running menu by hand.
    screen = dynamic_cast<engine::Layer*>(casino->getChildren().front());
    HeaderMenuLayer* header = HeaderMenuLayer::create();
    header->setMenu();
    screen->addChild(header, 12, 23);
    step();
    auto calls = [](const char* op) { return AdKit::NativeMovieAd::callsOf(op).size(); };
    // Opening the popup both pauses the ad and hides it.
    EXPECT_EQ(calls("pauseVideo"), 1u);
    EXPECT_EQ(calls("hideVideo"), 1u);
    tapOk(header, HeaderMenuLayer::kTagGoldWingPopup);
    // The tap alone does not bring the ad back; it returns only when the popup has finished
    // leaving.
    EXPECT_EQ(calls("showVideo"), 0u);
    advance(0.55);
    EXPECT_EQ(calls("showVideo"), 1u);
    EXPECT_EQ(calls("playVideo"), 1u);
}
