// The title screen: apology gifts, the data repair and the routing of the start tap.
#include <string>
#include <vector>

#include "BootTest.h"
#include "data/BossBattleInfo.h"
#include "engine/node/SpriteFrame.h"
#include "home/RoomScene.h"
#include "shell/ModalLayer.h"
#include "story/EpisodeEventScene.h"
#include "story/StoryScene.h"

using namespace engine;

// Each test sets up a player and a canned server reply, runs the title scene and then reads the
// outcome from the node tree, the logs, the saved values and the requests the server received. The
// helpers follow the order a player goes through: openReady until taps count, tapScreen for the
// start tap, afterFade until the next screen can be looked for. A tap before the title is ready is
// dropped, so skipping a step changes what is tested. The routing suite at the end reuses the same
// helpers with a table of saved states.
class TitleTest : public BootTest {
protected:
    void SetUp() override {
        BootTest::SetUp();
        // What the loading screen leaves loaded.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("pre_parts.plist");
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("parts1.plist");
        // Several tests count played effects to prove that a tap was accepted, so effects have to
        // be switched on.
        Util::setSE(true);
    }
    // A missing or differently typed node gives a marker text, so a comparison fails with a
    // readable message instead of a null dereference.
    std::string prompt() const {
        auto* label = dynamic_cast<Label*>(findByTagPath({TitleScene::kTagPrompt}, title()));
        return label ? label->getString() : "<no prompt>";
    }
    // Null as long as the title has no repair menu, which the tests use to tell that the button is
    // not there yet.
    Node* repairButton() const { return findByTagPath({TitleScene::kTagTitle, TitleScene::kTagRepairMenu}, title()); }
    // Opens the title, waits for the gift check and the next 0.5 s tick.
    void openReady() {
        // A failed ASSERT in here ends only this helper, not the test that called it; the test
        // then runs on.
        runScene(TitleScene::createScene());
        ASSERT_TRUE(awaitReplies());
        advance(0.5);
        ASSERT_TRUE(title()->isReady());
    }
    void tapScreen() { tap(Vec2(20, 20)); }
    // After the start tap: the 0.75 s fade, then the screen that follows.
    void afterFade() {
        step();
        // 0.8 s is 0.05 s more than the fade needs.
        advance(0.8);
        step();
    }
};

TEST_F(TitleTest, UnregisteredPlayerIsReadyAtOnce) {
    Util::initApp();
    runScene(TitleScene::createScene());
    // Without a registered player there is no reply to wait for, so the title is ready before any
    // time has passed. The second prompt and the repair button still come only with the 0.5 s
    // tick.
    EXPECT_TRUE(title()->isReady());
    EXPECT_EQ(prompt(), titleText(1));
    EXPECT_EQ(repairButton(), nullptr);
    advance(0.5);
    EXPECT_EQ(prompt(), titleText(2));
    EXPECT_NE(repairButton(), nullptr);
    ASSERT_TRUE(awaitReplies());
    EXPECT_TRUE(server.requestsTo("/api/getowabi.php").empty());
    // The log line appears although no request went out: the check was entered and ended before
    // the network.
    EXPECT_TRUE(hasLog("check owabi"));
    EXPECT_NE(findLabel("ver.1.2.3"), nullptr);
}

TEST_F(TitleTest, TapsWaitForTheGiftCheckAndOnlyTheFirstCounts) {
    registerPlayer();
    // With 0 here the start tap would lead to the opening story instead of the room expected
    // below.
    Util::setUserDefaultInt("show_opening", 1);
    server.post("/api/getowabi.php", HttpTestServer::Reply{200, "-1", "text/plain", {}, 200});
    runScene(TitleScene::createScene());
    // The reply must still be outstanding at this tap. The tap is not remembered either: once the
    // reply is in, a new one is needed.
    tapScreen();
    EXPECT_FALSE(title()->isTapped());
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(server.requestsTo("/api/getowabi.php").at(0).body, "uno=7");
    EXPECT_TRUE(title()->isReady());
    tapScreen();
    EXPECT_TRUE(title()->isTapped());
    tapScreen();
    // Three taps, one sound: the first came too early and the third found the title already
    // tapped.
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
    afterFade();
    EXPECT_NE(findByClass<RoomScene>(), nullptr);
}

