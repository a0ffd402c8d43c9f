// The loading screen: consent, nickname, registration, asset update and preload.
#include <string>
#include <vector>

#include <sqlite3.h>

#include "BootTest.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "engine/platform/TextureKey.h"
#include "engine/ui/EditBox.h"
#include "harness/ReplyGate.h"
#include "shell/ModalLayer.h"

using namespace engine;

namespace {
// Drives the loading screen through its whole path on the loopback server: consent popup, nickname
// panel, registration, asset update, staged preload and title. The tests pick the starting point
// through stored state: a player who has not agreed gets the popup, one who agreed but has no
// number gets the panel, and a registered one goes to the update. Two clocks are at work. Network
// replies are awaited without game time, while popups, slides and preload stages move only when a
// test advances the game clock. The failure count of the update is static and outlives a screen,
// so BootTest sets it back around each test.
const char* const kShared[] = {"boss1.plist", "parts1.plist", "parts2.plist", "items1.plist", "kyaba_parts1.plist",
                               "serif1.plist", "parts3.plist", "parts4.plist", "visitor1.plist"};
}

class LoadingTest : public BootTest {
protected:
    Node* popup() const { return findByTagPath({LoadingScene::kTagPopup}, loading()); }
    // Other panels may carry the same tag, so the panel counts only when the name box is its
    // direct child.
    Node* nicknamePanel() const {
        Node* panel = findByTagPath({LoadingScene::kTagPanel}, loading());
        return panel && panel->getChildByTag(LoadingScene::kTagNameBox) ? panel : nullptr;
    }
    // Returns a readable placeholder when the label is missing, so a comparison fails with a clear
    // message instead of a crash.
    std::string nameError() const {
        auto* label = dynamic_cast<Label*>(findByTagPath({LoadingScene::kTagPanel, LoadingScene::kTagNameError}, loading()));
        return label ? label->getString() : "<no error label>";
    }
    // Types the name and taps the first menu item of the panel. Whether the name was accepted is
    // for the caller to check, through the error label or the panel's disappearance.
    void submitName(const std::string& name) {
        Node* panel = nicknamePanel();
        ASSERT_NE(panel, nullptr);
        auto* box = findByClass<EditBox>(panel);
        ASSERT_NE(box, nullptr);
        box->typeText(name);
        tap(firstButton(panel));
    }
    // Taps the button of the consent or download-error popup once it has slid in.
    void answerPopup() {
        advance(0.6);
        ASSERT_NE(popup(), nullptr);
        tap(firstButton(popup()));
        advance(0.6);
    }
    // Gives -1 when there is no bar, a width no real gauge has.
    float gaugeWidth() const {
        Node* bar = findByTagPath({LoadingScene::kTagGaugeFrame, LoadingScene::kTagGaugeBar}, loading());
        return bar ? bar->getContentSize().width : -1;
    }
    // The room for the bar: the frame less 3 on the left and 3 on the right. It gives -1 without a
    // frame, the same as gaugeWidth, so a test that compares the two must know that the gauge
    // exists.
    float gaugeInner() const {
        Node* frame = findByTagPath({LoadingScene::kTagGaugeFrame}, loading());
        return frame ? frame->getContentSize().width - 6 : -1;
    }
};

// Follows a new player: the popup comes 2 s after the start, and the nickname panel only when the
// answered popup has slid out.
TEST_F(LoadingTest, FirstStartAsksConsentThenNickname) {
    runScene(LoadingScene::createScene());
    EXPECT_EQ(statusText(), loadingText(1));
    EXPECT_TRUE(hasLog("do data check"));
    // 1.9 s is just before the popup is due; the next 0.2 s carry the clock past 2 s.
    advance(1.9);
    EXPECT_EQ(popup(), nullptr);
    advance(0.2);
    ASSERT_NE(popup(), nullptr);
    EXPECT_NE(findLabel(loadingText(2)), nullptr);

    // The consent is stored with the tap, while the panel still slides out.
    advance(0.6);
    // Showing the popup must not count as an answer: the consent is still unset until the tap.
    EXPECT_FALSE(Util::isSendData());
    tap(firstButton(popup()));
    EXPECT_TRUE(Util::isSendData());
    EXPECT_NE(popup(), nullptr);
    EXPECT_EQ(nicknamePanel(), nullptr);
    advance(0.6);
    EXPECT_EQ(popup(), nullptr);
    ASSERT_NE(nicknamePanel(), nullptr);
    // The default asked for is false, so true means that the setting was really stored.
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("push_notification", false));
    // An unregistered player has not reached the update, so the manifest has not been asked for.
    EXPECT_EQ(server.requestsTo("/resource.manifest").size(), 0u);
}

