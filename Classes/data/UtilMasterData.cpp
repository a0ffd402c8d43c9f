// The master-data readers of Util: every reader opens data.db, runs one query, turns the rows
// into new records (or strings), closes the database and returns. Records handed back carry
// one reference for the caller; records built and not handed back are released here.

#include <sqlite3.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/EventData.h"
#include "data/EventEpisodeData.h"
#include "data/EventResultData.h"
#include "data/ItemData.h"
#include "data/KyabaData.h"
#include "data/KyabaGoodsData.h"
#include "data/KyabaQuestion.h"
#include "data/SqliteStatement.h"
#include "data/StoryData.h"
#include "data/SumoData.h"
#include "data/Util.h"
#include "data/VisitorData.h"
#include "data/WorkData.h"

namespace {

using Row = SqliteStatement;
using RowHandler = std::function<void(const Row&)>;

// Texts written with "/" where the screen breaks the line.
std::string linesAt(const Row& row, int col) {
    // strReplace works on this local copy, so the stored text is untouched: "a/b" comes back as
    // two lines, "a" and "b".
    std::string text = row.columnText(col);
    Util::strReplace(text, "/", "\n");
    return text;
}

// Runs one query on data.db with the integer parameters bound in order and hands every row
// whose column 0 is not 0 to onRow. A database that does not open or a table that is missing
// yields no rows; a failing step ends the reading and keeps what was read before it.
void readRows(const char* sql, std::initializer_list<int> params, const RowHandler& onRow) {
    // The connection is declared before the statement, so C++ destroys the statement first when
    // the function ends. Swapping the two lines would reverse that order.
    SqliteConnection db(SqliteConnection::Target::DataDb);
    SqliteStatement st(db, sql);
    // SQLite numbers its placeholders from 1, not 0. The list {level, level} therefore fills the
    // first "?" at position 1 and the second at position 2.
    int position = 1;
    for (int value : params) st.bindInt(position++, value);
    while (st.stepRow()) {
        // The test looks at position 0 whatever that column holds. For story or item rows it is
        // the number; for the event, episode and result tables it is the level, so a row of level
        // 0 is not handed on.
        if (st.columnInt(0) == 0) continue;
        // The handler runs while the statement still stands on this row. It has to copy what it
        // needs before returning, because the next stepRow moves the same object on.
        onRow(st);
    }
}

// A plain function pointer: a maker cannot capture anything and sees just the row. Its return type
// also lets the compiler deduce Record, so callers of the readers below need not name it.
template <class Record>
using Maker = Record* (*)(const Row&);

// Keeps the rows in the order the query delivers them, so sorting is up to the ORDER BY in the
// SQL. No matching row gives an empty vector, and the caller has one reference to release for
// every record in it.
template <class Record>
std::vector<Record*> readList(const char* sql, std::initializer_list<int> params, Maker<Record> make) {
    std::vector<Record*> list;
    readRows(sql, params, [&](const Row& row) { list.push_back(make(row)); });
    return list;
}

// The last matching row wins; an earlier one is released.
template <class Record>
Record* readLast(const char* sql, std::initializer_list<int> params, Maker<Record> make) {
    // Stays null when no row matches, so callers must test the result before using it.
    Record* result = nullptr;
    readRows(sql, params, [&](const Row& row) {
        Record* record = make(row);
        // With two matching rows A and B, A is released when B arrives and B is returned, which
        // leaves exactly one reference for the caller.
        if (result) result->release();
        result = record;
    });
    return result;
}

// One record picked with a fresh shuffle; the other candidates are released.
template <class Record>
Record* pickRecord(std::vector<Record*>& candidates) {
    // front() on an empty vector is undefined, so no candidates has to end here as null.
    if (candidates.empty()) return nullptr;
    Util::shuffle(candidates);
    // Starts at 1 because the front record is the one handed back. Afterwards the vector still
    // holds the released pointers, so callers must go on with the returned record and not read the
    // vector again.
    for (size_t i = 1; i < candidates.size(); ++i) candidates[i]->release();
    return candidates.front();
}

// Builds a record for every match before choosing: with five matching rows five records are made,
// four are released and one is returned. Null means nothing matched.
template <class Record>
Record* readRandom(const char* sql, std::initializer_list<int> params, Maker<Record> make) {
    std::vector<Record*> candidates = readList(sql, params, make);
    return pickRecord(candidates);
}

// The column is a position in the SELECT * result, so inserting a column into the table ahead of
// it would make the callers read the wrong text.
std::vector<std::string> readLines(const char* sql, std::initializer_list<int> params, int col) {
    std::vector<std::string> lines;
    readRows(sql, params, [&](const Row& row) { lines.push_back(linesAt(row, col)); });
    return lines;
}

// Row makers: columns by position, fields set in the record's field order.

VisitorData* makeVisitor(const Row& row) {
    auto* r = new VisitorData();
    r->setNo(row.columnInt(1));
    r->setTarget(row.columnInt(1));
    // getGiftVisitorData filters on the value stored here, so a rate of 0 keeps a visitor out of
    // that draw while getVisitorData can still pick it.
    r->setRate(static_cast<float>(row.columnInt(2)));
    r->setMinLevel(row.columnInt(4));
    r->setMaxLevel(row.columnInt(3));
    r->setAsk(linesAt(row, 5));
    r->setAnswer(linesAt(row, 6));
    return r;
}

StoryData* makeStory(const Row& row) {
    auto* r = new StoryData();
    r->setNo(row.columnInt(0));
    r->setLevel(row.columnInt(1));
    r->setPart(row.columnInt(2));
    // Read with columnText rather than linesAt, so a "/" inside the image name survives; linesAt
    // would turn it into a line break.
    r->setImageName(row.columnText(3));
    r->setMessage(linesAt(row, 4));
    return r;
}

SumoData* makeSumo(const Row& row) {
    auto* r = new SumoData();
    r->setNo(row.columnInt(0));
    r->setName(row.columnText(1));
    r->setLevel(row.columnInt(2));
    r->setRace(row.columnInt(3));
    // The odds are not read from the table but derived from the level and race columns. Level 12
    // in race 3 is 15 - 12 = 3 below the top, which gives 20.0.
    r->setRate(Util::getSumoRate(row.columnInt(2), row.columnInt(3)));
    r->setCallName(row.columnText(4));
    r->setRank(row.columnText(5));
    return r;
}

WorkData* makeWork(const Row& row) {
    auto* r = new WorkData();
    r->setNo(row.columnInt(0));
    r->setName(row.columnText(1));
    r->setLevel(row.columnInt(2));
    r->setMoney(row.columnInt(4));
    r->setMin(row.columnInt(3));
    return r;
}

KyabaData* makeKyaba(const Row& row) {
    auto* r = new KyabaData();
    r->setNo(row.columnInt(0));
    r->setName(row.columnText(1));
    r->setBlood(row.columnText(2));
    r->setZensyoku(row.columnText(3));
    r->setSeikaku(row.columnText(4));
    r->setComment(linesAt(row, 5));
    // The three greetings go in as one list in column order, so their index follows columns 6, 7
    // and 8.
    r->setWelcomes({linesAt(row, 6), linesAt(row, 7), linesAt(row, 8)});
    r->setPresentComment(linesAt(row, 9));
    r->setLime(linesAt(row, 10));
    r->setLimeThanks(linesAt(row, 11));
    r->setLimeEigyo(linesAt(row, 12));
    r->setLevel(row.columnInt(13));
    r->setItemNo(row.columnInt(14));
    r->setMitsugiMoney(row.columnInt(15));
    r->setLike1stNo(row.columnInt(16));
    r->setLike2ndNo(row.columnInt(17));
    r->setLike3rdNo(row.columnInt(18));
    return r;
}

KyabaGoodsData* makeKyabaGoods(const Row& row) {
    auto* r = new KyabaGoodsData();
    r->setNo(row.columnInt(0));
    r->setName(row.columnText(1));
    r->setLevel(row.columnInt(2));
    r->setPrice(row.columnInt(3));
    return r;
}

// GirlsNo is set by the reader from the hostess asked for.
KyabaQuestion* makeKyabaQuestion(const Row& row) {
    auto* r = new KyabaQuestion();
    r->setQuestion(row.columnText(1));
    // The choices keep a "/" as it is, whereas the two reply messages below are split into lines.
    // AnswerNo is passed on as stored, so the order of this list has to stay that of the columns.
    r->setSelect({row.columnText(2), row.columnText(3), row.columnText(4)});
    r->setAnswerNo(row.columnInt(5));
    r->setValidMessage(linesAt(row, 6));
    r->setInvalidMessage(linesAt(row, 7));
    return r;
}

ItemData* makeItem(const Row& row) {
    auto* r = new ItemData();
    r->setNo(row.columnInt(0));
    r->setName(row.columnText(1));
    r->setDetail(linesAt(row, 2));
    return r;
}

// The three choices lie in parallel column groups: choice n has its text at 2 + n, its result at 5
// + n and its status at 8 + n. Choice 2 thus uses columns 4, 7 and 10, and the groups must move
// together if the table changes.
EventData* makeEvent(const Row& row) {
    auto* r = new EventData();
    r->setLevel(row.columnInt(0));
    r->setEpisodeNo(row.columnInt(1));
    r->setEpisode(row.columnText(2));
    r->setSelect1(row.columnText(3));
    r->setSelect2(row.columnText(4));
    r->setSelect3(row.columnText(5));
    r->setResult1(row.columnText(6));
    r->setResult2(row.columnText(7));
    r->setResult3(row.columnText(8));
    r->setResultStatus1(row.columnInt(9));
    r->setResultStatus2(row.columnInt(10));
    r->setResultStatus3(row.columnInt(11));
    return r;
}

EventEpisodeData* makeEventEpisode(const Row& row) {
    auto* r = new EventEpisodeData();
    r->setLevel(row.columnInt(0));
    r->setEpisodeNo(row.columnInt(1));
    r->setEpisode(row.columnText(2));
    r->setNo(row.columnInt(3));
    r->setImageName(row.columnText(4));
    r->setMessage(linesAt(row, 5));
    return r;
}

EventResultData* makeEventResult(const Row& row) {
    auto* r = new EventResultData();
    r->setLevel(row.columnInt(0));
    r->setEpisodeNo(row.columnInt(1));
    r->setSelectNo(row.columnInt(2));
    r->setEpisode(row.columnText(3));
    r->setNo(row.columnInt(4));
    r->setisChange(row.columnInt(5) != 0);
    r->setImageName(row.columnText(6));
    r->setMessage(linesAt(row, 7));
    return r;
}

}  // namespace

