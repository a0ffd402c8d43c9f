// The save database: schema, start-up, registration, the store pattern and the replace.
#include <unistd.h>

#include <functional>

#include "SaveTest.h"
#include "data/BossBattleInfo.h"

namespace {

// Table and column declarations of the sixteen save tables, as PRAGMA table_info reports them.
const std::vector<std::string> kSchema = {
    "user_status(no integer 1 1,uno integer 0 0,uuid text 0 0,name text 0 0,money integer 0 0,"
    "syakin integer 0 0,level integer 0 0,action_count integer 0 0,miss_count integer 0 0,"
    "gold_wing integer 0 0,renzoku_zolvat integer 0 0,zolvat_days integer 0 0,"
    "clear_count integer 0 0,total_return_money integer 0 0)",
    "user_default_int(no integer 1 1,keyname text 0 0,keyvalue integer 0 0)",
    "user_item(no integer 1 1,item_no integer 0 0,num integer 0 0)",
    "user_kyaba_manzoku_rate(no integer 1 1,kyaba_no integer 0 0,rate integer 0 0,level integer 0 0)",
    "yesterday_kyaba_ranking(kyaba_no integer 0 0,level integer 0 0,ranking integer 0 0,"
    "money integer 0 0,date integer 0 0)",
    "yesterday_kyaba(kyaba_no integer 0 0,level integer 0 0,date integer 0 0)",
    "adinfo(priority integer 0 0,adno integer 0 0,typeno integer 0 0,os integer 0 0)",
    "lime_ad(no integer 0 0,message text 0 0,url text 0 0,image_file text 0 0,check_scheme  0 0)",
    "lime_ad_count(adno integer 0 0,count integer 0 0)",
    "episode_event_history(level integer 0 0,episode_no integer 0 0,status integer 0 0)",
    "event_history(level integer 0 0,episode_no integer 0 0,status integer 0 0)",
    "clear_boss(boss_no integer 0 0,battle_no integer 0 0)",
    "boss_battle_info(boss_no integer 0 0,status integer 0 0,battle_no integer 0 0,"
    "player_win integer 0 0,boss_win integer 0 0)",
    "boss_battle_sumo_info(no integer 0 1,sumo_no integer 0 0,status integer 0 0)",
    "kyaba_new_manzoku(kyaba_no integer 0 0,status integer 0 0)",
    "level_count(level integer 0 0,count integer 0 0)",
};

}  // namespace

// Most checks here read the tables back through raw SQL with rows(), not only through the Util
// getters, so a getter that hides a bad row cannot make a test pass. The two helpers flatten the
// database into plain strings, which lets a whole schema or its whole content be compared with one
// EXPECT_EQ.
class SaveDatabaseTest : public SaveTest {
protected:
    // Gives one string per table in the form used by kSchema. Ordering by rowid lists the tables
    // as they were created, so the order of kSchema matters too. A column is its name, lower-case
    // type, not-null flag and place in the primary key: the first column of user_status becomes
    // "no integer 1 1". A column declared without a type leaves two spaces, as in "check_scheme  0
    // 0".
    std::vector<std::string> schema() {
        std::vector<std::string> out;
        for (const std::string& table : rows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid")) {
            std::string decl = table + "(";
            bool first = true;
            // notnull is also an SQLite keyword, so it has to be quoted to be read as a column
            // name.
            for (const std::string& col :
                 rows("SELECT name||' '||lower(type)||' '||\"notnull\"||' '||pk FROM pragma_table_info('" + table + "')")) {
                decl += (first ? "" : ",") + col;
                first = false;
            }
            out.push_back(decl + ")");
        }
        return out;
    }

