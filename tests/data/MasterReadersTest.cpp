// The master-data readers against the fixture data.db: what each query returns, in which order,
// which rows the column-0 test drops, which texts get line breaks, and that nothing leaks.
#include <functional>
#include <sstream>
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

// Turns whatever the Util readers return into text, so that one table of calls and expected texts
// can check fields, row order and missing results. fields joins the values of a record, a dump
// overload chooses them per type, and take checks the reference count, dumps and releases. A
// second table calls the readers for their number of results, which serves the leak test as well
// as the tests with missing or broken databases. The remaining tests change the two data.db copies
// to show which one is read.
std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (size_t i = 0; i < texts.size(); ++i) out += (i ? "," : "") + texts[i];
    return out;
}

// Fields joined by "|".
template <class... T>
std::string fields(const T&... values) {
    // A stream takes numbers and texts alike. Floats come out in its default format, so odds of
    // 50.0 appear as "50" and 10.3 as "10.3" in the expected texts.
    std::ostringstream out;
    // The counter decides about the separator, not the text so far, so an empty first value still
    // gets its "|" and the columns stay in place. The fold over the comma operator runs from left
    // to right, which keeps the order of the arguments.
    int i = 0;
    ((out << (i++ ? "|" : "") << values), ...);
    return out.str();
}

// The dump overloads have to be declared before the take templates, which look up the name where
// they are defined.
std::string dump(VisitorData* r) {
    return fields(r->getNo(), r->getTarget(), r->getRate(), r->getMinLevel(), r->getMaxLevel(), r->getAsk(),
                  r->getAnswer());
}
std::string dump(StoryData* r) {
    return fields(r->getNo(), r->getLevel(), r->getPart(), r->getImageName(), r->getMessage());
}
std::string dump(SumoData* r) {
    return fields(r->getNo(), r->getName(), r->getLevel(), r->getRace(), r->getRate(), r->getWaku(), r->getCallName(),
                  r->getRank());
}
std::string dump(WorkData* r) { return fields(r->getNo(), r->getName(), r->getLevel(), r->getMoney(), r->getMin()); }
// The talks are dumped as a number. The expected texts have 0 there, because these readers leave
// the talks unfilled and getKyabaTalk delivers them separately.
std::string dump(KyabaData* r) {
    return fields(r->getNo(), r->getName(), r->getBlood(), r->getZensyoku(), r->getSeikaku(), r->getComment(),
                  joined(r->getWelcomes()), r->getPresentComment(), r->getLime(), r->getLimeThanks(),
                  r->getLimeEigyo(), r->getLevel(), r->getItemNo(), r->getMitsugiMoney(), r->getTalks().size(),
                  r->getLike1stNo(), r->getLike2ndNo(), r->getLike3rdNo());
}
std::string dump(KyabaGoodsData* r) { return fields(r->getNo(), r->getName(), r->getLevel(), r->getPrice()); }
std::string dump(KyabaQuestion* r) {
    return fields(r->getGirlsNo(), r->getQuestion(), joined(r->getSelect()), r->getAnswerNo(), r->getValidMessage(),
                  r->getInvalidMessage());
}
std::string dump(ItemData* r) { return fields(r->getNo(), r->getName(), r->getDetail()); }
std::string dump(EventData* r) {
    return fields(r->getLevel(), r->getEpisodeNo(), r->getEpisode(), r->getSelect1(), r->getSelect2(),
                  r->getSelect3(), r->getResult1(), r->getResult2(), r->getResult3(), r->getResultStatus1(),
                  r->getResultStatus2(), r->getResultStatus3());
}
std::string dump(EventEpisodeData* r) {
    return fields(r->getLevel(), r->getEpisodeNo(), r->getEpisode(), r->getNo(), r->getImageName(), r->getMessage());
}
std::string dump(EventResultData* r) {
    return fields(r->getLevel(), r->getEpisodeNo(), r->getSelectNo(), r->getEpisode(), r->getNo(), r->getisChange(),
                  r->getImageName(), r->getMessage());
}