// The setting holds 32 hex digits, which are passed on as four words of eight digits, first group
// first. The last group shows that leading zeros do no harm: 00c0ffee becomes 0x00c0ffee.
TEST_F(LoadingTest, SetsThePackedTextureKeyBeforeItsSheet) {
    AppSettings::set(AppSettings::kTextureKey, "0123abcd89ef4567deadbeef00c0ffee");
    // Clears calls recorded earlier, so that exactly the four of this screen are counted.
    TextureKey::reset();
    // The sheet may still be cached from before; with it gone, finding it at the end proves that
    // this screen loaded it.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("pre_parts.plist");
    runScene(LoadingScene::createScene());
    const auto& calls = TextureKey::calls();
    ASSERT_EQ(calls.size(), 4u);
    const uint32_t words[] = {0x0123abcdu, 0x89ef4567u, 0xdeadbeefu, 0x00c0ffeeu};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].index, i);
        EXPECT_EQ(calls[i].value, words[i]);
    }
    EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("pre_parts.plist"));
}

TEST_F(LoadingTest, AgreedAndRegisteredGoesStraightToTheUpdate) {
    registerPlayer();
    manifests("1", "1");
    runScene(LoadingScene::createScene());
    ASSERT_TRUE(awaitReplies());
    // Goes past the 2 s at which a player without consent would see the popup.
    advance(3);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(nicknamePanel(), nullptr);
    EXPECT_EQ(server.requestsTo("/resource.manifest").size(), 1u);
}

// The 2 s wait belongs to the consent popup only: with consent given, the panel is there without
// any game time.
TEST_F(LoadingTest, AgreedButUnregisteredGetsTheNicknamePanelAtOnce) {
    Util::initApp();
    Util::setSendData(true);
    runScene(LoadingScene::createScene());
    EXPECT_NE(nicknamePanel(), nullptr);
    EXPECT_EQ(popup(), nullptr);
}

// Runs all names through one screen. Each is either refused with a numbered text while the panel
// stays, or accepted and sent trimmed and form-encoded.
TEST_F(LoadingTest, NicknameChecks) {
    Util::initApp();
    Util::setSendData(true);
    runScene(LoadingScene::createScene());

    struct Case {
        std::string typed;
        int error;  // text number shown, 0 when the name is accepted
        std::string sentName;  // as the form body carries it
    };
    // The limit is 10 characters, not bytes: ten kana, 30 bytes in UTF-8, pass and eleven fail.
    // Blanks at both ends are cut before the check for an empty name, so three blanks count as
    // empty. A blank inside the name is kept and travels as a plus sign.
    std::vector<Case> cases = {
        {"あいうえおかきくけこさ", 5, ""},
        {"abcdefghijk", 5, ""},
        {"   ", 6, ""},
        {"", 6, ""},
        {"ta ro", 0, "ta+ro"},
        {"  hanako  ", 0, "hanako"},
        {"あいうえおかきくけこ", 0, "%E3%81%82%E3%81%84%E3%81%86%E3%81%88%E3%81%8A%E3%81%8B%E3%81%8D%E3%81%8F%E3%81%91%E3%81%93"},
    };
    // Adds one case for each refused character, placed inside an otherwise good name, such as
    // ab%c.
    for (char c : std::string("%;:'\"?&!,)(")) cases.push_back({std::string("ab") + c + "c", 7, ""});

    for (const auto& c : cases) {
        SCOPED_TRACE("name [" + c.typed + "]");
        // A refused name leaves the panel open for the next case. An accepted one closes it, so it
        // has to be opened again by hand.
        if (!nicknamePanel()) loading()->inputNickname();
        server.clearRequests();
        submitName(c.typed);
        if (c.error) {
            EXPECT_EQ(nameError(), loadingText(c.error));
            EXPECT_NE(nicknamePanel(), nullptr);
            continue;
        }
        // The panel goes with the tap itself, before the server has answered.
        EXPECT_EQ(nicknamePanel(), nullptr);
        // The fixture's server answers -1 here, so no player is stored and the next name can be
        // sent as a first registration again.
        ASSERT_TRUE(awaitReplies());
        auto sent = server.requestsTo("/api/create_user.php");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].body, std::string("uuid=") + kUuid + "&name=" + c.sentName + "&o=Android");
    }
}