    // Every row of every save table, for "nothing changed" checks.
    std::vector<std::string> everything() {
        // Each row carries its table name, so equal rows in different tables stay distinct and a
        // row that moved between tables shows up as a change.
        std::vector<std::string> out;
        for (const std::string& table : rows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"))
            for (const std::string& row : rows("SELECT * FROM " + table)) out.push_back(table + ":" + row);
        return out;
    }
};

TEST_F(SaveDatabaseTest, FreshInstallCreatesSixteenEmptyTablesAndASecondStartChangesNothing) {
    putFile("data.db", "packaged master data");
    Util::initApp();
    EXPECT_EQ(schema(), kSchema);
    EXPECT_TRUE(everything().empty());
    // Counted before the second initApp, so the sixteen lines belong to a single start.
    EXPECT_EQ(loggedCount("create table => ok"), 16);
    EXPECT_TRUE(logged("writable path " + dir_));
    // The size is the byte length of the packaged text: 8 + 1 + 6 + 1 + 4 = 20.
    EXPECT_TRUE(logged("data size 20"));
    EXPECT_TRUE(logged("write data.db"));
    EXPECT_EQ(files()->getStringFromFile(dir_ + "data.db"), "packaged master data");

    // A second start with rows in the tables keeps every row and adds none.
    Util::initUserStatus(7, "u", "n");
    // Money is a column of the player row, so the row has to be inserted first.
    Util::setMoney(1234);
    Util::setUserDefaultInt("tutorial1", 1);
    Util::setLevelCount(3, 1);
    // Taken after the last write, so any difference found later comes from the second initApp
    // alone.
    const std::vector<std::string> before = everything();
    Util::initApp();
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(schema(), kSchema);
}

TEST_F(SaveDatabaseTest, StartUpCopyOfThePackagedMasterData) {
    // The copy is replaced at every start.
    putFile("data.db", "v1");
    Util::init_db();
    putFile("data.db", "version 2");
    Util::init_db();
    EXPECT_EQ(files()->getStringFromFile(dir_ + "data.db"), "version 2");

    // No packaged file: the previous copy stays, the tables are still created.
    files()->removeFile(dir_ + "pkg/data.db");
    files()->purgeCachedEntries();
    // With the old database gone, the sixteen tables counted below can only come from the next
    // init_db call.
    files()->removeFile(dir_ + "app.db");
    Util::init_db();
    EXPECT_EQ(files()->getStringFromFile(dir_ + "data.db"), "version 2");
    EXPECT_EQ(schema().size(), 16u);
}

TEST_F(SaveDatabaseTest, UnopenableSaveFileLeavesEveryReadAtItsDefault) {
    // A directory where app.db should be: nothing opens, nothing is created, nothing crashes.
    ASSERT_TRUE(files()->createDirectory(dir_ + "app.db"));
    putFile("data.db", "x");
    Util::initApp();
    Util::initUserStatus(1, "u", "n");
    Util::setMoney(5);
    // The 5 written just above is lost without an error reaching the caller. Defaults differ by
    // getter: 0 for money, an empty name, -1 for a level and null for the battle record.
    EXPECT_EQ(Util::getMoney(), 0);
    EXPECT_EQ(Util::getUserName(), "");
    EXPECT_EQ(Util::getKyabaManzokuLevel(1), -1);
    EXPECT_EQ(Util::getBossBattleInfo(), nullptr);
    EXPECT_FALSE(Util::isSendData());
}

TEST_F(SaveDatabaseTest, RegistrationInsertsThePlayerRow) {
    putFile("data.db", "x");
    Util::initApp();
    EXPECT_EQ(Util::getUserNo(), 0);
    Util::initUserStatus(12, "dev-uuid", "ななし");
    // The device identifier is logged masked: its first four characters and its length.
    EXPECT_TRUE(logged("register uuid => dev-...(8)"));
    // The leading 1 is the generated row key and 12 is the player number passed in. The other ten
    // columns stay NULL: registration sets no starting money, so the 30000 seen in other tests
    // comes from registerPlayer().
    EXPECT_EQ(rows("SELECT * FROM user_status"),
              (std::vector<std::string>{"1|12|dev-uuid|ななし|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL"}));
    EXPECT_EQ(Util::getUserNo(), 12);
    EXPECT_EQ(Util::getUserName(), "ななし");
}

TEST_F(SaveDatabaseTest, ResumeStartsTheServerChecksOnlyForARegisteredPlayer) {
    putFile("data.db", "x");
    Util::initApp();
    Util::app_resume();
    EXPECT_EQ(settings()->getIntegerForKey("last_lime_ad_check_day", 0), 0);
    // Computing a date logs a "date => " line, so the absence of such lines shows that no check
    // got as far as asking for the day.
    for (const std::string& line : logs()) EXPECT_EQ(line.find("date => "), std::string::npos) << line;

    clearLogs();
    // Registration starts the checks by itself; app_resume is not called again in this half.
    Util::initUserStatus(3, "u", "n");
    // The club-result check (yesterday's date) runs before the messenger-ad check, which on a
    // fresh install only records today.
    std::vector<std::string> dates;
    for (const std::string& line : logs())
        if (line.rfind("date => ", 0) == 0) dates.push_back(line);
    // Must be an ASSERT, because front() and back() on an empty vector are undefined. More than
    // two lines are allowed, and only the first and last are fixed.
    ASSERT_GE(dates.size(), 2u);
    EXPECT_EQ(dates.front(), "date => 20251231");
    EXPECT_EQ(dates.back(), "date => 20260101");
    EXPECT_EQ(settings()->getIntegerForKey("last_lime_ad_check_day", 0), 20260101);
}

TEST_F(SaveDatabaseTest, SendDataConsent) {
    registerPlayer();
    EXPECT_FALSE(Util::isSendData());  // never written
    Util::setSendData(false);
    EXPECT_FALSE(Util::isSendData());
    Util::setSendData(true);
    EXPECT_TRUE(Util::isSendData());
    // The consent is an ordinary entry of user_default_int, so the test can store a value that
    // setSendData itself has no way to pass.
    Util::setUserDefaultInt("is_send_data", 2);  // only 1 means agreed
    EXPECT_FALSE(Util::isSendData());
}

TEST_F(SaveDatabaseTest, FailedWriteStepLogsTheResultCode) {
    registerPlayer();
    // The statement still prepares and fails only when it is stepped, which is the path that logs
    // a result code. ABORT undoes the update, so the old 30000 is still there afterwards.
    sql("CREATE TRIGGER no_money BEFORE UPDATE OF money ON user_status BEGIN SELECT RAISE(ABORT, 'x'); END");
    clearLogs();
    Util::setMoney(100);
    EXPECT_TRUE(logged("sql error => 19"));  // SQLITE_CONSTRAINT
    EXPECT_EQ(Util::getMoney(), 30000);
}

TEST_F(SaveDatabaseTest, PrepareFailureIsSilentAndReadsTheDefault) {
    registerPlayer();
    // Without the table the statement cannot even be prepared. Unlike a failed step, this leaves
    // no "sql error" line, and the getters fall back to their defaults.
    sql("DROP TABLE level_count");
    clearLogs();
    Util::setLevelCount(1, 2);
    EXPECT_EQ(Util::getLevelCount(1), 0);
    EXPECT_FALSE(Util::isClear());
    for (const std::string& line : logs()) EXPECT_EQ(line.find("sql error"), std::string::npos) << line;
}

// Every replace (delete then insert) leaves exactly one row, and an insert that fails takes
// its delete back: the old row survives.
TEST_F(SaveDatabaseTest, ReplaceKeepsOneRowAndSurvivesAFailedInsert) {
    registerPlayer();
    struct Case {
        const char* table;
        const char* key;  // WHERE clause selecting the replaced row
        std::function<void(int)> write;
    };
    // A key of "1" matches every row, because boss_battle_info holds one row in total. Both
    // episode setters replace the row of the same level, so the second of them starts with the row
    // left by the first and must still end with one. The last case maps 2 to 0, which keeps the
    // second value different from the first.
    const std::vector<Case> cases = {
        {"boss_battle_info", "1",
         [](int v) {
             BossBattleInfo info;
             info.setBossNo(3);
             info.setStatus(v);
             Util::setBossBattleInfo(&info);
         }},
        {"boss_battle_sumo_info", "sumo_no=4", [](int v) { Util::setBossSumoStatus(4, v); }},
        {"level_count", "level=5", [](int v) { Util::setLevelCount(5, v); }},
        {"episode_event_history", "level=2", [](int v) { Util::setCurrentEpisodeNo(2, v); }},
        {"episode_event_history", "level=2", [](int v) { Util::setAlreadyEpisodeNoOfLevel(2, v); }},
        {"kyaba_new_manzoku", "kyaba_no=9", [](int v) { Util::setNewKyabaStatus(9, v == 1 ? 1 : 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        c.write(1);
        // The second write has a row to delete; with an insert alone the count below would be 2.
        c.write(1);
        EXPECT_EQ(rows(std::string("SELECT count(*) FROM ") + c.table + " WHERE " + c.key)[0], "1");
        const std::vector<std::string> before = rows(std::string("SELECT * FROM ") + c.table);

        // Only the insert is refused, so the delete before it succeeds. The old row can be found
        // again only if both statements share a transaction that is rolled back.
        sql(std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") + c.table +
            " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        clearLogs();
        c.write(2);
        EXPECT_TRUE(logged("sql error => 19"));
        EXPECT_EQ(rows(std::string("SELECT * FROM ") + c.table), before);
        // The next case creates a trigger of the same name, which would fail while this one
        // exists. It would also block the second episode case, which writes to the same table.
        sql("DROP TRIGGER refuse");
    }
}

TEST_F(SaveDatabaseTest, FailedDeleteOfAReplaceStillInserts) {
    registerPlayer();
    // A row trigger fires only for rows that match, so without this first row the delete would
    // have nothing to refuse.
    Util::setLevelCount(5, 1);
    sql("CREATE TRIGGER refuse BEFORE DELETE ON level_count BEGIN SELECT RAISE(ABORT, 'refused'); END");
    clearLogs();
    Util::setLevelCount(5, 2);
    EXPECT_TRUE(logged("sql error => 19"));
    // The table has no key on level, so the rows (5, 1) and (5, 2) now exist side by side.
    EXPECT_EQ(Util::getLevelCount(5), 2);  // the newer row is read
}

// Every operation closes its connection, also those of two statements: no descriptor of the
// save file stays open afterwards.
TEST_F(SaveDatabaseTest, NoConnectionOutlivesItsOperation) {
    registerPlayer();
    BossBattleInfo info;
    // Repeating the operations makes even a leak on a single path leave descriptors behind for the
    // count below.
    for (int i = 0; i < 20; ++i) {
        Util::doAction();
        Util::setBossBattleInfo(&info);
        Util::setLevelCount(1, i);
        Util::setUserDefaultInt("k", i);
        Util::setUserItem(1, i);
        // The caller owns the returned object and has to release it; null means that there was no
        // row to read.
        BossBattleInfo* read = Util::getBossBattleInfo();
        if (read) read->release();
    }
    int open = 0;
    // On Linux each entry here is a symbolic link to what the descriptor has open.
    for (const std::string& fd : files()->listFiles("/proc/self/fd")) {
        char target[4096];
        const ssize_t n = readlink(fd.c_str(), target, sizeof target - 1);
        // readlink adds no terminator, so the length n bounds the string; an entry that has closed
        // since the listing gives -1 and is skipped. Matching only the start of the path also
        // counts companion files such as app.db-journal.
        if (n > 0 && std::string(target, n).find(dir_ + "app.db") == 0) ++open;
    }
    EXPECT_EQ(open, 0);
}
