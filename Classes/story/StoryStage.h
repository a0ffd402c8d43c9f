#pragma once
#include <string>

#include "engine/base/Types.h"
#include "engine/node/Menu.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
class LabelRPG;

// The pieces the story screen's player, curtain and cut-in, and ending build with.
namespace StoryStage {

// Z orders on the screen: the curtain above the level background, every cover above all.
constexpr int kZBackdrop = 0;
constexpr int kZBackground = 1;
constexpr int kZCurtain = 5;
constexpr int kZCover = 100;

std::string withNumber(const char* format, int n);

// A record is read for one decision and released at once; no screen keeps one.
struct Boss {
    bool exists = false;
    int no = 0, status = 0, kind = 0;
};
Boss readBoss();

// A picture file (or a sprite frame), or an empty sprite of the fallback size (with a log line)
// when it is missing, so that a missing picture never stops a story.
engine::Sprite* pictureOr(const std::string& name, const engine::Size& fallback, bool frame = false);

// A button of a picture file or a sprite frame whose pressed image is the same picture tinted;
// null without the picture.
engine::MenuItemSprite* button(const std::string& name, bool frame, engine::MenuItem::Callback cb);

// The sheet that darkens the level background.
void addDarkSheet(engine::Node* background);

// A typed message in a box, as a story line and the cross-promotion's word are shown.
LabelRPG* typeInto(engine::Node* box, const std::string& message);

void addFace(engine::Node* box, const std::string& frame);

}  // namespace StoryStage
