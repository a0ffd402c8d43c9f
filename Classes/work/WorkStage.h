/*
 * Holds the colours, draw orders and shift length shared by the work views, and small helpers that
 * format a frame name and build a sliced sprite from one.
 */
#pragma once
#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Types.h"
#include "engine/node/Label.h"
#include "engine/node/Scale9Sprite.h"
#include "shell/PopupParts.h"

// The pieces the work screen's offer, job view and forced shift build with.
namespace WorkStage {

constexpr engine::Color4B kBlack(0, 0, 0, 255);
constexpr engine::Color4B kBlue(0, 0, 255, 255);
constexpr engine::Color3B kBlue3(0, 0, 255);
constexpr int kPopupZ = 10;
constexpr int kTutorialZ = 30;
constexpr int kForceShiftSeconds = 300;

using PopupParts::frameSprite;
using PopupParts::pictureSprite;

// A missing frame is logged and comes back as null, so test the result before use.
inline engine::Scale9Sprite* slicedFrame(const std::string& name) {
    engine::Scale9Sprite* s = engine::Scale9Sprite::createWithSpriteFrameName(name);
    if (!s) engine::log("frame missing => %s", name.c_str());
    return s;
}

// The pattern must take exactly one int; a name over 63 characters is cut.
inline std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

}  // namespace WorkStage
