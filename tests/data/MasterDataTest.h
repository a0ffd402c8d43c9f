#pragma once
// The save-data fixture with the test data.db as the packaged file: start-up writes its copy to
// the writable directory and creates the save tables, and the asset update's copy is in place.
#include <string>
#include <vector>

#include "SaveTest.h"
#include "data/Util.h"
#include "engine/base/Ref.h"

class MasterDataTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        ASSERT_TRUE(copyFixtureTo(dir_ + "pkg/data.db"));
        files()->purgeCachedEntries();
        Util::initApp();
        ASSERT_TRUE(copyFixtureTo(dir_ + "assets/data.db"));
        seedCalls_ = 0;
    }

    bool copyFixtureTo(const std::string& path) {
        std::vector<unsigned char> bytes =
            files()->getDataFromFile(std::string(VELMI_FIXTURE_ASSETS) + "/data.db");
        files()->createDirectory(path.substr(0, path.rfind('/')));
        return !bytes.empty() && files()->writeDataToFile(bytes, path);
    }

    // Rows of episode_event_history as "level|episode|status", in table order.
    std::vector<std::string> episodeHistory() {
        return rows("SELECT level, episode_no, status FROM episode_event_history");
    }
};