int Util::open_data_db(sqlite3** db) { return SqliteConnection::openDataDb(db); }

VisitorData* Util::getVisitorData(int level) {
    // The level is bound twice, once for each end of the range, and both ends are inclusive: a
    // visitor for levels 2 to 6 can come at level 2 and at level 6. Null when nobody fits.
    return readRandom("SELECT * FROM visitor_data WHERE min_level <= ? AND max_level >= ?",
                      {level, level}, makeVisitor);
}

// The visitors' query with the gain tested on the record: the rate column has no fixed name in
// the delivered master data, only its position.
VisitorData* Util::getGiftVisitorData(int level) {
    std::vector<VisitorData*> candidates;
    // readRandom cannot be used here, since it would shuffle before the rate is known. Candidates
    // are filtered while reading, and pickRecord then releases the ones that lose the draw.
    readRows("SELECT * FROM visitor_data WHERE min_level <= ? AND max_level >= ?", {level, level},
             [&](const Row& row) {
                 VisitorData* visitor = makeVisitor(row);
                 if (visitor->getRate() > 0) {
                     candidates.push_back(visitor);
                 } else {
                     // A rejected visitor enters no list, so this is the last place where its
                     // reference can be given back.
                     visitor->release();
                 }
             });
    return pickRecord(candidates);
}