// Records as "a;b;c", each checked to come with exactly the caller's one reference, then released.
template <class Record>
std::string take(std::vector<Record*> records) {
    std::string out;
    for (size_t i = 0; i < records.size(); ++i) {
        // More than one reference would survive the single release below and leave the record
        // alive.
        EXPECT_EQ(records[i]->getReferenceCount(), 1u);
        // The text is built before the release, as the record may be gone after it.
        out += (i ? ";" : "") + dump(records[i]);
        records[i]->release();
    }
    return out;
}
template <class Record>
std::string take(Record* record) {
    // A missing record reads "null", an empty text or list of texts "empty", and an empty list of
    // records "". A failed comparison therefore shows which kind of nothing came back.
    if (!record) return "null";
    // Goes through the list version so that a single record gets the same reference check and
    // release.
    return take(std::vector<Record*>{record});
}
std::string take(const std::vector<std::string>& lines) { return lines.empty() ? "empty" : joined(lines); }
std::string take(const std::string& line) { return line.empty() ? "empty" : line; }

// One call with the text it must produce. The call is kept as a function because the table is
// built once, while each test prepares its own database.
struct ReaderCase {
    const char* call;
    std::function<std::string()> read;
    const char* expected;
};

// Only readers with one possible answer here; the random choices are covered elsewhere.
const std::vector<ReaderCase>& readerCases() {
    // The arguments avoid levels with more than one possible answer: visitor 3 comes at levels 1
    // to 5 and visitor 7 at 4 to 10, so level 4 is left to the random tests. In the expected texts
    // names keep their slashes, while messages and comments have line breaks. Number 0 finds no
    // single record, but getItemDataArray(0) gives the same club items as 2. The shop list ends
    // with item 99 and the club list begins with 101, which pins down the border between them.
    static const std::vector<ReaderCase> cases = {
        // MaxLevel from column 3, MinLevel from column 4, No and Target the same column.
        {"getVisitorData(7)", [] { return take(Util::getVisitorData(7)); }, "7|7|-20|4|10|借金取り|さようなら"},
        {"getVisitorData(1)", [] { return take(Util::getVisitorData(1)); }, "3|3|10|1|5|こんにちは\n元気?|また\n来ます"},
        {"getVisitorData(11)", [] { return take(Util::getVisitorData(11)); }, "null"},
        {"getWifeTalk(4)", [] { return take(Util::getWifeTalk(4)); }, "ひとつだけ"},
        {"getWifeTalk(9)", [] { return take(Util::getWifeTalk(9)); }, "empty"},
        {"getStoryDataArray(101)", [] { return take(Util::getStoryDataArray(101)); },
         "1|101|1|story/a.png|一行目\n続き;2|101|2|story_b.png|二行目;3|101|1|story_c.png|三行目"},
        {"getStoryDataArray(5)", [] { return take(Util::getStoryDataArray(5)); }, ""},
        {"getSumoDataArray(1)", [] { return take(Util::getSumoDataArray(1)); },
         "1|川一|1|1|50|0|かわいち|序二段;3|海一|3|1|10.3|0|うみいち|幕下;5|山一|5|1|1.5|0|やまいち/呼|大関"},
        {"getSumoDataArray(2)", [] { return take(Util::getSumoDataArray(2)); },
         "6|川二|9|2|2.7|0|かわに|関脇;10|山二|10|2|1.5|0|やまに|横綱"},
        {"getSumoData(11)", [] { return take(Util::getSumoData(11)); }, "11|川三|11|3|50|0|かわさん|前頭"},
        {"getSumoData(0)", [] { return take(Util::getSumoData(0)); }, "null"},
        {"getWorkData(1)", [] { return take(Util::getWorkData(1)); }, "1|ティッシュ/配り|1|1000|30"},
        {"getWorkDataByLevel(2)", [] { return take(Util::getWorkDataByLevel(2)); }, "3|夜の皿洗い|2|2500|90"},
        {"getWorkDataByLevel(5)", [] { return take(Util::getWorkDataByLevel(5)); }, "null"},
        {"getKyabaDataArray(1)", [] { return take(Util::getKyabaDataArray(1)); },
         "1|さくら|O|学生|元気|はじめまして|ようこそ,こんばんは,おかえり|花がすき|ひま?|ありがと|待ってる|1|101|1000|0|1|2|3;"
         "2|はな/子|A/B|受付/係|やさしい/性格|よろしく\nね|いらっしゃい\nませ,また\n来たの,うれしい\nわ|プレゼント\nちょうだい|"
         "ライム\nです|ありがと\nう|お店\n来て|1|102|3000|0|3|2|1"},
        {"getKyabaData(3)", [] { return take(Util::getKyabaData(3)); },
         "3|もみじ|AB|秘書|クール|二階の子|どうも,また,ふふ|時計がいい|ねえ|どうも|おいで|2|201|9000|0|3|1|2"},
        {"getKyabaData(0)", [] { return take(Util::getKyabaData(0)); }, "null"},
        {"getKyabaGoodsDataArray(1)", [] { return take(Util::getKyabaGoodsDataArray(1)); },
         "1|チョコ|1|1000;2|花束/大|1|5000"},
        {"getKyabaGoodsData(3)", [] { return take(Util::getKyabaGoodsData(3)); }, "3|時計|2|50000"},
        {"getKyabaTalk(1)", [] { return take(Util::getKyabaTalk(1)); }, "話\nその一,話その二"},
        {"getKyabaTalk(9)", [] { return take(Util::getKyabaTalk(9)); }, "empty"},
        {"getKyabaThanks(1, 1)", [] { return take(Util::getKyabaThanks(1, 1)); }, "ありがと\n一,ありがと二"},
        {"getKyabaThanks(1, 2)", [] { return take(Util::getKyabaThanks(1, 2)); }, "段二の礼"},
        {"getKyabaQuestion(2)", [] { return take(Util::getKyabaQuestion(2)); }, "2|二の問い|a,b,c|1|x|y"},
        {"getKyabaQuestion(9)", [] { return take(Util::getKyabaQuestion(9)); }, "null"},
        {"getItemData(3)", [] { return take(Util::getItemData(3)); }, "3|じしゃく|当たりが\nわかる"},
        {"getItemData(0)", [] { return take(Util::getItemData(0)); }, "null"},
        {"getItemDataArray(1)", [] { return take(Util::getItemDataArray(1)); },
         "1|時間/延長|一回ふえる;3|じしゃく|当たりが\nわかる;99|九十九|最後の店の品"},
        {"getItemDataArray(2)", [] { return take(Util::getItemDataArray(2)); }, "101|塩|押しが強い;201|さいころ|よく出る"},
        {"getItemDataArray(0)", [] { return take(Util::getItemDataArray(0)); }, "101|塩|押しが強い;201|さいころ|よく出る"},
        // Event texts are taken as they stand.
        {"getEventDataArray(1)", [] { return take(Util::getEventDataArray(1)); },
         "1|1|迷子|送る|泣く|逃げる|お礼|なし|なし|4|5|6;1|2|落とし物/二|拾う|届ける|無視|得/した|感謝|何も|1|2|3;"
         "1|3|宝くじ|買う|見る|帰る|当たり|はずれ|ふつう|7|8|9"},
        {"getEventDataArray(0)", [] { return take(Util::getEventDataArray(0)); }, ""},
        {"getEventDataByEpisodeNo(1, 3)", [] { return take(Util::getEventDataByEpisodeNo(1, 3)); },
         "1|3|宝くじ|買う|見る|帰る|当たり|はずれ|ふつう|7|8|9"},
        {"getEventDataByEpisodeNo(0, 1)", [] { return take(Util::getEventDataByEpisodeNo(0, 1)); }, "null"},
        {"getEventEpisodeData(1, 1)", [] { return take(Util::getEventEpisodeData(1, 1)); },
         "1|1|迷子/の子|1|ep/a.png|子供が\n泣いている;1|1|迷子/の子|2|ep_b.png|二つ目"},
        {"getEventEpisodeData(0, 1)", [] { return take(Util::getEventEpisodeData(0, 1)); }, ""},
        {"getEventResultData(1, 1, 1)", [] { return take(Util::getEventResultData(1, 1, 1)); },
         "1|1|1|迷子/の子|1|1|res/a.png|送った\nよ;1|1|1|迷子/の子|2|0|res_b.png|終わり"},
        {"getEventResultData(1, 1, 2)", [] { return take(Util::getEventResultData(1, 1, 2)); },
         "1|1|2|迷子|1|0|res_c.png|別の選択"},
        {"getEventResultData(0, 1, 1)", [] { return take(Util::getEventResultData(0, 1, 1)); }, ""},
    };
    return cases;
}