// Only the first gift of a reply is handled: 5 wings plus 3 make 8, where paying the second as
// well would give 58. The confirmation likewise names number 11 alone.
TEST_F(TitleTest, GiftIsPaidConfirmedAndShown) {
    registerPlayer();
    Util::setGoldWing(5);
    Util::setUserDefaultInt("show_opening", 1);
    server.post("/api/getowabi.php",
                HttpTestServer::text("[{\"owabi_no\":\"11\",\"title\":\"おわび\",\"message\":\"ごめんなさい\",\"addpoint\":\"3\"},"
                                     "{\"owabi_no\":\"12\",\"title\":\"second\",\"message\":\"two\",\"addpoint\":\"50\"}]"));
    openReady();
    // The confirmation is a second request, sent after the gift reply that openReady waited for,
    // so its answer has to be awaited too.
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(Util::getGoldWing(), 8);
    auto confirms = server.requestsTo("/api/retowabi.php");
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0].body, "uno=7&ono=11");
    EXPECT_TRUE(hasLog("post datea=>uno=7&ono=11"));
    EXPECT_NE(findLabel("おわび"), nullptr);
    EXPECT_NE(findLabel("ごめんなさい"), nullptr);

    // Any tap closes the popup without starting the game.
    tapScreen();
    EXPECT_EQ(findByClass<ModalLayer>(), nullptr);
    EXPECT_FALSE(title()->isTapped());
    // With the popup gone, the same tap at the same place now starts the game.
    tapScreen();
    EXPECT_TRUE(title()->isTapped());
}

TEST_F(TitleTest, AGiftReplyAfterTheTitleLeftIsPaidAndConfirmedWithoutAPopup) {
    registerPlayer();
    Util::setGoldWing(5);
    server.post("/api/getowabi.php",
                HttpTestServer::Reply{200, "[{\"owabi_no\":\"11\",\"title\":\"おわび\",\"message\":\"m\",\"addpoint\":\"3\"}]",
                                      "text/plain", {}, 200});
    // The title is replaced while its gift request is still under way, so the reply arrives with
    // no title left to show it. Payment and confirmation must not depend on the scene: 5 + 3 is
    // still 8.
    runScene(TitleScene::createScene());
    Scene* next = Scene::create();
    next->addChild(Layer::create());
    Director::getInstance()->replaceScene(next);
    step();
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(Util::getGoldWing(), 8);
    ASSERT_EQ(server.requestsTo("/api/retowabi.php").size(), 1u);
    EXPECT_EQ(findLabel("おわび"), nullptr);
    EXPECT_EQ(findByClass<ModalLayer>(), nullptr);
}

TEST_F(TitleTest, UnusableGiftRepliesPayNothing) {
    // Besides the commented groups, the rows cover an empty list, an object in place of a list, a
    // bare number, an amount that is not a string, a missing message, broken JSON, and a good body
    // under status 500.
    const std::vector<std::pair<std::string, int>> replies = {
        {"[]", 200},
        {"{\"owabi_no\":\"1\",\"title\":\"t\",\"message\":\"m\",\"addpoint\":\"3\"}", 200},
        {"-999", 200},
        {"[{\"owabi_no\":\"1\",\"title\":\"t\",\"message\":\"m\",\"addpoint\":3}]", 200},
        {"[{\"owabi_no\":\"1\",\"title\":\"t\",\"addpoint\":\"3\"}]", 200},
        {"[not json", 200},
        // Numbers no double can hold, where the JSON reader used to throw out of the engine step.
        {"[{\"owabi_no\":\"1\",\"title\":\"t\",\"message\":\"m\",\"addpoint\":1e999}]", 200},
        {"[-1e999,{\"owabi_no\":\"1\",\"title\":\"t\",\"message\":\"m\",\"addpoint\":\"3\"}]", 200},
        {"[{\"owabi_no\":\"1\",\"title\":\"t\",\"message\":\"m\",\"addpoint\":\"3\"}]", 500},
        // Amounts that would take wings away, overflow, or are no number.
        {"[{\"owabi_no\":\"1\",\"title\":\"t\",\"message\":\"m\",\"addpoint\":\"-3\"}]", 200},
        {"[{\"owabi_no\":\"1\",\"title\":\"t\",\"message\":\"m\",\"addpoint\":\"99999999999\"}]", 200},
        {"[{\"owabi_no\":\"1\",\"title\":\"t\",\"message\":\"m\",\"addpoint\":\"3x\"}]", 200},
    };
    registerPlayer();
    Util::setGoldWing(5);
    for (const auto& [body, status] : replies) {
        SCOPED_TRACE(body + " / " + std::to_string(status));
        // The reply is set before the title opens, because opening it sends the request.
        server.post("/api/getowabi.php", HttpTestServer::text(body, status));
        openReady();
        EXPECT_EQ(findByClass<ModalLayer>(), nullptr);
        EXPECT_EQ(Util::getGoldWing(), 5);
        // The second prompt shows that a bad reply does not leave the title stuck: it becomes
        // ready as usual.
        EXPECT_EQ(prompt(), titleText(2));
    }
    EXPECT_TRUE(server.requestsTo("/api/retowabi.php").empty());
    // Looked for once after the loop; each line needs only one of the replies to have caused it.
    EXPECT_TRUE(hasLog("now maintenance"));
    EXPECT_TRUE(hasLog("no owabi"));
    EXPECT_TRUE(hasLogContaining("bad number => addpoint"));
}

