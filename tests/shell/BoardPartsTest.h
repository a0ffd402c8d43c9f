#pragma once
// The shared game parts on the shared layers' engine, with the parts' own sheet (faces, stars,
// page buttons, the popup and its buttons) loaded and a plain screen to put them on.
#include "LayersTest.h"
#include "engine/node/SpriteFrame.h"

class BoardPartsTest : public LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("boardparts.plist"));
    }
};