// Without a device id the nickname is accepted but no request is made; the status label shows text
// 9 and no player is stored.
TEST_F(LoadingTest, EmptyDeviceIdSendsNothing) {
    JniHelper::recorder().setAnswer(AppPlatform::kActivityClass, "getUUID", JavaValue::ofString(""));
    Util::initApp();
    Util::setSendData(true);
    runScene(LoadingScene::createScene());
    submitName("taro");
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(statusText(), loadingText(9));
    EXPECT_TRUE(server.requestsTo("/api/create_user.php").empty());
    EXPECT_EQ(Util::getUserNo(), 0);
}

// One answer of the registration call, as body and HTTP status, and what the screen makes of it.
// Only one of the last two numbers matters: the text is not checked for a player who was
// registered.
struct RegistrationCase {
    const char* name;
    std::string body;
    int status;
    int userNo;   // 0: not registered
    int textNo;   // status label afterwards when not registered
};

class RegistrationTest : public LoadingTest, public ::testing::WithParamInterface<RegistrationCase> {};

// Sends the same nickname each time and varies the answer. A good number must store the player and
// start the update; anything else must leave the player unregistered with a message.
TEST_P(RegistrationTest, Reply) {
    const RegistrationCase& c = GetParam();
    manifests("1", "1");
    server.post("/api/create_user.php", HttpTestServer::text(c.body, c.status));
    Util::initApp();
    Util::setSendData(true);
    setNow(1767268800);  // 2026-01-01 12:00 UTC
    runScene(LoadingScene::createScene());
    submitName("taro");
    // Shown while the request is on its way, before any reply has been handled.
    EXPECT_EQ(statusText(), loadingText(10));
    ASSERT_TRUE(awaitReplies());

    EXPECT_EQ(Util::getUserNo(), c.userNo);
    // The device id is stored in both outcomes, so a refused registration keeps it too.
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("uuid", ""), kUuid);
    if (c.userNo) {
        EXPECT_EQ(Util::getUserName(), "taro");
        // The values a new player starts with; they are set on this side, since the reply carries
        // nothing but the number.
        EXPECT_EQ(Util::getLevel(), 3);
        EXPECT_EQ(Util::getMoney(), 30000);
        EXPECT_EQ(Util::getSyakin(), 100000);
        EXPECT_EQ(Util::getGoldWing(), 5);
        // The day of the fixed clock above as year, month and day in one number.
        EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("last_lime_check_day", 0), 20260101);
        EXPECT_EQ(server.requestsTo("/resource.manifest").size(), 1u);
        EXPECT_FALSE(server.requestsTo("/api/gettime.php").empty());  // the server checks started
    } else {
        EXPECT_EQ(statusText(), loadingText(c.textNo));
        // A refused registration must not mark the day, and it must neither start the update nor
        // bring the panel back.
        EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("last_lime_check_day", 0), 0);
        EXPECT_TRUE(server.requestsTo("/resource.manifest").empty());
        EXPECT_EQ(nicknamePanel(), nullptr);
    }
}

// Accepted is a whole number above 0 with status 200; leading blanks are allowed. 12a is refused
// as a whole and not read as 12, and a good number with status 500 is refused as well. -999 has a
// message of its own, while the other negative numbers share the general one.
INSTANTIATE_TEST_SUITE_P(Replies, RegistrationTest,
                         ::testing::Values(RegistrationCase{"number", "123", 200, 123, 0},
                                           RegistrationCase{"blankThenNumber", " 42", 200, 42, 0},
                                           RegistrationCase{"zero", "0", 200, 0, 13},
                                           RegistrationCase{"empty", "", 200, 0, 13},
                                           RegistrationCase{"letters", "abc", 200, 0, 13},
                                           RegistrationCase{"digitsThenLetter", "12a", 200, 0, 13},
                                           RegistrationCase{"refused", "-1", 200, 0, 13},
                                           RegistrationCase{"negative", "-42", 200, 0, 13},
                                           RegistrationCase{"maintenance", "-999", 200, 0, 14},
                                           RegistrationCase{"serverError", "123", 500, 0, 13}),
                         [](const ::testing::TestParamInfo<RegistrationCase>& info) { return info.param.name; });