// Every reader once, with arguments that find rows in the fixture; the number of results.
struct ReaderCall {
    const char* call;
    std::function<size_t()> count;
};

template <class Record>
size_t countOf(std::vector<Record*> records) {
    // The size belongs to the vector and not to the records, so it can be read after they are
    // released.
    for (Record* r : records) r->release();
    return records.size();
}
template <class Record>
size_t countOf(Record* record) {
    // A single record counts as 1 and a null as 0, so both kinds of reader fit the same checks.
    if (!record) return 0;
    record->release();
    return 1;
}

const std::vector<ReaderCall>& everyReader() {
    // getVisitorData(4) and getEventData(1) choose at random, which does not matter here because
    // any choice counts as 1. getEventData also writes its pick to the episode history, so the
    // tests without usable data look at that table as well.
    static const std::vector<ReaderCall> calls = {
        {"getVisitorData", [] { return countOf(Util::getVisitorData(4)); }},
        {"getWifeTalk", [] { return Util::getWifeTalk(3).empty() ? size_t(0) : size_t(1); }},
        {"getStoryDataArray", [] { return countOf(Util::getStoryDataArray(101)); }},
        {"getSumoDataArray", [] { return countOf(Util::getSumoDataArray(1)); }},
        {"getSumoData", [] { return countOf(Util::getSumoData(5)); }},
        {"getWorkData", [] { return countOf(Util::getWorkData(2)); }},
        {"getWorkDataByLevel", [] { return countOf(Util::getWorkDataByLevel(2)); }},
        {"getKyabaDataArray", [] { return countOf(Util::getKyabaDataArray(1)); }},
        {"getKyabaData", [] { return countOf(Util::getKyabaData(1)); }},
        {"getKyabaGoodsDataArray", [] { return countOf(Util::getKyabaGoodsDataArray(1)); }},
        {"getKyabaGoodsData", [] { return countOf(Util::getKyabaGoodsData(1)); }},
        {"getKyabaTalk", [] { return Util::getKyabaTalk(1).size(); }},
        {"getKyabaThanks", [] { return Util::getKyabaThanks(1, 1).size(); }},
        {"getKyabaQuestion", [] { return countOf(Util::getKyabaQuestion(1)); }},
        {"getItemData", [] { return countOf(Util::getItemData(1)); }},
        {"getItemDataArray", [] { return countOf(Util::getItemDataArray(1)); }},
        {"getEventDataArray", [] { return countOf(Util::getEventDataArray(1)); }},
        {"getEventData", [] { return countOf(Util::getEventData(1)); }},
        {"getEventDataByEpisodeNo", [] { return countOf(Util::getEventDataByEpisodeNo(1, 1)); }},
        {"getEventEpisodeData", [] { return countOf(Util::getEventEpisodeData(1, 1)); }},
        {"getEventResultData", [] { return countOf(Util::getEventResultData(1, 1, 1)); }},
    };
    return calls;
}

