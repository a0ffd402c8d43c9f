// The host runner, headless on the virtual clock: a scripted first start through consent,
// nickname and registration against the embedded server, the asset update, the preload, the
// title and the room; then a second start on the same data folder; and one whole game week.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <jni.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>

#include "HostData.h"
#include "HostRunner.h"
#include "app/AppDelegate.h"
#include "data/Util.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace {

struct Session {
    int code = -1;
    std::string out;
    std::vector<std::string> logs;
    bool hasLog(const std::string& part) const {
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    int count(const std::string& part) const {
        int n = 0;
        for (size_t at = out.find(part); at != std::string::npos; at = out.find(part, at + 1)) ++n;
        return n;
    }
};

// Commands one after another on the virtual clock, or with `realTime` typed into the engine
// running at 60 frames a real second (the device clock then moves along).
Session play(const std::vector<std::string>& args, const std::string& script, bool realTime = false) {
    Session s;
    std::istringstream in(script);
    std::ostringstream out;
    std::mutex mutex;
    HostOptions options;
    options.commands = &in;
    options.out = &out;
    options.virtualClock = !realTime;
    options.logSink = [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        s.logs.push_back(line);
    };
    s.code = runHost(args, options);
    s.out = out.str();
    return s;
}

// A story moves by taps: each shows a line, changes the picture or ends the story.
std::string storyTaps(int taps) {
    std::string script;
    for (int i = 0; i < taps; ++i) script += "tap StoryScene\nwait 1.75\n";
    return script;
}
// The demo opening: four lines and one picture change; the level-up story into level 4: its
// picture, three lines.
constexpr int kOpeningTaps = 6;
constexpr int kLevelUpTaps = 5;

// The part of the output after the last echo of a command.
std::string after(const std::string& out, const std::string& command) {
    size_t at = out.rfind("> " + command + "\n");
    return at == std::string::npos ? "" : out.substr(at);
}

// The part of the output from the echo of a command to the next echo.
std::string between(const std::string& out, const std::string& command) {
    const std::string from = after(out, command);
    const size_t next = from.find("\n> ");
    return next == std::string::npos ? from : from.substr(0, next + 1);
}

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velmi-host-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        data = std::string(tmpl) + "/";
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + data + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << data;
    }
    std::string data;
};

TEST_F(RunnerTest, FirstStartThenSecondStart) {
    const Session first = play({"--data", data},
                               "wait 2.5\n"
                               "tap button14.png\n"
                               "wait 0.5\n"
                               "type たろう\n"
                               "tap pre_button_ok.png\n"
                               "wait 2\n"
                               "tap TitleScene\n"
                               "wait 1\n" +
                                   storyTaps(kOpeningTaps) +
                               "wait 1\n"
                               "quit\n");
    ASSERT_EQ(first.code, 0) << first.out;
    EXPECT_NE(first.out.find("server: http://127.0.0.1:"), std::string::npos);
    // Consent, then the nickname panel.
    EXPECT_NE(after(first.out, "wait 2.5").find("button agree (button14.png)"), std::string::npos) << first.out;
    EXPECT_NE(after(first.out, "wait 0.5").find("pre_button_ok.png"), std::string::npos) << first.out;
    EXPECT_NE(after(first.out, "type たろう").find("\"たろう\""), std::string::npos) << first.out;
    // Registration, the update from the embedded server, the preload and the title.
    EXPECT_TRUE(first.hasLog("ret message => >>10001<<"));
    EXPECT_TRUE(first.hasLog("update finished"));
    EXPECT_TRUE(first.hasLog("start to load data"));
    EXPECT_NE(after(first.out, "wait 2").find("== TitleScene =="), std::string::npos) << first.out;
    // The first tap plays the opening; its end leads into the room.
    EXPECT_NE(after(first.out, "wait 1").find("== RoomScene =="), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("== StoryScene =="), std::string::npos) << first.out;

    auto* files = engine::FileUtils::getInstance();
    EXPECT_TRUE(files->isFileExist(data + "assets/data.db"));
    EXPECT_TRUE(files->isFileExist(data + "assets/text/loadingtext.csv"));
    EXPECT_TRUE(files->isFileExist(data + "app.db"));

    // The same folder again: registered and up to date, straight to the title; its tap leads
    // into the room.
    // Numbers tap what the view lists, top first (the title's repair button over the title's own
    // tap); --dump adds the scene tree.
    const Session second = play({"--data", data, "--frame", "640x1136", "--dump"},
                                "wait 2\n"
                                "2\n"
                                "wait 1\n"
                                "quit\n");
    ASSERT_EQ(second.code, 0) << second.out;
    EXPECT_EQ(second.out.find("button14.png"), std::string::npos) << second.out;
    EXPECT_EQ(second.out.find("pre_button_ok.png"), std::string::npos) << second.out;
    EXPECT_TRUE(second.hasLog("already up to date"));
    EXPECT_FALSE(second.hasLog("create_user"));
    const std::string title = after(second.out, "wait 2");
    EXPECT_NE(title.find("== TitleScene ==\n"), std::string::npos) << second.out;
    EXPECT_NE(title.find("[2] tap TitleScene"), std::string::npos) << second.out;
    EXPECT_NE(title.find("\n  TitleScene (0,0) 320x568"), std::string::npos) << second.out;  // the tree
    EXPECT_NE(after(second.out, "wait 1").find("== RoomScene =="), std::string::npos) << second.out;
}