// Local and server version are equal, so the update ends without a download and the preload starts
// at once. The test then follows the preload frame by frame up to the title.
TEST_F(LoadingTest, UpToDatePreloadsInSixStagesThenShowsTheTitle) {
    registerPlayer();
    manifests("1", "1");
    // Sheets loaded by an earlier test would hide a stage that loads nothing, so they are dropped
    // first.
    for (const char* sheet : kShared) SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
    runScene(LoadingScene::createScene());
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(statusText(), loadingText(11));
    // Makes sure that the gauge exists, as the width checks below would otherwise compare -1 with
    // a fraction of -1.
    ASSERT_GT(gaugeInner(), 0);
    EXPECT_TRUE(hasLog("start to load data"));

    // Stage n comes 0.25 s + (n - 1) x 0.2 s after the start; each grows the bar by a sixth.
    const std::vector<std::vector<const char*>> stages = {
        {"boss1.plist", "parts1.plist", "parts2.plist"}, {"items1.plist", "kyaba_parts1.plist"},
        {"serif1.plist", "parts3.plist"}, {"parts4.plist"}, {}, {"visitor1.plist"}};
    // Stops one frame before stage 1 is due. The loop then goes two frames on, to just after 0.25
    // s, and from there in steps of 0.2 s, so stage 6 is seen just after 1.25 s.
    advance(0.25 - 1.0 / 60);
    EXPECT_EQ(loading()->getPreloadStage(), 0);
    for (int stage = 1; stage <= 6; ++stage) {
        SCOPED_TRACE(stage);
        advance(stage == 1 ? 2.0 / 60 : 0.2);
        ASSERT_EQ(loading()->getPreloadStage(), stage);
        // Stage 5 lists no sheet; for it only the bar and the stage number are checked.
        for (const char* sheet : stages[stage - 1])
            EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(sheet)) << sheet;
        // Stage 3 gives half the inner width. The last stage is compared with the full width, not
        // with a sum of sixths.
        EXPECT_NEAR(gaugeWidth(), gaugeInner() * (stage < 6 ? stage / 6.0f : 1.0f), 1e-3);
    }
    // The expected text is built with the same float arithmetic, because the line is compared
    // digit by digit.
    EXPECT_EQ(countLog("length => " + std::to_string(gaugeInner() * (5 / 6.0f))), 1u);
    // The title follows 0.2 s after the last stage; the extra step lets the scene change take
    // effect.
    advance(0.2);
    step();
    EXPECT_NE(title(), nullptr);
    // The sheets are shared with later screens, so they must still be loaded when the loading
    // screen has gone.
    for (const char* sheet : kShared) EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(sheet));
}

// The server offers version 2 against the local version 1, so both files are fetched into writable
// storage before the preload begins. One of them replaces the text table that the screen itself is
// using.
TEST_F(LoadingTest, NewVersionDownloadsThenPreloads) {
    registerPlayer();
    const std::map<std::string, std::string> files = {{"data.db", "new master data"},
                                                       {"text/loadingtext.csv", "id,text\n11,よみこみ中\n"}};
    manifests("1", "2", files);
    const std::string preloading = loadingText(11);  // the screen keeps the table it started with
    runScene(LoadingScene::createScene());
    ASSERT_TRUE(awaitReplies());
    step();
    EXPECT_TRUE(hasLogContaining("new version found"));
    const std::string storage = writablePath() + "assets/";
    // The content is read back by its full path, so the packaged copy on the search path cannot
    // stand in for the download.
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(storage + "data.db"), "new master data");
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(storage + "text/loadingtext.csv"));
    EXPECT_TRUE(hasLogContaining("update progress => data.db "));
    // The manager's own manifest and version entries move the bar without a percentage line.
    EXPECT_FALSE(hasLogContaining("update progress => @"));
    EXPECT_TRUE(hasLogContaining("update finished"));
    EXPECT_EQ(statusText(), preloading);
    EXPECT_NE(findByTagPath({LoadingScene::kTagGaugeFrame}, loading()), nullptr);
    // The preload and the change to the title take about 1.45 s, so 1.5 s is just enough.
    advance(1.5);
    EXPECT_NE(title(), nullptr);
}