TEST_F(TitleTest, RepairDeletesTheDownloadedFilesAndStartsLoading) {
    Util::initApp();
    FileUtils* files = FileUtils::getInstance();
    const std::string assets = writablePath() + "assets/";
    files->createDirectory(assets + "text");
    files->writeStringToFile("db", assets + "data.db");
    files->writeStringToFile("m", assets + "resource.manifest");
    files->writeStringToFile("t", assets + "text/loadingtext.csv");
    // The lookup must land in the assets folder first, or the inequality after the repair would
    // prove nothing.
    ASSERT_EQ(files->fullPathForFilename("resource.manifest"), assets + "resource.manifest");

    openReady();
    tap(firstButton(repairButton()));
    ASSERT_NE(findByTagPath({TitleScene::kTagTitle, TitleScene::kTagRepairPopup, TitleScene::kTagRepairPanel}, title()),
              nullptr);
    EXPECT_NE(findLabel(titleText(4)), nullptr);
    advance(0.6);
    // Taps on the popup do not start the game.
    tap(findByClass<MenuItem>(findLabel(titleText(4))->getParent()->getParent()));
    EXPECT_FALSE(title()->isTapped());
    advance(0.6);
    step();
    EXPECT_TRUE(hasLog("recover : remove file:[" + assets + "data.db]"));
    EXPECT_TRUE(hasLog("recover : remove file:[" + assets + "text/]"));  // tried, and it stays
    EXPECT_FALSE(files->isFileExist(assets + "data.db"));
    EXPECT_FALSE(files->isFileExist(assets + "resource.manifest"));
    // The repair removes files lying directly in the folder; one a level deeper survives.
    EXPECT_TRUE(files->isFileExist(assets + "text/loadingtext.csv"));
    EXPECT_NE(files->fullPathForFilename("resource.manifest"), assets + "resource.manifest");
    EXPECT_NE(loading(), nullptr);
}

TEST_F(TitleTest, RepairWithoutAssetFolderStillLoadsAndCloseKeepsTheTitle) {
    Util::initApp();
    openReady();
    tap(firstButton(repairButton()));
    advance(0.6);
    Node* panel = findByTagPath({TitleScene::kTagTitle, TitleScene::kTagRepairPopup, TitleScene::kTagRepairPanel}, title());
    ASSERT_NE(panel, nullptr);
    tap(firstButton(panel));  // the close button comes first
    advance(0.6);
    // The whole popup node is gone, not merely hidden, and the title under it is still the running
    // screen.
    EXPECT_EQ(findByTagPath({TitleScene::kTagTitle, TitleScene::kTagRepairPopup}, title()), nullptr);
    EXPECT_NE(title(), nullptr);

    // The same title opens the popup a second time, so closing it left the repair button usable.
    tap(firstButton(repairButton()));
    advance(0.6);
    // The confirm button is found through its text: two parents up from the label, then the first
    // menu item from there.
    tap(findByClass<MenuItem>(findLabel(titleText(4))->getParent()->getParent()));
    advance(0.6);
    step();
    EXPECT_NE(loading(), nullptr);
}

