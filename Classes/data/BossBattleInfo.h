#pragma once
#include "engine/base/Ref.h"

// The running boss challenge: which boss, how far it has gone, the game it is fought in and
// the score. Stored as the single row of boss_battle_info (Util::getBossBattleInfo and
// Util::setBossBattleInfo); no screen keeps one between two store operations.
class BossBattleInfo : public engine::Ref {
public:
    // Progress of a challenge.
    enum Status {
        STATUS_ARMED = 1,      // the boss mail is due
        STATUS_MAIL_READ = 2,  // the boss comes at a later repayment
        STATUS_BATTLE = 4,     // the battle is under way
        STATUS_WON = 5,
        STATUS_LOST = 6,
    };

    BossBattleInfo();
    ~BossBattleInfo() override;

    virtual int getBossNo() const;
    virtual void setBossNo(int bossNo);
    virtual int getStatus() const;
    virtual void setStatus(int status);
    virtual int getBattleKind() const;
    virtual void setBattleKind(int battleKind);
    virtual int getPlayerWin() const;
    virtual void setPlayerWin(int playerWin);
    virtual int getBossWin() const;
    virtual void setBossWin(int bossWin);

private:
    int bossNo_ = 0;
    int status_ = 0;
    int battleKind_ = 0;
    int playerWin_ = 0;
    int bossWin_ = 0;
};