// One of two files done means half the bar: progress counts files and not bytes.
TEST_F(LoadingTest, ProgressSetsTheBarByFileCount) {
    registerPlayer();
    // The second file waits, so the bar can be seen half full.
    manifests("1", "2", {{"a.txt", "a"}, {"b.txt", "b"}});
    server.get("/files/b.txt", HttpTestServer::Reply{200, "b", "text/plain", {}, 400});
    runScene(LoadingScene::createScene());
    // Waits for the line of the first file instead of all replies, because the half-full state
    // ends when the second file arrives.
    ASSERT_TRUE(pumpUntil([this] { return hasLogContaining("update progress => a.txt"); }));
    EXPECT_EQ(statusText(), loadingText(15));
    EXPECT_NEAR(gaugeWidth(), gaugeInner() * 0.5f, 1e-3);
    Node* bar = findByTagPath({LoadingScene::kTagGaugeFrame, LoadingScene::kTagGaugeBar}, loading());
    // The bar is placed by its centre, so half its width is taken off to get the left edge. It
    // must stay 3 from the frame's edge while the bar grows to the right.
    EXPECT_NEAR(bar->getPositionX() - bar->getContentSize().width / 2, 3, 1e-3);
    ASSERT_TRUE(awaitReplies());
}

// Three ways in which the update cannot even compare versions. None of them gets as far as an
// asset, and all end in the same popup with text 17.
TEST_F(LoadingTest, ManifestProblemsShowTheDownloadError) {
    struct Case {
        const char* name;
        bool localManifest;
        int status;
        std::string body;
    };
    const Case cases[] = {{"no local manifest", false, 200, ""},
                          {"download failed", true, 404, "missing"},
                          {"parse failed", true, 200, "not a manifest"}};
    registerPlayer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the previous case must go, and the cached lookups with it, or the case
        // without a local manifest could still resolve the old path.
        FileUtils::getInstance()->removeFile(bundle + "resource.manifest");
        FileUtils::getInstance()->purgeCachedEntries();
        if (c.localManifest)
            FileUtils::getInstance()->writeStringToFile(manifest("1", {}), bundle + "resource.manifest");
        server.get("/resource.manifest", HttpTestServer::text(c.body, c.status));
        // A new screen for each case, so the popup found below belongs to this case.
        runScene(LoadingScene::createScene());
        ASSERT_TRUE(awaitReplies());
        advance(0.6);
        ASSERT_NE(popup(), nullptr);
        EXPECT_NE(findLabel(loadingText(17)), nullptr);
    }
}

// Closing the popup does not resume the failed update. It replaces the whole screen, and the new
// one runs its data check again.
TEST_F(LoadingTest, DownloadErrorCloseStartsANewLoadingScreen) {
    registerPlayer();
    runScene(LoadingScene::createScene());  // no local manifest
    LoadingScene* first = loading();
    answerPopup();
    step();
    ASSERT_NE(loading(), nullptr);
    // Only the address is compared; the old screen may be destroyed by now and must not be used.
    EXPECT_NE(loading(), first);
    EXPECT_EQ(countLog("do data check"), 2u);
}

