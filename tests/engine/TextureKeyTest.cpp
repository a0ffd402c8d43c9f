/*
 * Records key parts through static calls and reads them back, resetting before and after because
 * the state is shared by the whole process.
 */
#include <gtest/gtest.h>

#include "engine/platform/TextureKey.h"

TEST(TextureKeyTest, FourPartsRecorded) {
    using namespace engine;
    TextureKey::reset();
    EXPECT_FALSE(TextureKey::isKeySet());
    TextureKey::setKeyPart(0, 0xdeadbeef);
    TextureKey::setKeyPart(1, 1);
    // Zero counts as a given part, so only part 3 is still missing here.
    TextureKey::setKeyPart(2, 0);
    EXPECT_FALSE(TextureKey::isKeySet());
    TextureKey::setKeyPart(3, 0xffffffffu);
    TextureKey::setKeyPart(4, 9);  // ignored
    EXPECT_TRUE(TextureKey::isKeySet());
    EXPECT_EQ(TextureKey::getKeyPart(0), 0xdeadbeefu);
    EXPECT_EQ(TextureKey::getKeyPart(3), 0xffffffffu);
    ASSERT_EQ(TextureKey::calls().size(), 4u);
    EXPECT_EQ(TextureKey::calls()[3].index, 3);
    TextureKey::reset();
}
