// The demo content's data.db holds what every screen asks for at every life level.
#include <set>
#include <string>
#include <vector>

#include "MasterDataTest.h"
#include "data/EventData.h"
#include "data/EventEpisodeData.h"
#include "data/EventResultData.h"
#include "data/ItemData.h"
#include "data/KyabaData.h"
#include "data/KyabaGoodsData.h"
#include "data/KyabaQuestion.h"
#include "data/StoryData.h"
#include "data/SumoData.h"
#include "data/Util.h"
#include "data/VisitorData.h"
#include "data/WorkData.h"

namespace {

// Puts the demo content's data.db where the Util readers look for the updated copy, then asks
// those readers for the rows the game needs at each level, race and shop. SetUp runs the base
// fixture first and overwrites its test database afterwards. The tests go through the same public
// readers as the game, so a missing row shows up as an empty list, a null record or an empty text.
// Records arrive with a reference that belongs to the test: the two helpers release while they
// measure, and records whose fields are read are released by hand.
class DemoContentTest : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        // This has to follow the base SetUp, which writes the test fixture to the same
        // assets/data.db and would otherwise replace the demo rows.
        std::vector<unsigned char> bytes = files()->getDataFromFile(std::string(VELMI_DEMO_ASSETS) + "/data.db");
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(files()->writeDataToFile(bytes, dir_ + "assets/data.db"));
    }
};

template <class Record>
size_t sizeOf(std::vector<Record*> records) {
    // The vector holds plain pointers, so its size is still right after the releases. The caller
    // must not touch the records once this returns.
    for (Record* r : records) r->release();
    return records.size();
}

template <class Record>
bool exists(Record* record) {
    if (record) record->release();
    return record != nullptr;
}

}  // namespace

TEST_F(DemoContentTest, EveryLifeLevelHasVisitorsTalkAJobAndEpisodes) {
    for (int level = 1; level <= 10; ++level) {
        EXPECT_TRUE(exists(Util::getVisitorData(level))) << level;
        EXPECT_NE(Util::getWifeTalk(level), "") << level;
        WorkData* job = Util::getWorkDataByLevel(level);
        // Stops the test here, because the next lines dereference the job.
        ASSERT_NE(job, nullptr) << level;
        EXPECT_GT(job->getMin(), 0);
        // The job found by level must also be found by its own number, so both lookups have to
        // agree on the row.
        EXPECT_TRUE(exists(Util::getWorkData(job->getNo())));
        job->release();

        // Two episodes, so one is always left after the one answered last.
        std::vector<EventData*> events = Util::getEventDataArray(level);
        EXPECT_GE(events.size(), 2u) << level;
        for (EventData* e : events) {
            EXPECT_GT(sizeOf(Util::getEventEpisodeData(level, e->getEpisodeNo())), 0u) << level;
            for (int choice = 1; choice <= 3; ++choice)
                EXPECT_GT(sizeOf(Util::getEventResultData(level, e->getEpisodeNo(), choice)), 0u) << level;
            e->release();
        }
    }
}

TEST_F(DemoContentTest, EveryStoryTheStoryTypesPlayHasLines) {
    std::vector<int> scenarios = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 91, 92, 93, 1002};
    // Adds 101 to 104, 201 to 204 and 301 to 304, twelve scenarios on top of the fourteen listed.
    for (int boss = 1; boss <= 3; ++boss)
        for (int step = 1; step <= 4; ++step) scenarios.push_back(boss * 100 + step);
    for (int scenario : scenarios) EXPECT_GT(sizeOf(Util::getStoryDataArray(scenario)), 0u) << scenario;
}

TEST_F(DemoContentTest, SumoRacesDrawFiveAndTheBossSeriesFindsItsWrestlers) {
    for (int race = 1; race <= 3; ++race) {
        std::vector<SumoData*> wrestlers = Util::getSumoDataArray(race);
        EXPECT_GE(wrestlers.size(), 5u) << race;
        // The set merges equal odds, so a size of 5 needs five wrestlers of different strength.
        // Five wrestlers with two on the same odds would give 4 and fail.
        std::set<float> odds;
        for (SumoData* w : wrestlers) {
            odds.insert(w->getRate());
            w->release();
        }
        EXPECT_EQ(odds.size(), 5u) << "race " << race << " should offer every step of the odds table";
    }
    for (int no : {5, 10, 15}) EXPECT_TRUE(exists(Util::getSumoData(no))) << no;
}

TEST_F(DemoContentTest, ClubShopsHaveThreeHostessesWithPresentsTalkThanksAndQuiz) {
    std::set<int> rewardItems;
    for (int shop = 1; shop <= 3; ++shop) {
        std::vector<KyabaGoodsData*> goods = Util::getKyabaGoodsDataArray(shop);
        std::set<int> goodsOfShop;
        // The numbers are copied out because the records are gone after the sizeOf call below,
        // which is made for its releases and not for its result.
        for (KyabaGoodsData* g : goods) goodsOfShop.insert(g->getNo());
        EXPECT_EQ(goods.size(), 9u) << shop;
        sizeOf(goods);

        std::vector<KyabaData*> girls = Util::getKyabaDataArray(shop);
        EXPECT_EQ(girls.size(), 3u) << shop;
        for (KyabaData* girl : girls) {
            const int no = girl->getNo();
            EXPECT_EQ(girl->getWelcomes().size(), 3u);
            // A liked present has to be sold in the hostess's own shop, so a number from another
            // shop's goods fails.
            for (int like : {girl->getLike1stNo(), girl->getLike2ndNo(), girl->getLike3rdNo()})
                EXPECT_TRUE(goodsOfShop.count(like)) << "hostess " << no << " likes present " << like;
            EXPECT_TRUE(exists(Util::getItemData(girl->getItemNo()))) << no;
            rewardItems.insert(girl->getItemNo());
            EXPECT_FALSE(Util::getKyabaTalk(no).empty()) << no;
            for (int hearts = 1; hearts <= 5; ++hearts) EXPECT_FALSE(Util::getKyabaThanks(no, hearts).empty()) << no;
            KyabaQuestion* question = Util::getKyabaQuestion(no);
            ASSERT_NE(question, nullptr) << no;
            EXPECT_EQ(question->getSelect().size(), 3u);
            EXPECT_GE(question->getAnswerNo(), 1);
            EXPECT_LE(question->getAnswerNo(), 3);
            question->release();
            girl->release();
        }
    }
    // Three shops with three hostesses make nine rewards, and the set has nine members, so no two
    // hostesses share an item.
    EXPECT_EQ(rewardItems, (std::set<int>{101, 102, 103, 201, 202, 203, 301, 302, 303}));
}

TEST_F(DemoContentTest, TheFourteenItemsAreListed) {
    std::vector<int> shop, club;
    for (ItemData* item : Util::getItemDataArray(1)) {
        shop.push_back(item->getNo());
        item->release();
    }
    for (ItemData* item : Util::getItemDataArray(2)) {
        club.push_back(item->getNo());
        item->release();
    }
    // Vectors are compared, so the order and any duplicate count as well as the numbers.
    EXPECT_EQ(shop, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(club, (std::vector<int>{101, 102, 103, 201, 202, 203, 301, 302, 303}));
}