void expectEveryReaderEmpty() {
    // The reader's name is printed on failure, since the loop alone would not tell which one
    // returned something.
    for (const ReaderCall& reader : everyReader()) EXPECT_EQ(reader.count(), 0u) << reader.call;
}

}  // namespace

TEST_F(MasterDataTest, ReadersReturnTheFixtureRowsInOrderWithoutLeaking) {
    for (const ReaderCase& c : readerCases()) {
        // Measured anew for each call, so a leak is reported with the reader that caused it and
        // does not spoil the cases after it.
        const long live = engine::Ref::liveCount();
        EXPECT_EQ(c.read(), c.expected) << c.call;
        EXPECT_EQ(engine::Ref::liveCount(), live) << c.call << " left records alive";
    }
}

TEST_F(MasterDataTest, EveryReaderHandsOverWhatItReturnsAndReleasesTheRest) {
    for (const ReaderCall& reader : everyReader()) {
        const long live = engine::Ref::liveCount();
        // A reader that finds nothing would pass the leak check without proving much, so it has to
        // return something first.
        EXPECT_GT(reader.count(), 0u) << reader.call;
        EXPECT_EQ(engine::Ref::liveCount(), live) << reader.call << " left records alive";
    }
}

TEST_F(MasterDataTest, SumoOddsFollowTheDistanceFromTheStrongestOfTheRace) {
    struct Case {
        int level, race;
        float odds;
    };
    // The strongest levels are 5, 10 and 15 for races 1 to 3, and other races count like race 1.
    // Distances 0 to 4 from the strongest give 1.5, 2.7, 10.3, 20 and 50. Level 12 in race 3 is 3
    // away and gives 20. Anything outside that range, such as level 5 in race 2 at distance 5 or
    // level 6 in race 1 above the top, falls back to 1.5.
    const Case cases[] = {
        {5, 1, 1.5f},  {4, 1, 2.7f},   {3, 1, 10.3f}, {2, 1, 20.0f},  {1, 1, 50.0f},  {0, 1, 1.5f},
        {6, 1, 1.5f},  {-3, 1, 1.5f},  {10, 2, 1.5f}, {9, 2, 2.7f},   {6, 2, 50.0f},  {5, 2, 1.5f},
        {11, 2, 1.5f}, {15, 3, 1.5f},  {14, 3, 2.7f}, {12, 3, 20.0f}, {11, 3, 50.0f}, {10, 3, 1.5f},
        {16, 3, 1.5f}, {1, 0, 50.0f},  {4, 7, 2.7f},  {14, 4, 1.5f},
    };
    // The floats are compared exactly, which works as long as the function returns the table
    // values themselves and calculates nothing.
    for (const Case& c : cases)
        EXPECT_EQ(Util::getSumoRate(c.level, c.race), c.odds) << "level " << c.level << " race " << c.race;
    EXPECT_EQ(Util::getSumoMaxStrengthOfLevel(1), 5);
    EXPECT_EQ(Util::getSumoMaxStrengthOfLevel(2), 10);
    EXPECT_EQ(Util::getSumoMaxStrengthOfLevel(3), 15);
    // Races below 1 and above 3 take the value of race 1, which is why the odds above for races 0,
    // 4 and 7 are measured from 5.
    EXPECT_EQ(Util::getSumoMaxStrengthOfLevel(0), 5);
    EXPECT_EQ(Util::getSumoMaxStrengthOfLevel(4), 5);
}