std::string Util::getWifeTalk(int level) {
    std::vector<std::string> talks = readLines("SELECT * FROM wife_talks_data WHERE level = ?", {level}, 1);
    // An empty string stands for "no talk at this level"; without this return, front() would be
    // called on an empty vector.
    if (talks.empty()) return std::string();
    Util::shuffle(talks);
    return talks.front();
}

std::vector<StoryData*> Util::getStoryDataArray(int scenarioNo) {
    // The scenario number is matched against the level column; ORDER BY no puts the pages in
    // reading order.
    return readList("SELECT * FROM story_data WHERE level =? ORDER BY no", {scenarioNo}, makeStory);
}

std::vector<SumoData*> Util::getSumoDataArray(int race) {
    return readList("SELECT * FROM sumo_data WHERE race = ? ORDER BY no", {race}, makeSumo);
}

SumoData* Util::getSumoData(int no) {
    return readLast("SELECT * FROM sumo_data WHERE no = ? ORDER BY no", {no}, makeSumo);
}

int Util::getSumoMaxStrengthOfLevel(int race) {
    switch (race) {
        case 2: return 10;
        case 3: return 15;
        // Race 1 and unknown race numbers share the limit of 5.
        default: return 5;
    }
}

// Odds by how far a wrestler stands below the strongest of his race class.
float Util::getSumoRate(int level, int race) {
    // In race 2 the top is 10, so level 10 gives 1.5, level 9 gives 2.7 and level 6 gives 50.0.
    // The default also takes differences outside 1 to 4, so the function returns a usable rate for
    // odd input too.
    switch (getSumoMaxStrengthOfLevel(race) - level) {
        case 1: return 2.7f;
        case 2: return 10.3f;
        case 3: return 20.0f;
        case 4: return 50.0f;
        default: return 1.5f;
    }
}

