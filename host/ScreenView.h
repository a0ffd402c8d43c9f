#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Node;
}

// The running screen as text for the terminal: its visible labels and, numbered top first, what
// a tap can reach, in sections that follow what covers what.
struct TapTarget {
    std::string name;                // as listed
    std::vector<std::string> names;  // the whole names `tap NAME` matches (caption, word, picture)
    engine::Vec2 point;              // where a tap on it lands, in world space
};

struct ScreenView {
    std::string text;
    std::vector<TapTarget> targets;  // target n is shown as [n + 1]
    bool covered = false;            // a popup covers the screen
    bool footerReachable = false;    // a tap reaches the footer bar's buttons
};

// Words for the shared button pictures, read from the content's "buttonnames.txt": one
// "PICTURE WORD..." a line, the picture without ".png" and without the variant number after a
// last "_" (button_main1_2.png is button_main1).
class ButtonNames {
public:
    void load(const std::string& text);
    // "" when the picture has no word.
    std::string wordFor(const std::string& picture) const;

private:
    std::map<std::string, std::string> words_;
};

ScreenView describeScreen(engine::Node* scene, const ButtonNames& names = ButtonNames());