// A damaged asset update: whichever picture of the consent or download-error popup is missing,
// its text and its one button are there (a log line names the picture), and the button leads on.
TEST_F(LoadingTest, PopupsWithAMissingPictureStillHaveTheirTextAndButton) {
    struct Case {
        const char* name;
        bool consent;  // else the download error
        const char* missing;
    };
    const Case cases[] = {{"consent panel", true, "pre_popup.png"},
                          {"consent button", true, "button14.png"},
                          {"error panel", false, "pre_popup.png"},
                          {"error button", false, "pre_button_close.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The consent case before this one ended with the consent given, so it is taken back to
        // make the popup appear again.
        if (c.consent) {
            Util::initApp();
            Util::setSendData(false);
        } else {
            registerPlayer();
            FileUtils::getInstance()->writeStringToFile(manifest("1", {}), bundle + "resource.manifest");
            FileUtils::getInstance()->purgeCachedEntries();
            // A manifest that cannot be fetched is the shortest way to the download-error popup.
            server.get("/resource.manifest", HttpTestServer::text("missing", 404));
        }
        // pre_popup.png is missing in two of the cases; old lines would let the second pass
        // without a log line of its own.
        clearLogs();
        // The sheet comes back whole with each new loading screen; then the one picture goes.
        SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("pre_parts.plist");
        runScene(LoadingScene::createScene());
        LoadingScene* screen = loading();
        // The popup is built later than the screen, so removing the picture here is early enough
        // for the popup to miss it.
        SpriteFrameCache::getInstance()->removeSpriteFrameByName(c.missing);
        // The consent popup is due after 2 s of game time, the error popup as soon as the failed
        // reply is handled.
        if (c.consent) advance(2.1);
        else ASSERT_TRUE(awaitReplies());
        advance(0.6);
        ASSERT_NE(popup(), nullptr);
        EXPECT_TRUE(hasLogContaining(c.missing));
        // The search starts at the popup, so the same text elsewhere on the screen would not
        // count.
        EXPECT_NE(findLabel(loadingText(c.consent ? 2 : 17), popup()), nullptr);
        MenuItem* button = firstButton(popup());
        ASSERT_NE(button, nullptr);
        tap(button);
        advance(0.6);
        step();
        if (c.consent) {
            EXPECT_TRUE(Util::isSendData());
            EXPECT_EQ(popup(), nullptr);
            // The nickname panel is the same picture: without it the screen only logs that.
            if (std::string(c.missing) != "pre_popup.png") {
                EXPECT_NE(nicknamePanel(), nullptr);
            }
        } else {
            ASSERT_NE(loading(), nullptr);
            // The button of the error popup must still do its work: a different loading screen is
            // shown.
            EXPECT_NE(loading(), screen);
        }
    }
}

// The manifest carries the hash of one content and the server sends another. The file is refused
// by its hash and not kept in storage, and the popup comes with this first asset error, without
// waiting for the third failed update.
TEST_F(LoadingTest, ErrorUpdatingAnAssetShowsTheDownloadError) {
    registerPlayer();
    manifests("1", "2", {{"data.db", "good"}});
    server.get("/files/data.db", HttpTestServer::text("tampered"));
    runScene(LoadingScene::createScene());
    ASSERT_TRUE(pumpUntil([this] { return hasLogContaining("error updating => data.db"); }));
    advance(0.6);
    EXPECT_NE(popup(), nullptr);
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(writablePath() + "assets/data.db"));
    // The failed update is tried again behind the popup; its replies are taken in before the test
    // ends.
    ASSERT_TRUE(awaitReplies());
}

// A compressed asset that does not unpack: the screen only logs it, and the failed update is
// retried until the third failure shows the error.
TEST_F(LoadingTest, UpdateFailuresRetryTwiceThenShowTheError) {
    registerPlayer();
    const std::string bogus = "not deflated";
    engine::FileUtils::getInstance()->writeStringToFile(manifest("1", {}), bundle + "resource.manifest");
    // Written out by hand because the manifest helper has no way to mark an asset as compressed.
    server.get("/resource.manifest",
               HttpTestServer::text("{\"version\":\"2\",\"remoteManifestUrl\":\"" + server.url("/resource.manifest") +
                                    "\",\"packageUrl\":\"" + server.url("/files/") +
                                    "\",\"assets\":{\"data.db\":{\"path\":\"data.db\",\"sha256\":\"" + sha(bogus) +
                                    "\",\"compressed\":true}}}"));
    server.get("/files/data.db", HttpTestServer::text(bogus));
    runScene(LoadingScene::createScene());
    ASSERT_TRUE(awaitReplies());
    // The second wait covers a retry that is sent just after the first wait found nothing pending.
    ASSERT_TRUE(awaitReplies());
    // The first try and two retries. The third failure shows the popup and sets the count back to
    // 0.
    EXPECT_EQ(server.requestsTo("/files/data.db").size(), 3u);
    EXPECT_EQ(countLog("update failed => 1 asset(s) failed"), 3u);
    EXPECT_TRUE(hasLogContaining("decompress error => data.db"));
    EXPECT_TRUE(hasLog("update failed => max fail count 3 reached"));
    EXPECT_EQ(LoadingScene::getUpdateFailCount(), 0);
    advance(0.6);
    EXPECT_EQ(findAllByClass<ModalLayer>(loading()).size(), 1u);
}