TEST_F(MasterDataTest, SumoPlayCountLivesInTheAppDbKeyStore) {
    // A count that was never set reads as 0, so a new player needs no special treatment.
    EXPECT_EQ(Util::getSumoPlayCount(), 0);
    Util::setSumoPlayCount(3);
    EXPECT_EQ(Util::getSumoPlayCount(), 3);
    // Reads the same value through the general getter, so the key name is part of what is checked
    // here. Renaming it would lose the counts already saved.
    EXPECT_EQ(Util::getUserDefaultInt("sumo_play_count"), 3);
    Util::setSumoPlayCount(0);
    EXPECT_EQ(Util::getSumoPlayCount(), 0);
}

TEST_F(MasterDataTest, WithoutTheUpdatedCopyTheStartUpCopyIsRead) {
    // What remains is the copy that initApp wrote to the writable directory.
    ASSERT_TRUE(files()->removeFile(dir_ + "assets/data.db"));
    ItemData* item = Util::getItemData(3);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getName(), "じしゃく");
    item->release();
    // SQLite by default creates a database file that it is asked to open and can't find. An empty
    // file left here would hide the start-up copy from later reads, because the readers do not
    // fall back when a table is missing. A size of -1 means the file does not exist.
    EXPECT_EQ(files()->getFileSize(dir_ + "assets/data.db"), -1) << "a reader created the update's data.db";
}

