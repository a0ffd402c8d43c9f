// Weeks played through the runner's real screens as a player plays them, in one session: seven
// cho-han visits (each visit's first stake spends the action) with the week's episode, repayment
// day (in cash, or given up at level 4 so that the level falls back to 2), the result, the
// level-change stories and the next week's room. The resident size must stay flat while the weeks
// go by (it grew with every server worker a long session reached). VELMI_WEEKS sets how many weeks
// (30 by default; 100 for the full figure).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "HostData.h"
#include "HostRunner.h"
#include "ResidentSize.h"
#include "engine/base/Ref.h"

// The sanitizers' allocators hold freed memory back and run many times slower: there the weeks
// are fewer and only the live objects are bounded.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kResidentSizeMeaningful = false;
constexpr int kDefaultWeeks = 4;
#else
constexpr bool kResidentSizeMeaningful = true;
constexpr int kDefaultWeeks = 30;
#endif

namespace {

// What the runner printed since the player's last command.
class Tail : public std::streambuf {
public:
    std::string text;
protected:
    int overflow(int c) override {
        if (c != EOF) text.push_back(static_cast<char>(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text.append(s, static_cast<size_t>(n));
        return n;
    }
};

// Plays weeks from what the runner shows, as a player would; notes the resident size and the live
// engine objects as each week's result screen opens.
class Player : public std::streambuf {
public:
    Player(Tail* tail, int weeks, std::string data) : tail_(tail), weeks_(weeks), data_(std::move(data)) {}
    int week = 0;
    std::vector<double> rss;
    std::vector<long> live;
protected:
    int underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        line_ = next() + "\n";
        setg(&line_[0], &line_[0], &line_[0] + line_.size());
        return traits_type::to_int_type(*gptr());
    }
private:
    std::string next() {
        const std::string t = tail_->text;
        if (t.find("\n== ") != std::string::npos || t.rfind("== ", 0) == 0) {
            size_t at = t.rfind("== ");
            view_ = t.substr(at);
        }
        const std::string screen = view_.substr(3, view_.find(" ==") - 3);
        if (screen == "ZolvatResultScene" && lastScreen_ != "ZolvatResultScene") {
            // The next week's money, as if earned: the level-3 instalment and the stakes of 100 of
            // two weeks (at most 1,400 lost, 2,800 won), too little for level 4, whose week gives
            // up so that the level falls back to 2; plenty at every other level.
            runSql(data_, "UPDATE user_status SET money = CASE WHEN level = 3 THEN 51400 ELSE 1000000000 END");
            ++week;
            rss.push_back(residentMb());
            live.push_back(engine::Ref::liveCount());
        }
        tail_->text.clear();
        lastScreen_ = screen;
        if (week > weeks_ || ++commands_ > 400 * weeks_) return "quit";
        auto has = [&](const std::string& s) { return view_.find(s) != std::string::npos; };
        // The first numbered target of the top section whose line holds the text.
        auto number = [&](const std::string& s) -> std::string {
            std::istringstream in(view_);
            std::string l;
            while (std::getline(in, l)) {
                if (l == "screen:") break;
                size_t b = l.find("  [");
                if (b == 0 && l.find(s) != std::string::npos) return l.substr(3, l.find(']') - 3);
            }
            return "";
        };
        if (has("tap MessageLayer")) return "tap MessageLayer\nwait 0.5";
        if (screen == "StoryScene") return "tap StoryScene\nwait 1.75";
        if (screen == "TitleScene") return "tap TitleScene\nwait 1.5";
        if (screen == "EpisodeEventScene" || screen == "ZolvatResultScene" ||
            (screen == "RoomScene" && has("popup:"))) {
            for (const char* b : {"button3.png", "button4.png", "button1.png", "yes", "OK", "button \""})
                if (!number(b).empty()) return number(b) + "\nwait 2";
            if (!number("tap " + screen).empty()) return "tap " + screen + "\nwait 1";
            return "wait 2";
        }
        if (screen == "RoomScene") {
            for (const char* b : {"button3.png", "あきらめる"})
                if (!number(b).empty()) return number(b) + "\nwait 2";
            // A day of the week: into the casino; repayment day has no footer, only the lines.
            if (!number("button casino").empty()) return "tap casino\nwait 2";
            if (!number("tap RoomScene").empty()) return "tap RoomScene\nwait 1";
            return "wait 2";
        }
        // The week's actions: cho-han visits of one deal, left through the result's quit. The
        // casino menu's end-of-week popup leads into the room by itself.
        if (screen == "CasinoScene") return has("popup:") ? "wait 2" : "tap cho-han\nwait 1";
        if (screen == "ChouhanScene") {
            if (!number("floor 1").empty()) return "tap floor 1\nwait 2";
            // A stake the money no longer covers (an episode took some): a little more, as if earned.
            if (has("お金が足りません")) runSql(data_, "UPDATE user_status SET money = money + 1000");
            // The bet popup's OK before its cancel; the result's quit has the cancel's caption.
            if (!number("OK").empty()) return "tap OK\nwait 3.5";
            if (!number("やめる").empty()) return "tap やめる\nwait 4";
            if (!number("3倍").empty()) return "tap 3倍 #1\nwait 9";
            return "wait 1";
        }
        // A screen the player does not know: tap it, and now and then press back.
        if (++elsewhere_ % 3 == 0) return "back\nwait 1";
        if (!number("tap " + screen).empty()) return "tap " + screen + "\nwait 1";
        return "wait 1";
    }
    Tail* tail_;
    int weeks_;
    std::string data_;
    int commands_ = 0;
    int elsewhere_ = 0;
    std::string view_ = "== ==";
    std::string lastScreen_;
    std::string line_;
};

}  // namespace

TEST(MemoryWeeks, ResidentSizeStaysFlatOverPlayedWeeks) {
    char tmpl[] = "/tmp/velmi-weeks-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string data = std::string(tmpl) + "/";
    {
        std::istringstream in("wait 2.5\ntap button14.png\nwait 0.5\ntype たろう\ntap pre_button_ok.png\nwait 2\n"
                              "tap TitleScene\nwait 1\ntap StoryScene\nwait 1\nquit\n");
        std::ostringstream out;
        HostOptions o;
        o.commands = &in;
        o.out = &out;
        o.virtualClock = true;
        o.logSink = [](const std::string&) {};
        ASSERT_EQ(runHost({"--data", data}, o), 0) << out.str();
    }
    ASSERT_TRUE(runSql(data, "UPDATE user_status SET money = 2000000000"));
    ASSERT_TRUE(seeTheCasinoSteps(data));
    const int weeks = getenv("VELMI_WEEKS") ? std::max(2, atoi(getenv("VELMI_WEEKS"))) : kDefaultWeeks;
    Tail tail;
    Player player(&tail, weeks, data);
    std::istream in(&player);
    std::ostream out(&tail);
    HostOptions o;
    o.commands = &in;
    o.out = &out;
    o.virtualClock = true;
    o.logSink = [](const std::string&) {};
    int code = runHost({"--data", data, "--seed", "3"}, o);
    EXPECT_EQ(code, 0);
    ASSERT_GT(player.rss.size(), static_cast<size_t>(weeks)) << "the player got stuck after week " << player.week;
    for (int w : {1, weeks / 2, weeks})
        std::printf("week %d: resident %.1f MB, live objects %ld\n", w, player.rss[w - 1], player.live[w - 1]);
    if (kResidentSizeMeaningful) {
        EXPECT_LT(player.rss[weeks - 1] - player.rss[0], 2.0);
    }
    EXPECT_LT(std::abs(player.live[weeks - 1] - player.live[0]), 20);
    if (std::system(("rm -rf '" + data + "'").c_str()) != 0) ADD_FAILURE() << "could not remove " << data;
}