// The count belongs to the class and not to a screen. With 2 failures already counted, a single
// one here reaches the limit of 3, so the file is asked for once and not retried.
TEST_F(LoadingTest, FailureCountCarriesAcrossLoadingScreens) {
    registerPlayer();
    manifests("1", "2", {{"data.db", "good"}});
    server.get("/files/data.db", HttpTestServer::text("gone", 500));
    LoadingScene::setUpdateFailCount(2);  // two failures on earlier loading screens
    runScene(LoadingScene::createScene());
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(server.requestsTo("/files/data.db").size(), 1u);
    EXPECT_TRUE(hasLog("update failed => max fail count 3 reached"));
    EXPECT_EQ(LoadingScene::getUpdateFailCount(), 0);

    // The next screen counts from 0 again: one failure is retried.
    runScene(LoadingScene::createScene());
    ASSERT_TRUE(awaitReplies());
    ASSERT_TRUE(awaitReplies());
    // The request list is not cleared in between: 1 from the first screen and 3 from the second,
    // which starts at 0 and uses up all its tries.
    EXPECT_EQ(server.requestsTo("/files/data.db").size(), 4u);
}

// The server has registered the player: the registration is kept, but the screen that has gone
// starts no update.
TEST_F(LoadingTest, ReplyAfterTheScreenHasGoneKeepsTheRegistrationOnly) {
    manifests("1", "1");
    server.post("/api/create_user.php", HttpTestServer::Reply{200, "55", "text/plain", {}, 200});
    Util::initApp();
    Util::setSendData(true);
    runScene(LoadingScene::createScene());
    submitName("taro");
    // The reply is held back, so the screen is replaced while its registration is still under way.
    Director::getInstance()->replaceScene(Scene::create());
    step();
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(Util::getUserNo(), 55);
    // The starting values are set as well, so the stored player is complete although no screen was
    // there to take the reply.
    EXPECT_EQ(Util::getGoldWing(), 5);
    EXPECT_TRUE(server.requestsTo("/resource.manifest").empty());
    EXPECT_TRUE(hasLog("registered => the loading screen has gone"));
}

// The app came back with a pre-registration code while the first registration was on its way: a
// second loading screen registered again. The first reply makes the one player; the second is
// logged and ignored, and its screen goes on with the stored player.
TEST_F(LoadingTest, ASecondRegistrationReplyKeepsTheOnePlayer) {
    manifests("1", "1");
    // Each gate holds one reply back until the test opens it. The handler has copies of the gates,
    // which open together with the test's own.
    ReplyGate first, second;
    server.route("POST", "/api/create_user.php", [first, second](const HttpTestServer::Request& q) {
        // The two requests differ only in the nickname, so the name decides which gate and which
        // player number a request gets.
        const bool isFirst = q.body.find("name=taro") != std::string::npos;
        (isFirst ? first : second).wait();
        return HttpTestServer::text(isFirst ? "55" : "66");
    });
    Util::initApp();
    Util::setSendData(true);
    runScene(LoadingScene::createScene());
    submitName("taro");
    Director::getInstance()->replaceScene(LoadingScene::createScene());
    step();
    submitName("hanako");
    // Both requests must be at the server before the first reply goes out; otherwise the second
    // screen would not have registered while no player was stored.
    ASSERT_TRUE(server.waitForRequests(2));

    first.open();
    ASSERT_TRUE(pumpUntil([] { return Util::getUserNo() == 55; }));
    // A marker: had the second reply set up a player again, the value would be back at the
    // starting 5.
    Util::setGoldWing(9);  // played on meanwhile: nothing of the first player is set again
    second.open();
    ASSERT_TRUE(awaitReplies());

    // The rows are counted in the database file itself, because the getters show one player even
    // if a second row had been added.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((writablePath() + "app.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM user_status", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(Util::getUserNo(), 55);
    EXPECT_EQ(Util::getUserName(), "taro");
    EXPECT_EQ(Util::getGoldWing(), 9);
    EXPECT_TRUE(hasLog("registered => player 55 is stored already, reply 66 ignored"));
    // The second screen, still shown, updates and preloads as a registered player's does.
    EXPECT_EQ(server.requestsTo("/resource.manifest").size(), 1u);
    // No game time has passed since the replies, so the preload has not finished and the second
    // screen is still shown.
    EXPECT_NE(loading(), nullptr);
}
