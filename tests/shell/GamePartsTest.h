#pragma once
// The shared game parts on the layers' world, with the parts' own sheet (speaker, caption bar,
// lock, result banners, cut-in) loaded and a plain screen whose child the table stands for.
#include <string>

#include "LayersTest.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"

class GamePartsTest : public LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gameparts.plist"));
    }

    // The running screen and, on it, a table node of the window's size at the origin.
    engine::Node* openTable() {
        screen_ = runPlainScreen();
        engine::Node* table = engine::Node::create();
        table->setContentSize(win());
        screen_->addChild(table, 1, 1);
        return table;
    }

    // The sheet frame a sprite shows, or "" for a stand-in.
    static std::string frameOf(engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (!sprite || !sprite->getSpriteFrame()) return "";
        return sprite->getSpriteFrame()->getName();
    }

    engine::Node* screen_ = nullptr;
};
