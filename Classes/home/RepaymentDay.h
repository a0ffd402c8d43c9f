#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/HandOver.h"

class RewardVideoOffer;
class RoomHost;

// Repayment day in the home room: the debt collector comes, and the player pays the week's
// instalment in cash, through a helper found by a reward video, in gold wings, or gives up. The
// result screen is asked for once. The lucky helper is drawn when every room is built.
class RepaymentDay {
public:
    explicit RepaymentDay(RoomHost& room) : room_(room) {}
    ~RepaymentDay();
    RepaymentDay(const RepaymentDay&) = delete;
    RepaymentDay& operator=(const RepaymentDay&) = delete;

    // The room's set-up: the lucky helper, the tries and the instalment of the level.
    void setUp(int level);
    // The collector and the father at the door (0.75 s after the room is built).
    void arrive();
    // A tap on the room while the collector waits: the cash or the short-money popup.
    void decide();

    void showCashConfirm();
    void showShortMoney();
    void showHelperChoice();
    void showFailThenShortMoney(const std::string& line);
    void handOver(ZolvatResult result);

    // The helper's video runs on the shared offer's wait (created at the first helper asked).
    RewardVideoOffer& video();
    void checkAdMovie();
    void completeAdMovie();
    void completeAdMovieAfter();
    void cancelAdMovie();

    // The room is on stage again (a pushed screen left): a give-up whose delay ended meanwhile
    // hands over now.
    void roomEntered();

    int luckyHelper() const { return luckyHelper_; }
    int triesLeft() const { return triesLeft_; }
    int instalment() const { return instalment_; }
    bool videoRunning() const;
    const std::vector<int>& helpersAsked() const { return helpersAsked_; }
    std::string helperName(int n) const;

    // The give-up's wait between the collector's last line and the result screen. It runs on the
    // director's clock: a screen pushed over the room does not stop it.
    static constexpr float kGiveUpDelay = 1.0f;

private:
    void giveUp();
    void videoClosedEarly();
    void giveUpDelayEnded();

    RoomHost& room_;
    int instalment_ = 0;
    int luckyHelper_ = 0;
    int triesLeft_ = 0;
    int chosenHelper_ = 0;
    std::vector<int> helpersOffered_;
    std::vector<int> helpersAsked_;
    RewardVideoOffer* video_ = nullptr;  // a child of the room
    bool handedOver_ = false;  // the result screen has been asked for
    bool giveUpDue_ = false;   // the give-up's delay ended while the room was covered
    bool giveUpTimer_ = false;
};
