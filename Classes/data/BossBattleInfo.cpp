/*
 * Keeps the state of a boss challenge in plain memory: the setters check no range and store
 * nothing, so a change is kept only once the record goes to Util::setBossBattleInfo, as
 * BossMatch::settle does after setting the final status.
 */
#include "data/BossBattleInfo.h"

BossBattleInfo::BossBattleInfo() = default;
BossBattleInfo::~BossBattleInfo() = default;

int BossBattleInfo::getBossNo() const { return bossNo_; }
void BossBattleInfo::setBossNo(int bossNo) { bossNo_ = bossNo; }
int BossBattleInfo::getStatus() const { return status_; }
void BossBattleInfo::setStatus(int status) { status_ = status; }
int BossBattleInfo::getBattleKind() const { return battleKind_; }
void BossBattleInfo::setBattleKind(int battleKind) { battleKind_ = battleKind; }
int BossBattleInfo::getPlayerWin() const { return playerWin_; }
void BossBattleInfo::setPlayerWin(int playerWin) { playerWin_ = playerWin; }
int BossBattleInfo::getBossWin() const { return bossWin_; }
void BossBattleInfo::setBossWin(int bossWin) { bossWin_ = bossWin; }
