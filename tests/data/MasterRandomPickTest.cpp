// The random readers: each pick shuffles the candidates with a fresh twister seeded once from
// the device, and the episode pick keeps the level's episode in play and never repeats the one
// answered last.
#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "MasterDataTest.h"
#include "data/EventData.h"
#include "data/KyabaQuestion.h"
#include "data/Util.h"
#include "data/VisitorData.h"

namespace {

// What a fresh mt19937 seeded with seed picks from the candidates in query order.
template <class T>
T expectedPick(std::vector<T> candidates, uint32_t seed) {
    // The standard does not fix how std::shuffle uses its generator, so the expected pick is
    // worked out with the same library and not written down as a constant. The list is a copy, so
    // the caller's order survives for the next seed.
    std::mt19937 twister(seed);
    std::shuffle(candidates.begin(), candidates.end(), twister);
    return candidates.front();
}

// Ties a reader to the keys it may return. The shuffle moves positions and not values, so the same
// candidates listed in another order would predict other picks.
struct RandomCase {
    const char* call;
    std::vector<std::string> candidates;  // in query order
    std::function<std::string()> pick;    // the picked candidate's key, its record released
};

template <class Record>
std::string keyOf(Record* record, const std::function<std::string(Record*)>& key) {
    // A reader that finds nothing shows up as a failed comparison with "null" and does not crash
    // the test.
    if (!record) return "null";
    std::string k = key(record);
    record->release();
    return k;
}

}  // namespace

TEST_F(MasterDataTest, RandomReadersPickEveryCandidateByAFreshlySeededShuffle) {
    const std::vector<RandomCase> cases = {
        {"getVisitorData(4)", {"3", "7"},
         [] {
             // The visitor's number is enough as a key, because the two candidates differ in it.
             return keyOf<VisitorData>(Util::getVisitorData(4), [](VisitorData* v) { return std::to_string(v->getNo()); });
         }},
        {"getWifeTalk(3)", {"あなた\nがんばって", "ごはんよ"}, [] { return Util::getWifeTalk(3); }},
        {"getKyabaQuestion(1)", {"好きな/色は?|1|赤/い|正解\nよ|ちがう\nわ", "好きな花は?|1|梅|そうよ|ざんねん"},
         [] {
             // Several fields are joined to show that they come from the same row. The first
             // option keeps its slash, while the two messages have line breaks.
             return keyOf<KyabaQuestion>(Util::getKyabaQuestion(1), [](KyabaQuestion* q) {
                 return q->getQuestion() + "|" + std::to_string(q->getGirlsNo()) + "|" + q->getSelect().at(0) + "|" +
                        q->getValidMessage() + "|" + q->getInvalidMessage();
             });
         }},
        {"getEventData(1)", {"2", "1", "3"},
         [this] {
             // getEventData stores what it picks and returns it again as long as it is in play.
             // Without the delete, the seeds after the first would get the first pick back and
             // draw nothing.
             sql("DELETE FROM episode_event_history");
             return keyOf<EventData>(Util::getEventData(1), [](EventData* e) { return std::to_string(e->getEpisodeNo()); });
         }},
    };
    for (const RandomCase& c : cases) {
        std::set<std::string> seen;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            seed_ = seed;
            // Reset for each pick so the check below counts the seeds taken by this call alone.
            seedCalls_ = 0;
            // Taken before the call. The pick releases the record it returns, so any surplus must
            // be candidates the reader kept.
            const long live = engine::Ref::liveCount();
            const std::string picked = c.pick();
            EXPECT_EQ(picked, expectedPick(c.candidates, seed)) << c.call << " seed " << seed;
            EXPECT_EQ(seedCalls_, 1) << c.call << ": one device seed per pick";
            EXPECT_EQ(engine::Ref::liveCount(), live) << c.call << ": the candidates not picked leaked";
            seen.insert(picked);
        }
        // Forty seeds have to reach each candidate, which a reader that leaves some out could not
        // do.
        EXPECT_EQ(seen, std::set<std::string>(c.candidates.begin(), c.candidates.end())) << c.call;
    }
}

