/*
 * Drives the options screen by taps and typed names, and checks what reaches the game server, the
 * Java side, the audio engine and the stored settings. The fixture runs a work screen, points the
 * page and mail settings at test addresses, makes the name route answer "1" and pushes the options
 * screen on top. Rows and popups hang from one holder node and are reached by tag paths. A name
 * goes from the edit box through the OK button to the loopback server, and the answer decides both
 * the message line and the stored name, so replies must be awaited before either is read.
 */
#include "JobTest.h"

#include "engine/node/Sprite.h"
#include "engine/ui/EditBox.h"
#include "work/OtherScene.h"

using namespace engine;

namespace {

// The options screen pushed over a work screen from the status menu (scene id 11).
class OtherSceneTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        AppSettings::set(AppSettings::kSupportUrl, "https://help.example.test");
        AppSettings::set(AppSettings::kWebUrl, "https://web.example.test");
        AppSettings::set(AppSettings::kContactMail, "mail@example.test");
        server.post("/api/change_user.php", HttpTestServer::text("1"));
        openWork();
        // Has to follow openWork, which sets the id to 8, and come before the push, so that the
        // options screen finds 11 and saves it.
        Util::setCurrentScene(11);
        Director::getInstance()->pushScene(OtherScene::createScene());
        step();
        ASSERT_NE(options(), nullptr);
    }

    // Null when the running screen is of another type, which the tests use to tell that the
    // options screen has gone.
    OtherScene* options() const { return screenOf<OtherScene>(); }
    Node* holder() const { return child(options(), OtherScene::kTagHolder); }
    void tapRow(int tag) { tap(path(holder(), {OtherScene::kTagMenu, tag})); }
    // Null while the settings popup is closed, so it also serves to check that the popup has gone.
    Node* settingsPanel() const { return path(holder(), {OtherScene::kTagSettingsPopup, OtherScene::kTagPanel}); }
    Node* settingsItem(int menu, int item) const { return path(settingsPanel(), {menu, item}); }
    std::string message() const { return labelOf(child(settingsPanel(), OtherScene::kTagMessage)); }
    std::string otherText(int no) const { return Util::getText("othertext")[no]; }

    void openSettings() {
        tapRow(OtherScene::kTagSettingsRow);
        advance(0.6);
        ASSERT_NE(settingsPanel(), nullptr);
    }
    // Types the name and taps OK; waits for the server's answer when one was asked.
    void sendName(const std::string& name) {
        auto* box = dynamic_cast<EditBox*>(child(settingsPanel(), OtherScene::kTagNameBox));
        ASSERT_NE(box, nullptr);
        box->setText(name.c_str());
        tap(settingsItem(OtherScene::kTagOkMenu, OtherScene::kTagOkButton));
        // Returns at once when the name was refused and nothing is pending, so the same helper
        // serves refused and sent names.
        awaitReplies();
    }
    void closeSettings() {
        tap(settingsItem(OtherScene::kTagCloseMenu, OtherScene::kTagCloseButton));
        advance(0.6);
    }
    bool commanded(const std::string& url) const { return hasCommand("show_site", url); }
};