TEST_F(MasterDataTest, TheUpdatedCopyWinsOverTheStartUpCopy) {
    // The name is changed in the updated copy alone, so the text that comes back tells which of
    // the two files was read.
    sql("UPDATE item_data SET name = '新しい' WHERE no = 3", "assets/data.db");
    ItemData* item = Util::getItemData(3);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getName(), "新しい");
    item->release();
}

TEST_F(MasterDataTest, NoDatabaseGivesEmptyResultsAndCreatesNoFile) {
    // Both copies have to go, since either of them would be enough to answer the readers.
    ASSERT_TRUE(files()->removeFile(dir_ + "assets/data.db"));
    ASSERT_TRUE(files()->removeFile(dir_ + "data.db"));
    const long live = engine::Ref::liveCount();
    // This includes getEventData, which would write to the episode history if it found an event.
    // The last check of this test depends on that call.
    expectEveryReaderEmpty();
    EXPECT_EQ(Util::getWifeTalk(3), "");
    EXPECT_EQ(engine::Ref::liveCount(), live);
    // Neither place may hold a new file, for the same reason as in the test without the updated
    // copy.
    EXPECT_EQ(files()->getFileSize(dir_ + "assets/data.db"), -1);
    EXPECT_EQ(files()->getFileSize(dir_ + "data.db"), -1);
    EXPECT_TRUE(episodeHistory().empty()) << "getEventData stored an episode without data";
}

TEST_F(MasterDataTest, MissingTablesOrAFileThatIsNoDatabaseGiveEmptyResults) {
    // A database without the master tables.
    ASSERT_TRUE(files()->removeFile(dir_ + "assets/data.db"));
    // The statement creates a valid database at the updated path, but without the tables the
    // readers query. The complete start-up copy is still in its place, so empty results show that
    // the readers stay with the file they chose.
    sql("CREATE TABLE other(no integer)", "assets/data.db");
    expectEveryReaderEmpty();

    // Bytes that are not a database at all.
    ASSERT_TRUE(files()->writeStringToFile(std::string(4096, 'x'), dir_ + "assets/data.db"));
    // SQLite looks at the content of a file when it is first used and not when it is opened, so
    // here the failure comes with the query. It must lead to the same empty results as a missing
    // table.
    expectEveryReaderEmpty();
    // Covers both passes, since getEventData was called in each of them.
    EXPECT_TRUE(episodeHistory().empty());
}

TEST_F(MasterDataTest, GiftVisitorsAreThoseWithAGainWhateverTheRateColumnIsCalled) {
    // The delivered data.db fixes the rate's position, not its name.
    for (bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "rate column renamed" : "fixture names");
        // The new name stays for the rest of the test, so the round with the fixture's own names
        // has to come first. A reader that asks for the column by name would fail in the second
        // round.
        if (renamed) sql("ALTER TABLE visitor_data RENAME COLUMN rate TO gain_percent", "assets/data.db");
        const long live = engine::Ref::liveCount();
        // Level 4: visitor 3 brings 10 %, visitor 7 takes 20 %; level 2: visitor 8's 0 % is no gift.
        for (int level : {4, 2}) {
            // One visitor qualifies at each of the two levels, so the seed must make no
            // difference. Several seeds are tried because a wrong candidate in the list could stay
            // unnoticed with a single draw.
            for (uint32_t seed = 1; seed <= 8; ++seed) {
                seed_ = seed;
                EXPECT_EQ(take(Util::getGiftVisitorData(level)), "3|3|10|1|5|こんにちは\n元気?|また\n来ます")
                    << "level " << level << " seed " << seed;
            }
        }
        // Visitor 7 is the only one at this level and has a rate of -20, so after the filter
        // nobody is left to draw.
        EXPECT_EQ(take(Util::getGiftVisitorData(7)), "null");
        // Visitors dropped by the filter have to be released as well, including those of the level
        // that returned null.
        EXPECT_EQ(engine::Ref::liveCount(), live);
    }
}