int Util::getSumoPlayCount() { return getUserDefaultInt("sumo_play_count"); }

void Util::setSumoPlayCount(int count) { setUserDefaultInt("sumo_play_count", count); }

WorkData* Util::getWorkData(int no) {
    return readLast("SELECT * FROM work_data WHERE no = ?", {no}, makeWork);
}

WorkData* Util::getWorkDataByLevel(int level) {
    // Without an ORDER BY, SQLite decides which row comes last if several works share a level, so
    // the result is fixed only while a level has one work.
    return readLast("SELECT * FROM work_data WHERE level = ?", {level}, makeWork);
}

std::vector<KyabaData*> Util::getKyabaDataArray(int level) {
    return readList("SELECT * FROM kyaba_data WHERE level=? ORDER BY no", {level}, makeKyaba);
}

KyabaData* Util::getKyabaData(int no) {
    return readLast("SELECT * FROM kyaba_data WHERE no=? ORDER BY no", {no}, makeKyaba);
}

std::vector<KyabaGoodsData*> Util::getKyabaGoodsDataArray(int level) {
    return readList("SELECT * FROM kyaba_goods_data WHERE level=? ORDER BY no", {level}, makeKyabaGoods);
}

KyabaGoodsData* Util::getKyabaGoodsData(int no) {
    return readLast("SELECT * FROM kyaba_goods_data WHERE no=? ORDER BY no", {no}, makeKyabaGoods);
}

std::vector<std::string> Util::getKyabaTalk(int girlNo) {
    return readLines("SELECT * FROM kyaba_talk_data WHERE kyabano=?", {girlNo}, 1);
}