TEST_F(OtherSceneTest, HoldsFifteenAndTheBackButtonWritesTheFoundIdBeforeThePop) {
    EXPECT_EQ(Util::getCurrentScene(), 15);
    EXPECT_EQ(options()->getSavedSceneId(), 11);
    tap(path(holder(), {OtherScene::kTagBackMenu, OtherScene::kTagBackButton}));
    tapRow(OtherScene::kTagSettingsRow);  // covered while it pulses
    EXPECT_EQ(child(holder(), OtherScene::kTagSettingsPopup), nullptr);
    // Runs past the button's pulse; the pop comes only after it.
    advance(0.35);
    step();
    EXPECT_EQ(Util::getCurrentScene(), 11);
    EXPECT_NE(work(), nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
}

TEST_F(OtherSceneTest, PageRowsOpenTheirAddresses) {
    tapRow(OtherScene::kTagCreditRow);
    tapRow(OtherScene::kTagPrivacyRow);
    // The two rows use different base settings: the credits page is built on the support address,
    // the privacy page on the web address.
    EXPECT_TRUE(commanded("https://help.example.test/credit3.html"));
    EXPECT_TRUE(commanded("https://web.example.test/support/policy.html"));
    EXPECT_EQ(effectsPlayed("infl.mp3"), 2u);
}

TEST_F(OtherSceneTest, ContactPopupMailsTheDetailsOrOpensTheSupportPage) {
    // Set before the mail row is tapped, because the version goes into the mail's text, checked
    // below as "ver 2.1".
    engine::JniHelper::recorder().setAnswer(AppPlatform::kActivityClass, "getAppVer", JavaValue::ofString("2.1"));
    tapRow(OtherScene::kTagContactRow);
    Node* panel = path(holder(), {OtherScene::kTagContactPopup, OtherScene::kTagPanel});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(labelOf(child(panel, OtherScene::kTagAddress)), "Mail us at mail@example.test");
    // Drops the sounds made so far, including any from opening the popup, so that the zero below
    // speaks for the two rows alone.
    AudioEngine::getInstance()->clearCalls();
    tap(path(panel, {OtherScene::kTagPopupMenu, OtherScene::kTagMailRow}));
    tap(path(panel, {OtherScene::kTagPopupMenu, OtherScene::kTagSupportRow}));
    EXPECT_EQ(effectsPlayed("infl.mp3"), 0u);  // both rows are silent
    const auto calls = engine::JniHelper::recorder().callsOf("sendMail_Java");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].args.size(), 3u);
    EXPECT_EQ(calls[0].args[0].text, "mail@example.test");
    EXPECT_EQ(calls[0].args[1].text, "アプリについて");
    EXPECT_EQ(calls[0].args[2].text, "id " + Util::getUserID() + " name home ver 2.1 os Android");
    EXPECT_TRUE(commanded("https://help.example.test/support3.html"));
    tap(path(panel, {OtherScene::kTagPopupMenu, OtherScene::kTagCloseButton}));
    // This popup is there right after the tap and gone right after the next one, with no time to
    // advance, unlike the settings popup, which needs its slide.
    EXPECT_EQ(child(holder(), OtherScene::kTagContactPopup), nullptr);
}

