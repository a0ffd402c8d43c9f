#pragma once

// One visit of the cho-han or kabu table: the life of one screen. Its first accepted stake is
// the visit's one action of the game week, later stakes are free, and leaving before any stake
// costs nothing. A visit allows ten deals; the table build after the tenth shows the close
// warning instead of the table. The screen holds one for its whole life.
class TableVisit {
public:
    static constexpr int kDealsPerVisit = 10;

    // Whether the deals of a boss match count towards the ten: they do on cho-han and do not on
    // kabu.
    enum class BossDeals { Count, DontCount };

    explicit TableVisit(BossDeals bossDeals) : bossDeals_(bossDeals) {}

    // A fresh visit: no stake accepted, no deal started.
    void reset();

    // A stake accepted: the first of the visit spends its action (Week::spendAction). True when
    // this stake spent it.
    bool acceptStake();
    // The same for a stake the visit also takes from the money: the first together with its
    // action in one transaction (Week::spendActionWithStake), later ones alone.
    bool acceptStake(int stake);
    // A stake has been accepted during this visit: leaving then asks for an episode event.
    bool isPlayed() const { return played_; }

    // A deal starts: counted, except a boss-match deal on a table whose boss deals do not count.
    void startDeal(bool bossMatch);
    // A deal played again for free gives its count back.
    void giveBackDeal();
    int playCount() const { return playCount_; }

    // Ten deals started: the next table build shows the close warning, whose only button leaves.
    bool isClosed() const { return playCount_ >= kDealsPerVisit; }

private:
    BossDeals bossDeals_;
    bool played_ = false;
    int playCount_ = 0;
};