std::vector<std::string> Util::getKyabaThanks(int girlNo, int thanksLevel) {
    // The text sits at position 2 here but at position 1 in the talk table read by getKyabaTalk.
    return readLines("SELECT * FROM kyaba_thanks_data WHERE kyabano=? AND thanks_level=?",
                     {girlNo, thanksLevel}, 2);
}

KyabaQuestion* Util::getKyabaQuestion(int girlNo) {
    KyabaQuestion* question =
        readRandom("SELECT * FROM kyaba_question_data WHERE kyabano=?", {girlNo}, makeKyabaQuestion);
    // The draw is null when the hostess has no questions, hence the test before setting her
    // number.
    if (question) question->setGirlsNo(girlNo);
    return question;
}

ItemData* Util::getItemData(int no) {
    return readLast("SELECT * FROM item_data WHERE no = ?", {no}, makeItem);
}

// Kind 1 lists the shop items, any other kind the club rewards; item 100 is in neither.
std::vector<ItemData*> Util::getItemDataArray(int kind) {
    const char* sql = kind == 1 ? "SELECT * FROM item_data WHERE no < 100 ORDER BY no"
                                : "SELECT * FROM item_data WHERE no > 100 ORDER BY no";
    // Neither query has a placeholder, so the parameter list is empty. Both limits are exclusive:
    // 99 is the last shop item and 101 the first possible reward.
    return readList(sql, {}, makeItem);
}

std::vector<EventData*> Util::getEventDataArray(int level) {
    return readList("SELECT * FROM event_data WHERE level = ? ORDER BY episode_no", {level}, makeEvent);
}

// The level's episode in play stays until the episode screen finishes it; otherwise a new one
// is drawn, never the episode recorded last, and stored as the level's current episode.
EventData* Util::getEventData(int level) {
    const int current = getCurrentEpisodeNo(level);
    if (current != 0) {
        // If the stored episode no longer has a row in event_data, the lookup is null and the code
        // goes on to draw a new one instead of returning nothing.
        if (EventData* event = getEventDataByEpisodeNo(level, current)) return event;
    }
    // This reads the level's history row whatever its status, and gives 0 when there is none, so
    // on a first draw no episode with a nonzero number is excluded.
    const int already = getAlreadyEpisodeNoOfLevel(level);
    std::vector<EventData*> candidates;
    readRows("SELECT * FROM event_data WHERE level = ? ", {level}, [&](const Row& row) {
        EventData* event = makeEvent(row);
        // With episodes 1, 2 and 3 and 2 recorded last, the draw is between 1 and 3. A level whose
        // sole episode is the recorded one leaves no candidates, and the method returns null.
        if (event->getEpisodeNo() != already) {
            candidates.push_back(event);
        } else {
            event->release();
        }
    });
    EventData* picked = pickRecord(candidates);
    // Storing the pick replaces the level's history row with status 0, so the next call finds it
    // through getCurrentEpisodeNo and returns the same episode instead of drawing again.
    if (picked) setCurrentEpisodeNo(level, picked->getEpisodeNo());
    return picked;
}

EventData* Util::getEventDataByEpisodeNo(int level, int episodeNo) {
    return readLast("SELECT * FROM event_data WHERE level = ? AND episode_no = ? ", {level, episodeNo},
                    makeEvent);
}

std::vector<EventEpisodeData*> Util::getEventEpisodeData(int level, int episodeNo) {
    // An episode is stored as several numbered rows; ORDER BY no keeps them in sequence.
    return readList("SELECT * FROM episode_data WHERE level = ? AND episode_no = ? ORDER BY no",
                    {level, episodeNo}, makeEventEpisode);
}

std::vector<EventResultData*> Util::getEventResultData(int level, int episodeNo, int selectNo) {
    return readList(
        "SELECT * FROM result_data WHERE level = ? AND episode_no = ? AND select_no = ? ORDER BY no",
        {level, episodeNo, selectNo}, makeEventResult);
}