TEST_F(OtherSceneTest, TheNameCheckRefusesBeforeAnythingIsSent) {
    // The limit counts characters, not bytes: ten kanji pass although they take 30 bytes in UTF-8,
    // and the eleventh brings text 14. Spaces and tabs at the ends are cut off first, so "  abc  "
    // is sent as "abc" and a name of blanks alone counts as empty, text 15.
    struct Case {
        std::string typed;
        int text;  // 0: sent
        std::string sent;
    } cases[] = {
        {"一二三四五六七八九十", 0, "一二三四五六七八九十"},
        {"一二三四五六七八九十一", 14, ""},
        {" \t  ", 15, ""},
        {"  abc  ", 0, "abc"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Adds one case for each refused character, such as "ab%", so that a character dropped from
    // the check shows up by name in the trace.
    for (char c : std::string("%;:'\"?&!,)(")) all.push_back({std::string("ab") + c, 16, ""});
    openSettings();
    for (const Case& c : all) {
        SCOPED_TRACE(c.typed);
        // Without this the requests of earlier cases would count towards the single one expected
        // below.
        server.clearRequests();
        sendName(c.typed);
        const auto sent = server.requestsTo("/api/change_user.php");
        if (c.text) {
            EXPECT_EQ(message(), otherText(c.text));
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(Util::getUserName(), c.sent);
        EXPECT_EQ(message(), otherText(17));
    }
}

TEST_F(OtherSceneTest, TheRequestCarriesTheUserNumberTheEncodedNameAndTheCookie) {
    server.route("POST", "/api/change_user.php", [](const HttpTestServer::Request& r) {
        // Answers "1" only when the body starts with user number 42, so a stored name also proves
        // that the number was sent first.
        HttpTestServer::Reply reply = HttpTestServer::text(r.body.rfind("uu=42&", 0) == 0 ? "1" : "0");
        reply.headers.push_back({"Set-Cookie", "sid=s1"});
        return reply;
    });
    openSettings();
    sendName("a+b=c");
    // The same name is sent again, unchanged, to show that the cookie from the first reply comes
    // back with the next request.
    sendName("a+b=c");
    const auto sent = server.requestsTo("/api/change_user.php");
    ASSERT_EQ(sent.size(), 2u);
    // Left as they are, "+" would be read as a space in a form body and "=" is the sign between
    // key and value, so they travel as %2B and %3D. The stored name below keeps the typed form.
    EXPECT_EQ(sent[0].body, "uu=42&name=a%2Bb%3Dc");
    EXPECT_EQ(sent[1].cookie("sid"), "s1");
    EXPECT_EQ(Util::getUserName(), "a+b=c");
}

TEST_F(OtherSceneTest, ServerAnswersWriteTheMessageLine) {
    struct Case {
        const char* answer;
        bool refused;
        int text;
        // The last case has the server ready to answer "1" but sends the request to an address
        // where no connection is expected, so a failed request must give text 19, the same as the
        // answer "0".
        bool stored;
    } cases[] = {{"1", false, 17, true}, {"-999", false, 20, false}, {"0", false, 19, false}, {"1", true, 19, false}};
    openSettings();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // A new name for each case, so a name stored by mistake differs from the one before.
        const std::string name = "name" + std::to_string(++n);
        server.post("/api/change_user.php", HttpTestServer::text(c.answer));
        AppSettings::set(AppSettings::kGameServerUrl, c.refused ? "http://127.0.0.1:9" : server.baseUrl());
        const std::string before = Util::getUserName();
        sendName(name);
        EXPECT_EQ(message(), otherText(c.text));
        EXPECT_EQ(Util::getUserName(), c.stored ? name : before);
    }
}

TEST_F(OtherSceneTest, AYesAfterThePopupClosedOrTheScreenLeftStillStoresTheName) {
    server.route("POST", "/api/change_user.php", [](const HttpTestServer::Request&) {
        HttpTestServer::Reply reply = HttpTestServer::text("1");
        // Holds the answer back long enough for the popup or the screen to be gone when it
        // arrives.
        reply.delayMs = 200;
        return reply;
    });
    for (bool leaveScreen : {false, true}) {
        SCOPED_TRACE(leaveScreen ? "screen left" : "popup closed");
        if (!options()) {
            Director::getInstance()->pushScene(OtherScene::createScene());
            step();
        }
        // Resets the name, so that "later" at the end can only come from this round's answer.
        Util::setUserName("before");
        clearLogs();
        openSettings();
        Label* line = dynamic_cast<Label*>(child(settingsPanel(), OtherScene::kTagMessage));
        // Keeps the label alive after its popup is removed, so its text can still be read at the
        // end; the release at the end of the round balances it.
        line->retain();
        auto* box = dynamic_cast<EditBox*>(child(settingsPanel(), OtherScene::kTagNameBox));
        box->setText("  later ");
        tap(settingsItem(OtherScene::kTagOkMenu, OtherScene::kTagOkButton));
        if (leaveScreen) {
            Director::getInstance()->popScene();
            step();
            EXPECT_EQ(options(), nullptr);
        } else {
            closeSettings();
            EXPECT_EQ(settingsPanel(), nullptr);
        }
        awaitReplies();
        EXPECT_EQ(Util::getUserName(), "later");
        EXPECT_TRUE(hasLog("ret message => >>1<<"));
        EXPECT_EQ(line->getString(), "");  // the line of a gone popup is not written
        line->release();
    }
}

TEST_F(OtherSceneTest, TheSoundSwitchTurnsMusicAndEffectsTogether) {
    keys()->setStringForKey("current_bgm", "home.mp3");
    Util::setBGM(true);
    Util::setSE(true);
    openSettings();
    auto* button = dynamic_cast<MenuItemSprite*>(settingsItem(OtherScene::kTagSoundMenu, OtherScene::kTagSoundSwitch));
    ASSERT_NE(button, nullptr);
    // Fetches the image again on each call, so it reports the frame shown after the latest tap.
    auto frame = [button] { return static_cast<Sprite*>(button->getNormalImage())->getImageName(); };
    EXPECT_EQ(frame(), "setteion.png");
    AudioEngine* audio = AudioEngine::getInstance();
    audio->clearCalls();
    tap(button);
    EXPECT_FALSE(Util::isBGM());
    EXPECT_FALSE(Util::isSE());
    EXPECT_EQ(frame(), "setteioff.png");
    EXPECT_EQ(audio->callsOf("stopMusic").size(), 1u);
    // The click follows the new state: switching off is silent, and switching on plays one,
    // counted at the end.
    EXPECT_EQ(effectsPlayed("infl.mp3"), 0u);
    tap(button);
    EXPECT_TRUE(Util::isBGM());
    EXPECT_TRUE(Util::isSE());
    EXPECT_EQ(frame(), "setteion.png");
    const auto music = audio->callsOf("playMusic");
    ASSERT_EQ(music.size(), 1u);
    // The music that starts again is the file named under current_bgm, and it loops.
    EXPECT_EQ(music[0].file, "home.mp3");
    EXPECT_TRUE(music[0].loop);
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
}

}  // namespace