TEST_F(MasterDataTest, EpisodePickIsStoredAndReturnedUntilTheEpisodeEnds) {
    // The value is of no importance, since the test reads the picked episode from the result and
    // compares against that.
    seed_ = 7;
    EventData* first = Util::getEventData(1);
    ASSERT_NE(first, nullptr);
    const int episode = first->getEpisodeNo();
    first->release();
    // Status 0 stands for an episode in play. If episode 2 was picked, the row reads "1|2|0".
    EXPECT_EQ(episodeHistory(), std::vector<std::string>{"1|" + std::to_string(episode) + "|0"});
    EXPECT_EQ(Util::getCurrentEpisodeNo(1), episode);

    // Asked again with other seeds, the episode in play comes back and nothing is drawn or written.
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        seed_ = seed;
        seedCalls_ = 0;
        EventData* again = Util::getEventData(1);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getEpisodeNo(), episode);
        again->release();
        // No seed is taken, so the stored episode was looked up and not drawn again by luck.
        EXPECT_EQ(seedCalls_, 0);
    }
    EXPECT_EQ(episodeHistory(), std::vector<std::string>{"1|" + std::to_string(episode) + "|0"});
}

TEST_F(MasterDataTest, EpisodeAnsweredLastIsNeverPickedAgain) {
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // Level 1 has answered episode 2, which is what status 1 says. The row is rebuilt for each
        // seed because the pick replaces it.
        sql("DELETE FROM episode_event_history; INSERT INTO episode_event_history VALUES(1, 2, 1)");
        seed_ = seed;
        EventData* event = Util::getEventData(1);
        ASSERT_NE(event, nullptr);
        EXPECT_NE(event->getEpisodeNo(), 2) << "seed " << seed;
        // The query order is 2, 1, 3. Episode 2 has to be left out before the shuffle, because
        // shuffling three and skipping the answered one would give other picks for the same seed.
        EXPECT_EQ(event->getEpisodeNo(), expectedPick(std::vector<int>{1, 3}, seed)) << "seed " << seed;
        // There is still one row for the level: the pick takes the place of the answered episode
        // and starts with status 0.
        EXPECT_EQ(episodeHistory(), std::vector<std::string>{"1|" + std::to_string(event->getEpisodeNo()) + "|0"});
        seen.insert(event->getEpisodeNo());
        event->release();
    }
    EXPECT_EQ(seen, (std::set<int>{1, 3}));
}

TEST_F(MasterDataTest, LevelWhoseOnlyEventWasAnsweredLastHasNoneLeft) {
    // Episode 1 is the only event of level 2 in the fixture, so leaving it out empties the list of
    // candidates.
    sql("INSERT INTO episode_event_history VALUES(2, 1, 1)");
    const long live = engine::Ref::liveCount();
    EXPECT_EQ(Util::getEventData(2), nullptr);
    // The event that was read and then left out must be released although nothing is returned.
    EXPECT_EQ(engine::Ref::liveCount(), live);
    // The answered row stays, so asking again leads to the same result.
    EXPECT_EQ(episodeHistory(), std::vector<std::string>{"2|1|1"});

    // A level without any event stores nothing either.
    EXPECT_EQ(Util::getEventData(3), nullptr);
    EXPECT_EQ(episodeHistory(), std::vector<std::string>{"2|1|1"});
}

TEST_F(MasterDataTest, EpisodeInPlayThatLeftTheMasterDataIsReplaced) {
    // Episode 9 was picked before an asset update removed it.
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // Status 0 says episode 9 is in play, but no event has that number. The reader has to fall
        // back to a new draw and not return null.
        sql("DELETE FROM episode_event_history; INSERT INTO episode_event_history VALUES(1, 9, 0)");
        seed_ = seed;
        EventData* event = Util::getEventData(1);
        ASSERT_NE(event, nullptr);
        // All three events are candidates here, since no existing episode was answered last.
        EXPECT_EQ(event->getEpisodeNo(), expectedPick(std::vector<int>{2, 1, 3}, seed));
        // The history must now name the new pick, or each later call would come across episode 9
        // again.
        EXPECT_EQ(Util::getCurrentEpisodeNo(1), event->getEpisodeNo());
        seen.insert(event->getEpisodeNo());
        event->release();
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}
