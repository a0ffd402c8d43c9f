// The options screen's contact mail through the real JVM: the player's details, a name with a
// 4-byte character among them, reach the test activity's mail method intact.
#ifdef VELMI_JNI_SUITE
#include "JvmFixture.h"
#include "data/AppSettings.h"
#include "data/Util.h"
#include "engine/node/Menu.h"
#include "engine/node/SpriteFrame.h"
#include "work/OtherScene.h"

TEST_F(JvmTest, ContactMailCarriesTheDetailsWithA4ByteCharacter) {
    auto* files = engine::FileUtils::getInstance();
    // The package folder under the test's own directory is searched before the shared fixture
    // assets, and cached lookups are purged last so that paths found under earlier settings are
    // not reused.
    files->setSearchPaths({dir_ + "pkg/", std::string(VELMI_FIXTURE_ASSETS) + "/"});
    files->setSearchResolutionsOrder({"HD"});
    files->purgeCachedEntries();
    AppSettings::set(AppSettings::kContactMail, "mail@example.test");
    // The four bytes are U+1F389, which Java holds as the two halves D83C and DF89.
    sql("UPDATE user_status SET name = 'taro\xF0\x9F\x8E\x89'");
    setString("appVer", "1.0");

    OtherScene* options = OtherScene::create();
    ASSERT_NE(options, nullptr);
    options->retain();
    engine::Node* holder = options->holder();
    // Walks down one tag per level. A missing node turns the rest of the walk into null, so the
    // ASSERT below reports it instead of a crash.
    auto item = [](engine::Node* from, std::initializer_list<int> tags) {
        for (int t : tags) from = from ? from->getChildByTag(t) : nullptr;
        return dynamic_cast<engine::MenuItem*>(from);
    };
    engine::MenuItem* contact = item(holder, {OtherScene::kTagMenu, OtherScene::kTagContactRow});
    ASSERT_NE(contact, nullptr);
    contact->activate();
    engine::MenuItem* mail =
        item(holder, {OtherScene::kTagContactPopup, OtherScene::kTagPanel, OtherScene::kTagPopupMenu, OtherScene::kTagMailRow});
    ASSERT_NE(mail, nullptr);
    // Drops the calls made so far, so that the comparison below sees just those of the mail tap.
    takeCalls();
    mail->activate();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                               "getAppVer()",
                               "sendMail_Java(mail@example.test|\\u30A2\\u30D7\\u30EA\\u306B\\u3064\\u3044\\u3066|"
                               "id " + Util::getUserID() + " name taro\\uD83C\\uDF89 ver 1.0 os Android)",
                           }));
    EXPECT_TRUE(crossedStringsCollected());
    options->release();
    AppSettings::reset();
}

#endif  // VELMI_JNI_SUITE