// One row of the routing table: the saved state before the tap, then the screen expected after it.
// In each row exactly one of story, room and episode is expected.
struct RouteCase {
    const char* name;
    int showOpening;
    int bossStatus;      // 0: no boss-battle record
    int pendingEpisode;  // episode number picked for the level, 0 for none
    int storyType;       // the story played, 0 for none
    bool room;           // the home room follows
    bool episode = false;  // the episode-event screen follows, behind the curtains
};

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class TitleRouteTest : public TitleTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(TitleRouteTest, StartTap) {
    const RouteCase& c = GetParam();
    Util::initApp();
    Util::setUserDefaultInt("show_opening", c.showOpening);
    // A start value other than 1 lets the last check tell a route that writes the scene id from
    // one that leaves it. Only the pendingEpisode row keeps 5; openingFirst and mailRead also have
    // an episode waiting but end at 1.
    Util::setCurrentScene(5);
    if (c.bossStatus) {
        auto* info = new BossBattleInfo();
        info->setBossNo(1);
        info->setStatus(c.bossStatus);
        info->setBattleKind(1);
        Util::setBossBattleInfo(info);
        // Gives up the reference the test holds from new.
        info->release();
    }
    if (c.pendingEpisode) {
        // A player row at level 1 (user number 0: no server exchange), whose master data holds
        // the pending episode.
        Util::initUserStatus(0, kUuid, "title");
        Util::setLevel(1);
        Util::setCurrentEpisodeNo(Util::getLevel(), c.pendingEpisode);
    }
    openReady();
    tapScreen();
    ASSERT_TRUE(title()->isTapped());
    EXPECT_EQ(effectsPlayed("hyoushigi3.mp3"), c.storyType == 3 || c.episode ? 1u : 0u);
    // Holds for the row that started at 0 as well: the opening is marked as seen by the start tap
    // itself.
    EXPECT_EQ(Util::getUserDefaultInt("show_opening"), 1);
    afterFade();
    if (c.episode) {
        // The curtains close first (0.5 s + 0.5 s); no tap gets through meanwhile.
        EXPECT_NE(title(), nullptr);
        size_t curtains = 0;
        for (Sprite* sprite : findAllByClass<Sprite>(findByClass<ModalLayer>()))
            if (sprite->getImageName() == "maku.png") ++curtains;
        EXPECT_EQ(curtains, 2u);
        tapScreen();
        // With the 0.8 s from afterFade this makes 1.1 s, just past the 1.0 s of the curtains.
        advance(0.3);
        step();
        EXPECT_EQ(title(), nullptr);
    }
    EXPECT_EQ(findByClass<EpisodeEventScene>() != nullptr, c.episode);

    auto* story = findByClass<StoryScene>();
    if (c.storyType) {
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story->getStoryType(), c.storyType);
        // The default of -1 separates a stored 0 from a key that was never written.
        EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("story_type", -1), 0);
    } else {
        EXPECT_EQ(story, nullptr);
    }
    EXPECT_EQ(findByClass<RoomScene>() != nullptr, c.room);
    // The scene id is written on every route but the pending episode.
    EXPECT_EQ(Util::getCurrentScene(), c.pendingEpisode && !c.bossStatus && c.showOpening ? 5 : 1);
}

// Some rows set more than one condition to pin down the priority. The unseen opening wins over
// both a boss record and a waiting episode, and in mailRead a record with status 2 leads to the
// room although episode 3 is waiting.
INSTANTIATE_TEST_SUITE_P(
    Routes, TitleRouteTest,
    ::testing::Values(RouteCase{"openingFirst", 0, 1, 3, 1, false}, RouteCase{"room", 1, 0, 0, 0, true},
                      RouteCase{"pendingEpisode", 1, 0, 3, 0, false, true}, RouteCase{"bossMail", 1, 1, 0, 3, false},
                      RouteCase{"battleUnderWay", 1, 4, 0, 6, false}, RouteCase{"bossWon", 1, 5, 0, 7, false},
                      RouteCase{"bossLost", 1, 6, 0, 8, false}, RouteCase{"mailRead", 1, 2, 3, 0, true}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return info.param.name; });

// A damaged asset update: whichever picture of the repair confirmation is missing, its text and
// both buttons are there (a log line names the picture), and the close button closes it.
TEST_F(TitleTest, RepairConfirmWithAMissingPictureStillHasItsTextAndButtons) {
    for (const char* missing : {"pre_popup.png", "pre_close.png", "pre_baitobar.png"}) {
        SCOPED_TRACE(missing);
        Util::initApp();
        openReady();
        // Taken out only after the title is ready, so the gap is met by the popup opened next and
        // not by the title's own setup.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(missing);
        tap(firstButton(repairButton()));
        advance(0.6);
        Node* panel = findByTagPath({TitleScene::kTagTitle, TitleScene::kTagRepairPopup, TitleScene::kTagRepairPanel}, title());
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(hasLogContaining(missing));
        EXPECT_NE(findLabel(titleText(3), panel), nullptr);
        EXPECT_NE(findLabel(titleText(4), panel), nullptr);
        std::vector<MenuItem*> buttons;
        visit(panel, [&buttons](Node* n) {
            if (auto* item = dynamic_cast<MenuItem*>(n)) buttons.push_back(item);
        });
        // Stops the test before front() could be called on an empty list.
        ASSERT_EQ(buttons.size(), 2u);
        tap(buttons.front());  // the close button comes first
        advance(0.6);
        EXPECT_EQ(findByTagPath({TitleScene::kTagTitle, TitleScene::kTagRepairPopup}, title()), nullptr);
        EXPECT_NE(title(), nullptr);
    }
}