// The player row of a data folder: money, life level, action count ("" when unreadable).
std::string playerRow(const std::string& data) {
    sqlite3* db = nullptr;
    std::string row;
    if (sqlite3_open_v2((data + "app.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT money, level, action_count FROM user_status", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            row = std::to_string(sqlite3_column_int(st, 0)) + " " + std::to_string(sqlite3_column_int(st, 1)) + " " +
                  std::to_string(sqlite3_column_int(st, 2));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return row;
}

bool setMoney(const std::string& data, int money) {
    return runSql(data, "UPDATE user_status SET money = " + std::to_string(money));
}

// App-db keys of a data folder, written as the game writes them.
bool setAppKeys(const std::string& data, const std::vector<std::string>& keys) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open((data + "app.db").c_str(), &db) == SQLITE_OK;
    for (const std::string& key : keys)
        ok = ok && sqlite3_exec(db, ("INSERT INTO user_default_int (keyname, keyvalue) VALUES('" + key + "', 1)").c_str(),
                                nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// A first start through consent, nickname and registration to the title, then the opening
// skipped into the room.
const char* const kFirstStartIntoTheRoom =
    "wait 2.5\ntap button14.png\nwait 0.5\ntype たろう\ntap pre_button_ok.png\nwait 2\n"
    "tap TitleScene\nwait 1\ntap StoryScene\nwait 1\nquit\n";

// From the title into the room, past the casino step's message, and through the footer into the
// work screen's offer, past its two messages; the offer's start button is "tap OK".
const char* const kIntoTheWorkOffer =
    "wait 2\ntap TitleScene\nwait 1\n"
    "tap MessageLayer\nwait 1\n"
    "tap button_main4\nwait 1\n"  // the footer's work button
    "tap MessageLayer\nwait 1\ntap MessageLayer\nwait 1\n";

// The level-3 episode event that the week's first action meets with seed 13: its lines, the first
// time's help, the first choice (half the level-3 instalment, after a picture change) and OK.
const char* const kFirstEpisode =
    "wait 5\n"
    "tap EpisodeEventScene\nwait 1\ntap EpisodeEventScene\nwait 1\ntap EpisodeEventScene\nwait 1\n"
    "tap MessageLayer\nwait 1\ntap MessageLayer\nwait 1\ntap MessageLayer\nwait 1\ntap MessageLayer\nwait 1\n"
    "tap 交番に届ける\nwait 2\n"
    "tap EpisodeEventScene\nwait 3.5\n"
    "tap EpisodeEventScene\nwait 1\ntap EpisodeEventScene\nwait 1\ntap EpisodeEventScene\nwait 1\n"
    "tap button4.png\nwait 1.5\n";

// One action of the game week through the real screens, from the casino menu: the cho-han table's
// floor 1, the opening stake of 100 (a visit's first stake spends the action), a call of cho and
// the result's quit, which leaves as a game does: into the episode event, or back to the casino
// menu. From the room the footer's casino button comes first.
const char* const kChouhanAction =
    "tap cho-han\nwait 1\ntap floor 1\nwait 2\ntap OK\nwait 3.5\ntap 3倍 #1\nwait 9\ntap やめる\nwait 4\n";
const char* const kIntoTheCasino = "tap casino\nwait 2\n";

// A whole game week in the runner: seven cho-han visits, the first of them followed by an episode
// event, the header's end of the week into repayment day, the instalment in cash, the result with
// its level change and the level-up story, and the room of the next week.
TEST_F(RunnerTest, OneGameWeekFromTheRoomToTheNextWeek) {
    const Session first = play({"--data", data},
                               "wait 2.5\ntap button14.png\nwait 0.5\ntype たろう\ntap pre_button_ok.png\nwait 2\n"
                               "tap TitleScene\nwait 1\n" +
                                   storyTaps(kOpeningTaps) + "wait 1\nquit\n");
    ASSERT_EQ(first.code, 0) << first.out;
    ASSERT_EQ(playerRow(data), "30000 3 0");
    ASSERT_TRUE(setMoney(data, 100000));  // enough for the level-3 instalment of 50,000
    ASSERT_TRUE(seeTheCasinoSteps(data));

    std::string sixMore;
    for (int i = 0; i < 6; ++i) sixMore += kChouhanAction;
    engine::AudioEngine::getInstance()->clearCalls();
    const Session week = play({"--data", data, "--seed", "13"},
                              std::string("wait 2\ntap TitleScene\nwait 1\n") + kIntoTheCasino + kChouhanAction +
                                  kFirstEpisode + kIntoTheCasino + sixMore +
                                  "tap room\n"  // the end-of-week popup over the casino menu: the footer takes no tap
                                  "wait 10\n"   // the header's end of the week, then repayment day in the room
                                  "tap RoomScene\nwait 1\n"  // the collector's line
                                  "tap RoomScene\nwait 1\n"  // the decision: the cash popup
                                  "tap button3.png\nwait 2\n"
                                  "tap ZolvatResultScene\nwait 1\ntap ZolvatResultScene\nwait 1\n"
                                  "tap ZolvatResultScene\nwait 1\n"
                                  "tap button3.png\nwait 2\n" +  // the level popup, into the level-up story
                                  storyTaps(kLevelUpTaps) +
                                  "wait 1\n"
                                  "quit\n");
    ASSERT_EQ(week.code, 0) << week.out;
    // Each visit's first stake spends one action: the header counts the days down to none.
    size_t stake = 0;
    for (int left = 6; left >= 0; --left) {
        stake = week.out.find("> tap OK\n", stake + 1);
        ASSERT_NE(stake, std::string::npos) << week.out;
        const std::string days = "あと" + std::to_string(left) + "日";
        EXPECT_LT(week.out.find(days, stake), week.out.find("\n> ", stake + 1)) << days << week.out;
    }
    // The first visit's quit leads into the episode event; one a week.
    const size_t firstQuit = week.out.find("> tap やめる\n");
    const size_t episode = week.out.find("== EpisodeEventScene ==");
    EXPECT_LT(firstQuit, episode) << week.out;
    EXPECT_LT(episode, week.out.find("> tap cho-han", firstQuit)) << week.out;
    EXPECT_NE(week.out.find("\"所持金が 25,000円 ふえた!\""), std::string::npos) << week.out;
    EXPECT_EQ(week.out.find("== EpisodeEventScene ==", week.out.find("> tap button4.png")), std::string::npos)
        << week.out;
    const std::string full = after(week.out, "tap やめる");
    EXPECT_NE(full.find("あと0日"), std::string::npos) << week.out;
    EXPECT_NE(full.find("今週の行動は / おわりです"), std::string::npos) << week.out;  // the end-of-week popup
    EXPECT_NE(between(week.out, "tap room").find("nothing called room on this screen"), std::string::npos)
        << week.out;
    EXPECT_NE(after(week.out, "wait 10").find("== RoomScene =="), std::string::npos) << week.out;
    EXPECT_NE(week.out.find("50,000円 を返済します。"), std::string::npos) << week.out;
    EXPECT_NE(week.out.find("== ZolvatResultScene =="), std::string::npos) << week.out;
    EXPECT_TRUE(week.hasLog("story_type => 9")) << week.out;
    const std::string next = after(week.out, "wait 1");
    EXPECT_NE(next.find("== RoomScene =="), std::string::npos) << week.out;
    EXPECT_NE(next.find("あと7日"), std::string::npos) << week.out;
    EXPECT_NE(next.find("100,000円"), std::string::npos) << week.out;  // the level-4 instalment
    // 100,000 + 25,000 from the episode - 50,000, and seven stakes of 100 with one win of 300.
    EXPECT_EQ(playerRow(data), "74600 4 0");
    // The week's music and effects are found in the demo content.
    size_t sounds = 0;
    for (const auto& call : engine::AudioEngine::getInstance()->calls()) {
        if (call.file.empty()) continue;
        ++sounds;
        EXPECT_NE(call.path, "") << call.op << " " << call.file;
    }
    EXPECT_GT(sounds, 0u);
}

// An episode met after a cho-han visit and answered in the runner, then found in the event
// history of the extras screen, whose level change and data reset each lead into a fresh room. The
// extras open only once the last boss is beaten: until the sumo boss exists the test sets
// "all_clear" itself, and marks the first-time help and today's scratch card done so that the
// header's buttons answer.
TEST_F(RunnerTest, AnEpisodeFoundInTheHistoryThenTheExtrasLevelChangeAndReset) {
    const Session first = play({"--data", data}, kFirstStartIntoTheRoom);
    ASSERT_EQ(first.code, 0) << first.out;
    ASSERT_TRUE(seeTheCasinoSteps(data));
    ASSERT_TRUE(setAppKeys(data, {"all_clear"}));
    const Session session =
        play({"--data", data, "--seed", "13"},
             std::string("wait 2\ntap TitleScene\nwait 1.5\n") + kIntoTheCasino + kChouhanAction + kFirstEpisode +
                 // The status menu's extras, the history and its level 3.
                 "tap button_other1\nwait 1\ntap button_status4.png\nwait 1\n"
                 "tap bonus_button1.png\nwait 1\n"
                 "tap button_honjitsunooyaji_level3.png\nwait 2\ndump\n"
                 "tap button4.png\nwait 1\ntap button4.png\nwait 1\n"
                 // The level: 3 up twice to 5, applied.
                 "tap bonus_button2.png\nwait 1\ntap button_up.png\ntap button_up.png\ntap button3.png\nwait 3.5\n"
                 // The reset.
                 "tap button_other1\nwait 1\ntap button_status4.png\nwait 1\n"
                 "tap bonus_button3.png\nwait 1\ntap button1.png\nwait 3\n"
                 "quit\n");
    ASSERT_EQ(session.code, 0) << session.out;
    EXPECT_NE(after(session.out, "tap やめる").find("== EpisodeEventScene =="), std::string::npos) << session.out;
    const std::string history = after(session.out, "dump");
    EXPECT_NE(session.out.find("\"達成率 5%\""), std::string::npos) << session.out;  // 1 of the 20
    EXPECT_NE(history.find("[stamp2.png]"), std::string::npos) << session.out;
    const std::string changed = after(session.out, "wait 3.5");
    EXPECT_NE(changed.find("== RoomScene =="), std::string::npos) << session.out;
    EXPECT_NE(changed.find("\"200,000円\""), std::string::npos) << session.out;  // the level-5 instalment
    const std::string reset = after(session.out, "wait 3");
    EXPECT_NE(reset.find("== RoomScene =="), std::string::npos) << session.out;
    EXPECT_NE(reset.find("\"30,000円\""), std::string::npos) << session.out;
    EXPECT_EQ(playerRow(data), "30000 3 1");
}

// A part-time job in the runner: the room's work step leads to the footer's work button, the
// offer's start button, the job's end through `later`, the pay-out into the room; then
// the player's new name through the status menu's options screen.
TEST_F(RunnerTest, AJobFromTheOfferToThePayOutAndARename) {
    const Session first = play({"--data", data}, kFirstStartIntoTheRoom);
    ASSERT_EQ(first.code, 0) << first.out;
    // The casino step is done: the room shows the work step.
    ASSERT_TRUE(setAppKeys(data, {"tutorial1"}));

    const Session job = play({"--data", data},
                             std::string(kIntoTheWorkOffer) +
                             "tap OK\nwait 3.5\n"
                             "tap MessageLayer\nwait 1\ntap MessageLayer\nwait 1\ntap MessageLayer\nwait 1.5\n"
                             "tap working figure\n"
                             // a new name on the way: status menu, options, settings popup
                             "tap button_other1\nwait 1\ntap button_status2\nwait 1\ntap \"設定\"\nwait 1\n"
                             "type  はなこ \ntap pre_button_ok.png\nwait 0.5\n"
                             "tap close.png\nwait 1\ntap button_return\nwait 1\ntap close.png\nwait 1\n"
                             "later 3600\nwait 1.5\n"
                             "tap button3.png\nwait 1\n"  // the end button, then the pay-out
                             "tap button4.png\nwait 3.5\n"
                             "quit\n");
    ASSERT_EQ(job.code, 0) << job.out;
    EXPECT_NE(between(job.out, "tap OK").find("あと6日"), std::string::npos) << job.out;  // the start spends the action
    EXPECT_NE(job.out.find("バイトを はじめますか"), std::string::npos) << job.out;
    // The device clock moves with the game time: about twelve seconds of taps and waits, and the
    // tap on the working figure takes one more off.
    EXPECT_NE(after(job.out, "tap working figure").find("59分47秒"), std::string::npos) << job.out;
    EXPECT_NE(after(job.out, "wait 1.5").find("おわりました"), std::string::npos) << job.out;
    EXPECT_NE(job.out.find("6,200円 かせぎました"), std::string::npos) << job.out;
    EXPECT_NE(after(job.out, "wait 3.5").find("== RoomScene =="), std::string::npos) << job.out;
    EXPECT_EQ(after(job.out, "tap OK").find("このバイトを はじめますか"), std::string::npos) << job.out;  // no second offer
    EXPECT_EQ(playerRow(data), "36200 3 1");
    EXPECT_NE(after(job.out, "wait 0.5").find("名前を変えました"), std::string::npos) << job.out;

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((data + "app.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM user_status", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "はなこ");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The week's seventh action spent by the work screen's real start button: the new work screen's
// header has seen six and lets the week go on; the room's header, next, ends it.
TEST_F(RunnerTest, TheSeventhActionAsAJobEndsTheWeekAtTheNextHeader) {
    const Session first = play({"--data", data}, kFirstStartIntoTheRoom);
    ASSERT_EQ(first.code, 0) << first.out;
    ASSERT_TRUE(setAppKeys(data, {"tutorial1"}));
    ASSERT_TRUE(runSql(data, "UPDATE user_status SET action_count = 6"));

    const Session job = play({"--data", data},
                             std::string(kIntoTheWorkOffer) +
                             "tap OK\nwait 3.5\n"
                             "tap MessageLayer\nwait 1\ntap MessageLayer\nwait 1\ntap MessageLayer\nwait 1.5\n"
                             "tap button_main5\nwait 2\n"
                             "quit\n");
    ASSERT_EQ(job.code, 0) << job.out;
    EXPECT_NE(between(job.out, "tap OK").find("あと0日"), std::string::npos) << job.out;
    const std::string onWork = after(job.out, "wait 3.5");
    EXPECT_NE(onWork.find("== WorkScene =="), std::string::npos) << job.out;
    EXPECT_NE(onWork.find("あと0日"), std::string::npos) << job.out;
    // Only the room's header ends the week.
    const std::string beforeRoom = job.out.substr(0, job.out.rfind("> wait 2\n"));
    EXPECT_EQ(beforeRoom.find("今週の行動は / おわりです"), std::string::npos) << job.out;
    EXPECT_NE(after(job.out, "wait 2").find("今週の行動は / おわりです"), std::string::npos) << job.out;
    EXPECT_NE(after(job.out, "wait 2").find("== RoomScene =="), std::string::npos) << job.out;
    EXPECT_EQ(playerRow(data), "30000 3 7");
}

// A first-time bet: from the room's casino step through the casino's sumo button, the race, two
// swipes to the favourite, 100 tickets typed into the ticket box, buy and OK, into the bout.
TEST_F(RunnerTest, AFirstSumoBetThroughTheHelpIntoTheBout) {
    const Session first = play({"--data", data}, kFirstStartIntoTheRoom);
    ASSERT_EQ(first.code, 0) << first.out;
    std::string windowTaps;
    for (int i = 0; i < 4; ++i) windowTaps += "tap MessageLayer\nwait 1\n";
    const Session bet = play({"--data", data},
                             "wait 2\ntap TitleScene\nwait 1\n" + windowTaps +
                                 "tap button_main1\nwait 1\n" + windowTaps +  // the footer's casino button
                                 "tap sumo\nwait 1\n" + windowTaps +
                                 "tap sumou_select1\nwait 3\n" + windowTaps +
                                 "swipe left\nwait 0.5\nswipe left\nwait 0.5\n" + windowTaps +
                                 "tap ticket box\nwait 0.5\ntype 100\ntap button3.png\nwait 1\n" + windowTaps +
                                 "tap button5.png\nwait 1\ntap button1.png\nwait 6\nquit\n");
    ASSERT_EQ(bet.code, 0) << bet.out;
    EXPECT_NE(bet.out.find("== SumoScene =="), std::string::npos) << bet.out;
    EXPECT_NE(bet.out.find("tap ticket box"), std::string::npos) << bet.out;
    EXPECT_NE(after(bet.out, "wait 6").find("== SumoBattleScene =="), std::string::npos) << bet.out;
    EXPECT_FALSE(bet.hasLog("sumo data missing!!")) << bet.out;  // the bout found its wrestler
    EXPECT_EQ(playerRow(data), "20000 3 1");
}

TEST_F(RunnerTest, ShortAndUnsupportedScreensAndBadArguments) {
    const Session tiny = play({"--data", data, "--frame", "320x480"}, "wait 1\nquit\n");
    ASSERT_EQ(tiny.code, 0);
    EXPECT_NE(tiny.out.find("== NotPlayScene =="), std::string::npos) << tiny.out;
    EXPECT_NE(tiny.out.find("Sorry!!"), std::string::npos);

    const Session shortScreen = play({"--data", data, "--frame", "640x960"}, "quit\n");
    EXPECT_TRUE(shortScreen.hasLog("not 4inch"));
    EXPECT_NE(shortScreen.out.find("== LoadingScene =="), std::string::npos) << shortScreen.out;

    EXPECT_EQ(play({"--frame", "wide"}, "").code, 2);
    EXPECT_EQ(play({"--bogus"}, "").code, 2);
    EXPECT_EQ(play({"--video", "sometimes"}, "").code, 2);

    // Times out of range are refused with a hint; the runner goes on to the next command.
    const Session far = play({"--data", data, "--frame", "320x480"},
                             "wait 1e300\nwait -1\nlater 99999999999999999\nlater 3200000000\n"
                             "later 3600\nquit\n");
    ASSERT_EQ(far.code, 0);
    EXPECT_EQ(far.count("wait wants seconds up to a day"), 2) << far.out;
    EXPECT_EQ(far.count("later wants seconds"), 2) << far.out;
    EXPECT_NE(far.out.find("device clock 3600 s ahead"), std::string::npos) << far.out;

    // A share answer with no post waiting reaches nothing; an answer of another word is refused.
    const Session share = play({"--data", data, "--frame", "320x480"},
                               "share ok\nshare maybe\nshare cancel\nquit\n");
    ASSERT_EQ(share.code, 0);
    EXPECT_EQ(share.count("no screen waits for a share answer"), 2) << share.out;
    EXPECT_EQ(share.count("share wants ok or cancel"), 1) << share.out;
}

// Items bought in the shop until the gold wings run short, gold wings bought through the prompt
// from the store stand-in, the purchase finished in the confirmation left open, and the count
// found in the room's item bar and in the item viewer.
TEST_F(RunnerTest, ShopUntilShortBuyGoldWingsAndFindTheItem) {
    const Session first = play({"--data", data}, kFirstStartIntoTheRoom);
    ASSERT_EQ(first.code, 0) << first.out;
    // Six gold wings, and the room's first steps done so its buttons are free.
    ASSERT_TRUE(runSql(data,
                       "UPDATE user_status SET gold_wing = 6;"
                       "INSERT INTO user_default_int (keyname, keyvalue) VALUES"
                       " ('tutorial1', 1), ('tutorial15', 1), ('tutorial16', 1), ('tutorial33', 1);"));

    const Session shop = play({"--data", data},
                              "wait 2\ntap TitleScene\nwait 1\n"
                              "tap button_other2\nwait 1\n"                // the header's shop button
                              "tap \"x\" #2\nwait 1\ntap button5.png\nwait 1\n"  // item 2 for 3 wings
                              "tap \"x\" #2\nwait 1\ntap button5.png\nwait 1\n"
                              "tap \"x\" #2\nwait 1\ntap button5.png\nwait 1\n"  // short: the prompt
                              "tap button1.png\nwait 1\n"                   // into the purchase screen
                              "tap x 1 ￥120\ntap x 1 ￥120\ntap x 1 ￥120\n"   // three times 1 gold wing
                              "tap button_return\nwait 1\n"
                              "tap button5.png\nwait 1\n"                   // the confirmation still open
                              "tap button13.png\nwait 1\n"                  // close the shop
                              "tap icon_item02.png\nwait 1\n"               // the room's item bar
                              "tap button2.png\nwait 1\n"
                              "tap button_other1\nwait 1\ntap button_status1\nwait 1\n"
                              "tap \"x\" #2\nwait 1\n"                      // the viewer's item 2
                              "quit\n");
    ASSERT_EQ(shop.code, 0) << shop.out;
    const std::string prompt = after(shop.out, "tap button1.png");
    EXPECT_NE(shop.out.find("金の羽が たりません。"), std::string::npos) << shop.out;
    EXPECT_NE(prompt.find("== BuyScene =="), std::string::npos) << shop.out;
    EXPECT_NE(prompt.find("金の羽を 買う"), std::string::npos) << shop.out;
    EXPECT_TRUE(shop.hasLog("call delegate onSuccess [zolv...(13)]"));
    EXPECT_TRUE(shop.hasLog("purchase credit => zolv...(13) 1"));
    // Back from the purchase screen the confirmation is open, and the purchase goes through.
    const std::string back = after(shop.out, "tap button_return");
    EXPECT_NE(back.find("== RoomScene ==\npopup:\n  \"まねきねこ\""), std::string::npos) << shop.out;
    EXPECT_NE(back.find("button buy (button5.png)"), std::string::npos) << shop.out;
    EXPECT_NE(after(shop.out, "tap button13.png").find("button item 2 (icon_item02.png)"), std::string::npos) << shop.out;
    const std::string bar = after(shop.out, "tap icon_item02.png");
    EXPECT_NE(bar.find("\"まねきねこ\"\n  \"x\"\n  \"3\""), std::string::npos) << shop.out;
    const std::string viewer = after(shop.out, "tap \"x\" #2");
    EXPECT_NE(viewer.find("== ItemScene ==\npopup:\n  \"まねきねこ\"\n  \"x\"\n  \"3\""), std::string::npos)
        << shop.out;

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((data + "app.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT (SELECT num FROM user_item WHERE item_no = 2), gold_wing FROM user_status",
                                 -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 3);
    EXPECT_EQ(sqlite3_column_int(st, 1), 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A relative data folder is the working folder's: the first start gets through the update.
TEST_F(RunnerTest, RelativeDataFolderIsTakenFromTheWorkingFolder) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(data.c_str()), 0);
    const Session s = play({"--data", "./rel"}, "wait 2.5\ntap button14.png\nwait 0.5\ntype たろう\n"
                                                "tap pre_button_ok.png\nwait 2\nquit\n");
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_EQ(s.code, 0) << s.out;
    EXPECT_FALSE(s.hasLog("cannot create storage folder")) << s.out;
    EXPECT_TRUE(s.hasLog("update finished")) << s.out;
    EXPECT_NE(after(s.out, "wait 2").find("== TitleScene =="), std::string::npos) << s.out;
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(data + "rel/assets/data.db"));
}

const char* const kFirstStart =
    "wait 2.5\ntap agree\nwait 0.5\ntype たろう\ntap OK\nwait 2\ntap TitleScene\nwait 1\ntap StoryScene\nwait 1\nquit\n";

// A registered player past the first steps of the room and the work screen; `scratched` also
// marks today's scratch card done, so the room opens free.
void startPlayer(const std::string& data, bool scratched) {
    const Session first = play({"--data", data}, kFirstStart);
    ASSERT_EQ(first.code, 0) << first.out;
    ASSERT_TRUE(setAppKeys(data, {"tutorial1", "tutorial15", "tutorial16", "tutorial19", "tutorial20", "tutorial28",
                                  "tutorial30", "tutorial33"}));
    ASSERT_TRUE(runSql(data, "UPDATE user_status SET gold_wing = 0"));
    if (!scratched) return;
    engine::FileUtils::getInstance()->setWritablePath(data);
    engine::UserDefault::getInstance()->setIntegerForKey("last_scratch_day", Util::getDateInteger(0));
    engine::UserDefault::getInstance()->flush();
    engine::UserDefault::destroyInstance();
}

// The club menu's runner script: the list, a card and its enter, the ranking with its back and
// pop, and the album.
TEST_F(RunnerTest, TheClubMenuScriptPlaysThroughTheClub) {
    startPlayer(data, true);
    ASSERT_TRUE(setAppKeys(data, {"tutorial11", "tutorial12", "tutorial32"}));
    ASSERT_TRUE(runSql(data, "UPDATE user_status SET level = 3"));
    const Session s = play({"--data", data, "--script", std::string(VELMI_HOST_SCRIPTS) + "/club-menu.txt"}, "");
    ASSERT_EQ(s.code, 0) << s.out;
    // The sample ranking names the player's own row; the enter leads onto her floor.
    EXPECT_FALSE(s.hasLog("send kyaba score ret=> server error")) << s.out;
    EXPECT_NE(after(s.out, "expect あなた").find("found あなた"), std::string::npos) << s.out;
    EXPECT_NE(after(s.out, "expect KyabaFloorScene").find("== KyabaFloorScene =="), std::string::npos) << s.out;
}

// The daily card takes its scratches from touches that move: a drag over a spot scratches it, and
// so does a swipe from the middle of the screen over the middle spot.
TEST_F(RunnerTest, ADragScratchesTheDailyCard) {
    startPlayer(data, false);
    const Session s = play({"--data", data},
                           "wait 2\ntap TitleScene\nwait 2\ndrag 62 284 112 284\nwait 1\nswipe right\nquit\n");
    ASSERT_EQ(s.code, 0) << s.out;
    EXPECT_NE(after(s.out, "wait 2").find("あと 3 回 けずれます"), std::string::npos) << s.out;
    EXPECT_NE(between(s.out, "drag 62 284 112 284").find("あと 2 回 けずれます"), std::string::npos) << s.out;
    EXPECT_TRUE(s.hasLog("scrached add => 1000")) << s.out;
    EXPECT_NE(between(s.out, "swipe right").find("あと 1 回 けずれます"), std::string::npos) << s.out;
}

// A running job: its countdown is one changed line a second between the screens the commands
// print (the device clock moves with the game time waited). Then the quick end's confirmation with too few gold
// wings opens the prompt over it, and the view lists the prompt's two buttons first and none of
// the confirmation's, which no tap reaches.
TEST_F(RunnerTest, ACountdownTicksInOneLineAndThePromptCoversTheQuickEnd) {
    startPlayer(data, true);
    const Session job = play({"--data", data}, "wait 2\ntap TitleScene\nwait 2\ntap work\nwait 1\ntap OK\nwait 3.5\nquit\n");
    ASSERT_EQ(job.code, 0) << job.out;
    const size_t started = job.out.find("> tap OK\n");
    ASSERT_NE(started, std::string::npos) << job.out;
    const std::string running = job.out.substr(started);
    EXPECT_NE(between(running, "tap OK").find("あと6日"), std::string::npos) << running;
    const size_t first = running.find("== WorkScene =="), last = running.rfind("== WorkScene ==");
    ASSERT_LT(first, last) << running;  // after the start and after the wait
    EXPECT_EQ(running.find("== WorkScene ==", first + 1), last) << running;
    const std::string ticking = running.substr(first, last - first);
    EXPECT_GE(std::count(ticking.begin(), ticking.end(), '~'), 2) << running;
    EXPECT_NE(ticking.find("\n~ \"59分5"), std::string::npos) << running;

    const Session s = play({"--data", data},
                           "wait 2\ntap TitleScene\nwait 2\ntap work\nwait 1\ntap quick end\nwait 1\ntap yes\nwait 1\n"
                           "1\nwait 1\nquit\n");
    ASSERT_EQ(s.code, 0) << s.out;
    const std::string confirmation = between(s.out, "tap quick end");
    EXPECT_NE(confirmation.find("button yes (button1.png)"), std::string::npos) << confirmation;
    EXPECT_NE(confirmation.find("button no (button2.png)"), std::string::npos) << confirmation;
    const std::string prompt = between(s.out, "tap yes");
    EXPECT_NE(prompt.find("== WorkScene ==\npopup:\n  \"金の羽が たりません。\"\n  \"金の羽を 買いますか？\"\n"
                          "  [1] button yes (button1.png)\n  [2] button close (button11.png)\npopup:\n"),
              std::string::npos)
        << prompt;
    EXPECT_EQ(prompt.find("[3]"), std::string::npos) << prompt;
    EXPECT_EQ(prompt.find("button no (button2.png)"), std::string::npos) << prompt;
    // [1] is the prompt's buy button: into the purchase screen.
    EXPECT_NE(between(s.out, "1").find("== BuyScene =="), std::string::npos) << s.out;
}

// The extras screen by words and pictures: the other app's link leaves a trace line of the page
// it opens, and "tap button4" presses back (button4.png), not the link (bonus_button4.png); a
// part of several names says which targets it could mean.
TEST_F(RunnerTest, WholeNamesFirstAndATraceOfTheOpenedPage) {
    startPlayer(data, true);
    ASSERT_TRUE(setAppKeys(data, {"all_clear", "tutorial22", "tutorial25", "tutorial36", "tutorial46", "tutorial47"}));
    const Session s = play({"--data", data},
                           "wait 2\ntap TitleScene\nwait 2\ntap status\nwait 1\ntap extras\nwait 1\n"
                           "tap other app #1\nwait 1\ntap button4\nwait 1\ntap button_status\nquit\n");
    ASSERT_EQ(s.code, 0) << s.out;
    const std::string extras = between(s.out, "tap extras");
    EXPECT_NE(extras.find("[4] button other app (bonus_button4.png)"), std::string::npos) << extras;
    EXPECT_NE(extras.find("button back (button4.png)"), std::string::npos) << extras;
    const std::string link = between(s.out, "tap other app #1");
    EXPECT_NE(link.find("\njava: openURL http"), std::string::npos) << link;
    EXPECT_TRUE(s.hasLog("java: openURL http")) << s.out;
    EXPECT_NE(between(s.out, "tap button4").find("== RoomScene =="), std::string::npos) << s.out;
    const std::string vague = between(s.out, "tap button_status");
    EXPECT_NE(vague.find("button_status could mean any of (add #N):\n  [2] button items (button_status1.png)"),
              std::string::npos)
        << vague;
}

// A caption names its button; the game's own exit ends the runner with 0, and the footer's
// buttons take no tap while the exit confirmation covers the room.
TEST_F(RunnerTest, CaptionsNameButtonsAndTheGamesExitEndsTheRunner) {
    startPlayer(data, true);
    const Session s = play({"--data", data},
                           "wait 2\ntap TitleScene\nwait 2\ntap status\nwait 1\ntap options\nwait 1\n"
                           "tap back\nwait 1\ntap close\nwait 1\nback\nwait 1\ntap casino\ntap yes\nwait 5\ndump\n");
    ASSERT_EQ(s.code, 0) << s.out;
    EXPECT_NE(between(s.out, "tap options").find("button \"設定\""), std::string::npos) << s.out;
    EXPECT_NE(between(s.out, "tap casino").find("nothing called casino on this screen"), std::string::npos) << s.out;
    EXPECT_NE(after(s.out, "tap yes").find("the game has ended\n"), std::string::npos) << s.out;
    EXPECT_EQ(s.out.find("> wait 5"), std::string::npos) << s.out;  // nothing runs after the end
}

// In --script mode a step that finds nothing ends the run with a failing status naming the line;
// `expect` waits on game time for its text first.
TEST_F(RunnerTest, AFailingScriptStepEndsTheRunNamingItsLine) {
    const std::string script = data + "check.txt";
    std::ofstream(script) << "# the consent comes first\nexpect LoadingScene\nexpect 同意して 3\n"
                             "expect まだない画面 0.5\nwait 1\n";
    const Session s = play({"--data", data, "--script", script}, "");
    EXPECT_EQ(s.code, 3) << s.out;
    EXPECT_NE(s.out.find("found 同意して"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find(script + ":4: expected まだない画面 within 0.5 s; not found\n"), std::string::npos) << s.out;
    EXPECT_EQ(s.out.find("> wait 1"), std::string::npos) << s.out;

    std::ofstream(script) << "wait 2.5\ntap nothing-like-this\n";
    const Session tap = play({"--data", data, "--script", script}, "");
    EXPECT_EQ(tap.code, 3) << tap.out;
    EXPECT_NE(tap.out.find(script + ":2: nothing called nothing-like-this on this screen"), std::string::npos) << tap.out;

    // Typed (not scripted) the same step reports and goes on.
    const Session typed = play({"--data", data}, "tap nothing-like-this\nwait 0.1\nquit\n");
    EXPECT_EQ(typed.code, 0) << typed.out;
    EXPECT_NE(typed.out.find("> wait 0.1"), std::string::npos) << typed.out;
}

// The repayment day's helper through the scripted reward video: watched to the end 3 s of game
// time after it starts, it answers as the Java side would; each step leaves its trace line.
TEST_F(RunnerTest, TheRewardVideoIsWatchedOnTheRepaymentDay) {
    startPlayer(data, true);
    ASSERT_TRUE(runSql(data, "UPDATE user_status SET action_count = 7, money = 10000"));
    const Session s = play({"--data", data, "--video", "watched"},
                           "wait 2\ntap TitleScene\nwait 10\ntap RoomScene\nwait 1\ntap RoomScene\nwait 1\n"
                           "tap 助っ人を呼ぶ\nwait 1\ntap 長屋のご隠居\nwait 1.5\nwait 2\nquit\n");
    ASSERT_EQ(s.code, 0) << s.out;
    EXPECT_NE(between(s.out, "tap 長屋のご隠居").find("java: video start\n"), std::string::npos) << s.out;
    EXPECT_EQ(between(s.out, "wait 1.5").find("video watched"), std::string::npos) << s.out;
    EXPECT_NE(after(s.out, "wait 2").find("java: video watched to the end\n"), std::string::npos) << s.out;
    EXPECT_TRUE(s.hasLog("java: video watched to the end")) << s.out;
    EXPECT_FALSE(s.hasLog("reply shape error")) << s.out;  // the embedded server's samples
}

// `later` moves the device clock for good: a restart on the same folder keeps the offset.
TEST_F(RunnerTest, LaterIsKeptAcrossARestart) {
    const Session first = play({"--data", data, "--frame", "320x480"}, "later 1800\nquit\n");
    ASSERT_EQ(first.code, 0) << first.out;
    const Session second = play({"--data", data, "--frame", "320x480"}, "later 60\nquit\n");
    EXPECT_NE(second.out.find("device clock 1860 s ahead"), std::string::npos) << second.out;
}

// Typed commands: the reading thread may still be reading after "quit" ended the session (a
// terminal read cannot be cut short); a line it reads then must land in state that outlives the
// session (the sanitizers see a write into the gone session otherwise).
TEST_F(RunnerTest, InputReadAfterQuitLandsSafely) {
    // Gives "quit", then holds the next read until released; then one more line and the end.
    struct HeldInput : std::streambuf {
        std::mutex mutex;
        std::condition_variable cv;
        int stage = 0;  // 0: quit given, 1: released, 2: late line given, 3: end reached
        std::string buffer;
        int_type underflow() override {
            std::unique_lock<std::mutex> lock(mutex);
            if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
            if (buffer.empty()) {
                buffer = "quit\n";
            } else if (stage == 0 || stage == 1) {
                cv.wait(lock, [this] { return stage == 1; });
                stage = 2;
                buffer = "wait 1\n";
            } else {
                stage = 3;
                cv.notify_all();
                return traits_type::eof();
            }
            setg(&buffer[0], &buffer[0], &buffer[0] + buffer.size());
            return traits_type::to_int_type(*gptr());
        }
    };
    // Left to the reading thread, which may still hold it when the test ends.
    static HeldInput held;
    static std::istream in(&held);
    std::ostringstream out;
    HostOptions options;
    options.commands = &in;
    options.out = &out;
    options.logSink = [](const std::string&) {};
    ASSERT_EQ(runHost({"--data", data}, options), 0) << out.str();
    std::unique_lock<std::mutex> lock(held.mutex);
    held.stage = 1;
    held.cv.notify_all();
    EXPECT_TRUE(held.cv.wait_for(lock, std::chrono::seconds(10), [] { return held.stage == 3; }));
}

}  // namespace

// The start-up hook as the Android glue calls it: one log line, and a new delegate that takes
// the place of the earlier one.
void android_app_init(JNIEnv* env);

namespace {

TEST(StartupHookTest, CreatesAndReplacesTheDelegate) {
    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    android_app_init(nullptr);
    engine::Application* first = engine::Application::getInstance();
    ASSERT_NE(dynamic_cast<AppDelegate*>(first), nullptr);
    android_app_init(nullptr);
    engine::Application* second = engine::Application::getInstance();
    EXPECT_NE(dynamic_cast<AppDelegate*>(second), nullptr);
    EXPECT_NE(second, first);
    engine::setLogSink(nullptr);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "D/main: android_app_init"), 2);
}

}  // namespace

namespace {

// A player past the opening for the casino scripts: the first-time steps of the room and the
// casino seen (and those named), today's scratch card done.
void startCasinoPlayer(const std::string& data, const std::vector<std::string>& alsoSeen = {}) {
    const Session first = play({"--data", data}, kFirstStartIntoTheRoom);
    ASSERT_EQ(first.code, 0) << first.out;
    ASSERT_TRUE(seeTheCasinoSteps(data));
    std::vector<std::string> seen = {"show_opening"};
    seen.insert(seen.end(), alsoSeen.begin(), alsoSeen.end());
    ASSERT_TRUE(setAppKeys(data, seen));
}

}  // namespace

// The runner script of a cho-han visit, on a player whose first-time steps are seen: the casino
// menu with its native video, floor 1, two deals (the first stake spends the week's day) and the
// way back to the menu.
TEST_F(RunnerTest, TheChouhanVisitScriptPlaysAVisit) {
    startCasinoPlayer(data);
    const std::string script = std::string(VELMI_SOURCE_DIR) + "/host/scripts/chouhan-visit.txt";
    const Session visit = play({"--data", data, "--seed", "1", "--script", script}, "");
    ASSERT_EQ(visit.code, 0) << visit.out;
    EXPECT_NE(visit.out.find("ad kit: native video plays"), std::string::npos) << visit.out;
    EXPECT_NE(after(visit.out, "tap cho-han").find("ad kit: native video stops"), std::string::npos) << visit.out;
    EXPECT_NE(after(visit.out, "tap floor 1").find("== ChouhanScene =="), std::string::npos) << visit.out;
    EXPECT_NE(after(visit.out, "tap OK").find("あと6日"), std::string::npos) << visit.out;
    EXPECT_NE(visit.out.find("java: interstitial"), std::string::npos) << visit.out;
    EXPECT_NE(after(visit.out, "wait 4").find("== CasinoScene =="), std::string::npos) << visit.out;
}

// The club visit script: a first start, the hand-over from the room to the first hostess's
// floor (its own action), one present with its cut-in, and the way back into the club menu.
TEST_F(RunnerTest, ClubVisitScriptGivesAPresentAndReturnsToTheClub) {
    const std::string script = std::string(VELMI_SOURCE_DIR) + "/host/scripts/club-visit.txt";
    const Session s = play({"--data", data, "--script", script}, "");
    ASSERT_EQ(s.code, 0) << s.out;
    EXPECT_NE(s.out.find("visit hostess 1\n"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("effect: kyaba_cutin.mp3"), std::string::npos) << s.out;
    EXPECT_EQ(playerRow(data), "22000 3 1");  // the second favourite's 8,000, one action
    EXPECT_NE(after(s.out, "expect KyabaScene 4").find("found KyabaScene"), std::string::npos) << s.out;
}

// The first sumo bout through the real screens: a first-time bet from the casino's sumo button,
// the pushes, the forced chance and its stop, the payout and the way back to the casino.
TEST_F(RunnerTest, TheFirstSumoBoutScriptPlaysToItsPayout) {
    const Session first = play({"--data", data}, kFirstStartIntoTheRoom);
    ASSERT_EQ(first.code, 0) << first.out;
    const std::string script = std::string(VELMI_HOST_SCRIPTS) + "/sumo-first-bout.txt";
    const Session bout = play({"--data", data, "--seed", "1", "--script", script}, "");
    ASSERT_EQ(bout.code, 0) << bout.out;
    EXPECT_NE(after(bout.out, "tap keiba_stopbutton").find("払い戻し 15,000円"), std::string::npos) << bout.out;
    EXPECT_NE(after(bout.out, "tap back").find("== CasinoScene =="), std::string::npos) << bout.out;
}

// The fever visit script: three actions used make a fever day; the video, watched to the end on
// the recording Java side, starts the fever with its tracking event and music; the calls pay four
// and eight times, the history lists every entry and the help turns its pages.
TEST_F(RunnerTest, TheChouhanFeverScriptPlaysAFeverVisit) {
    startCasinoPlayer(data);
    ASSERT_TRUE(runSql(data, "UPDATE user_status SET action_count = 3"));
    const std::string script = std::string(VELMI_SOURCE_DIR) + "/host/scripts/chouhan-fever.txt";
    const Session visit = play({"--data", data, "--seed", "1", "--video", "watched", "--script", script}, "");
    ASSERT_EQ(visit.code, 0) << visit.out;
    EXPECT_NE(after(visit.out, "tap floor 2").find("りっぱな商人級"), std::string::npos) << visit.out;
    const std::string accepted = after(visit.out, "tap yes");
    EXPECT_NE(accepted.find("java: video start"), std::string::npos) << visit.out;
    EXPECT_NE(accepted.find("java: video watched to the end"), std::string::npos) << visit.out;
    EXPECT_NE(accepted.find("java: track 71690"), std::string::npos) << visit.out;
    EXPECT_NE(accepted.find("fever.mp3"), std::string::npos) << visit.out;
    EXPECT_NE(after(visit.out, "tap OK").find("4倍"), std::string::npos) << visit.out;
    const std::string history = after(visit.out, "tap 履歴");
    for (const char* row : {"\"1回目\"", "\"5回目\"", "\"10回目\""})
        EXPECT_NE(history.find(row), std::string::npos) << row << visit.out;
    EXPECT_NE(after(visit.out, "tap next").find("フィーバー中は"), std::string::npos) << visit.out;
    EXPECT_NE(after(visit.out, "wait 4").find("== EpisodeEventScene =="), std::string::npos) << visit.out;
}

// The items script: an item chosen from the table's picker by its use popup hides a call at once,
// and after ten deals the close warning's button leaves the table.
TEST_F(RunnerTest, TheChouhanItemsScriptUsesAnItemAndEndsOnTheCloseWarning) {
    startCasinoPlayer(data);
    ASSERT_TRUE(runSql(data, "INSERT INTO user_item (no, item_no, num) VALUES(1, 202, 1)"));
    const std::string script = std::string(VELMI_SOURCE_DIR) + "/host/scripts/chouhan-items.txt";
    const Session visit = play({"--data", data, "--seed", "1", "--script", script}, "");
    ASSERT_EQ(visit.code, 0) << visit.out;
    // The calls right after the use: one "3倍" left beside "6倍", and no item left to choose.
    const std::string used = after(visit.out, "tap yes");
    const std::string shown = used.substr(0, used.find("> wait 1"));
    size_t threes = 0;
    for (size_t at = shown.find("button \"3倍\""); at != std::string::npos; at = shown.find("button \"3倍\"", at + 1))
        ++threes;
    EXPECT_EQ(threes, 1u) << visit.out;
    EXPECT_NE(shown.find("button \"6倍\""), std::string::npos) << visit.out;
    EXPECT_EQ(shown.find("item 202"), std::string::npos) << visit.out;
    EXPECT_NE(after(visit.out, "expect 本日の勝負はここまで").find("found"), std::string::npos) << visit.out;
    EXPECT_NE(after(visit.out, "tap close").find("== CasinoScene =="), std::string::npos) << visit.out;
}

namespace {

// The casino player with the kabu table's first-time steps seen; with a boss, a kabu boss battle
// under way (record status 4, battle kind 3).
void startKabuPlayer(const std::string& data, bool boss) {
    startCasinoPlayer(data, {"tutorial18", "tutorial37", "tutorial39", "tutorial43", "tutorial50"});
    if (boss) {
        ASSERT_TRUE(runSql(data, "INSERT INTO boss_battle_info VALUES(3, 4, 3, 0, 0)"));
    }
}

std::string kabuScript(const char* name) { return std::string(VELMI_HOST_SCRIPTS) + "/" + name; }

}  // namespace

// A kabu visit through the real screens: the casino menu's kabu button, floor 1, a stake of 500
// (the week's day spent), the line choice, the deal won and taken, and the way back.
TEST_F(RunnerTest, TheKabuVisitScriptPlaysADeal) {
    startKabuPlayer(data, false);
    const Session s = play({"--data", data, "--seed", "1", "--script", kabuScript("kabu-visit.txt")}, "");
    ASSERT_EQ(s.code, 0) << s.out;
    EXPECT_NE(after(s.out, "tap kabu").find("== KabuScene =="), std::string::npos) << s.out;
    EXPECT_NE(after(s.out, "tap 500").find("あと6日"), std::string::npos) << s.out;
    EXPECT_NE(after(s.out, "tap line 1 card").find("cards: line 1 ["), std::string::npos) << s.out;
    EXPECT_NE(after(s.out, "tap Take it").find("You won 1,000!"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("java: interstitial"), std::string::npos) << s.out;
    EXPECT_NE(after(s.out, "expect CasinoScene").find("found CasinoScene"), std::string::npos) << s.out;
}

// Ten deals of a visit end in the close warning, whose button leaves for the casino menu.
TEST_F(RunnerTest, TheKabuTenDealsScriptEndsInTheCloseWarning) {
    startKabuPlayer(data, false);
    const Session s = play({"--data", data, "--seed", "1", "--script", kabuScript("kabu-ten-deals.txt")}, "");
    ASSERT_EQ(s.code, 0) << s.out;
    EXPECT_NE(after(s.out, "expect The table is closing").find("found The table is closing"), std::string::npos)
        << s.out;
    EXPECT_NE(after(s.out, "expect CasinoScene").find("found CasinoScene"), std::string::npos) << s.out;
}

// The whole kabu boss match from a stored kind-3 battle: the story's boss cut-in opens the boss
// table, deals until the player's fifth win, the tracking event and the boss story.
TEST_F(RunnerTest, TheKabuBossMatchScriptPlaysToTheStory) {
    startKabuPlayer(data, true);
    const Session s = play({"--data", data, "--seed", "1", "--script", kabuScript("kabu-boss-match.txt")}, "");
    ASSERT_EQ(s.code, 0) << s.out;
    EXPECT_NE(after(s.out, "expect KabuScene").find("Boss three picks"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("java: track 71692"), std::string::npos) << s.out;
    EXPECT_NE(after(s.out, "expect StoryScene").find("found StoryScene"), std::string::npos) << s.out;
}

// The double-up with the retry's video: watched, the lost game is played again and won, the run
// shared; closed early (the same script up to the accept), the message, the offer again and the
// decline end the run as lost.
TEST_F(RunnerTest, TheKabuDoubleUpScriptReplaysALostGameForAVideo) {
    startKabuPlayer(data, false);
    const std::string path = kabuScript("kabu-double-up.txt");
    const Session watched = play({"--data", data, "--seed", "1", "--video", "watched", "--script", path}, "");
    ASSERT_EQ(watched.code, 0) << watched.out;
    EXPECT_NE(watched.out.find("double-up game 2: base 10, card 5"), std::string::npos) << watched.out;
    EXPECT_NE(after(watched.out, "tap yes").find("java: track 71695"), std::string::npos) << watched.out;
    EXPECT_NE(after(watched.out, "wait 9").find("double-up game 2: base 5, card down"), std::string::npos)
        << watched.out;
    EXPECT_NE(watched.out.find("java: share 1 Won 2 double-ups in a row: 4,000! Velmisquor"), std::string::npos)
        << watched.out;
    EXPECT_NE(after(watched.out, "expect CasinoScene").find("found CasinoScene"), std::string::npos) << watched.out;

    std::ifstream in(path);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string script = whole.str();
    const size_t accept = script.find("tap yes\n");
    ASSERT_NE(accept, std::string::npos);
    const std::string second = data + "closed/";
    ASSERT_EQ(mkdir(second.c_str(), 0700), 0);
    startKabuPlayer(second, false);
    const Session closed = play({"--data", second, "--seed", "1", "--video", "closed"},
                                script.substr(0, accept) +
                                    "tap yes\nwait 2\nexpect The video was closed early\ntap back\nwait 1\n"
                                    "expect Watch a video\ntap no\nwait 1.5\nexpect You lost\nquit\n");
    ASSERT_EQ(closed.code, 0) << closed.out;
    EXPECT_NE(after(closed.out, "tap yes").find("java: video closed early"), std::string::npos) << closed.out;
    EXPECT_NE(after(closed.out, "expect Watch a video").find("found Watch a video"), std::string::npos) << closed.out;
    EXPECT_NE(after(closed.out, "expect You lost").find("found You lost"), std::string::npos) << closed.out;
}
