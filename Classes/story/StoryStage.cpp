/*
 * Holds the helpers that build the story's stage: pictures, buttons, the dark sheet, the typed
 * message and the speaker's face. They keep no state and work on the node they are given, using
 * the tags and typing speed of StoryScene so that the screen can find the children again. Missing
 * art is logged and the story goes on: pictureOr puts in an empty sprite, while button and
 * typeInto return null, which callers must expect.
 */
#include "story/StoryStage.h"

#include <cstdio>

#include "data/BossBattleInfo.h"
#include "data/Util.h"
#include "engine/base/Log.h"
#include "engine/node/Sprite.h"
#include "shell/LabelRPG.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"
#include "story/StoryScene.h"

using namespace engine;

namespace StoryStage {

namespace {
const Color3B kPressedTint(100, 100, 100);
}  // namespace

// The format must take exactly one int. A result longer than 95 characters is cut off.
std::string withNumber(const char* format, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

Boss readBoss() {
    Boss boss;
    // The values are copied out, so the record can be released before the caller uses them.
    if (auto info = engine::adoptRef(Util::getBossBattleInfo()))
        boss = {true, info->getBossNo(), info->getStatus(), info->getBattleKind()};
    return boss;
}

Sprite* pictureOr(const std::string& name, const Size& fallback, bool frame) {
    if (Sprite* sprite = frame ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name)) return sprite;
    engine::log("story picture missing => %s", name.c_str());
    Sprite* empty = Sprite::create();
    // The fallback size keeps positions that are worked out from the picture valid: a missing 300
    // x 100 box still has its edges.
    empty->setTextureRect(Rect(0, 0, fallback.width, fallback.height));
    return empty;
}

MenuItemSprite* button(const std::string& name, bool frame, MenuItem::Callback cb) {
    MenuItemSprite* item = nullptr;
    if (frame) {
        item = PopupParts::tintedButton(name, std::move(cb));
    } else if (Sprite* normal = Sprite::create(name)) {
        // The pressed state needs a sprite of its own, since the tint would otherwise darken the
        // normal one too.
        Sprite* pressed = Sprite::create(name);
        pressed->setColor(kPressedTint);
        item = MenuItemSprite::create(normal, pressed, std::move(cb));
    }
    if (!item) engine::log("story button missing => %s", name.c_str());
    return item;
}

void addDarkSheet(Node* background) {
    const Size size = background->getContentSize();
    Sprite* dark = pictureOr("black.png", size);
    dark->setPosition(Vec2(size.width / 2, size.height / 2));
    // 120 of 255 darkens the background by about 47 percent. Order 0 keeps the sheet below the
    // picture at 1 and the box at 2.
    dark->setOpacity(120);
    background->addChild(dark, 0, StoryScene::kTagDark);
}

LabelRPG* typeInto(Node* box, const std::string& message) {
    const Size size = box->getContentSize();
    LabelRPG* label = LabelRPG::createWithTTF(TTFConfig(GameLabel::kFontFile, 16), "", TextHAlignment::LEFT,
                                              static_cast<int>(size.width - 20));
    if (!label) {
        engine::log("story font missing => %s", GameLabel::kFontFile);
        return nullptr;
    }
    // A 300 x 100 box gives the text 280 x 90. The width matches the one passed at creation.
    label->setDimensions(size.width - 20, size.height - 10);
    label->setTextColor(Color4B::BLACK);
    label->setAnchorPoint(Vec2(0, 1));
    label->setOriginalPosition(Vec2(0, size.height));
    label->setStringWithRunText(message, StoryScene::kCharSeconds);
    box->addChild(label, 1, StoryScene::kTagText);
    return label;
}

void addFace(Node* box, const std::string& frame) {
    Sprite* face = Sprite::createWithSpriteFrameName(frame);
    if (!face) {
        engine::log("story face missing => %s", frame.c_str());
        return;
    }
    face->setScale(0.8f);
    // Anchored at its lower right corner, the face stays in the box's right corner whatever its
    // size, and order 2 draws it over the text.
    face->setAnchorPoint(Vec2(1, 0));
    face->setPosition(Vec2(box->getContentSize().width, 2));
    box->addChild(face, 2, StoryScene::kTagFace);
}

}  // namespace StoryStage
