#pragma once
#include <functional>
#include <string>
#include <vector>

#include "shell/Popup.h"

namespace engine {
class Label;
class Menu;
class Node;
class Sprite;
}

// The result popup of a game: the shared popup with the win or lose banner
// ("gamble_result1.png" / "gamble_result2.png"), lines stacked below it, the win or lose sound,
// the pay-out credited to the money (up to the money limit: the popup knows what was actually
// credited, for the line that shows it), the fireworks of a win and caption-bar choices.
class ResultPopup : public Popup {
public:
    static constexpr const char* kWonBanner = "gamble_result1.png";
    static constexpr const char* kLostBanner = "gamble_result2.png";
    static constexpr const char* kChoiceFrame = "kounyuubar.png";

    struct Spec {
        engine::Node* host = nullptr;  // the table or ring background
        int z = 0;
        int tag = -1;
        int panelTag = kTagPanel;
        float widthFactor = 1.5f;  // of "popup.png"
        float heightFactor = 1.5f;
        bool won = false;
        int payout = 0;        // credited when won
        bool settles = true;   // false: no money, no sound and no fireworks (a boss bout)
        float y = 0.0f;        // the panel's centre at rest, in host coordinates
        bool slides = true;    // false: the panel is placed there at once
        // The banner's centre this far below the panel's top; with bannerHangs its top edge.
        float bannerBelowTop = 0.0f;
        bool bannerHangs = false;
        // The fireworks of a win go on this node (the screen); none without it.
        engine::Node* fireworksHost = nullptr;
        int fireworksZ = 0;
        bool openingRocket = true;  // the first rocket, rising 0.4 s before the first bursts
    };

    // A caption bar choice ("kounyuubar.png", caption size 14, blue). A tap plays the tap sound,
    // disables the choice, slides the panel out and then runs then, after removing the popup or,
    // with keepsCover, leaving its cover up (a scene change follows).
    struct Choice {
        std::string caption;
        std::function<void()> then;
        int needsMoney = 0;   // offered only while the money is at least this; tapped with less,
        std::string refusal;  // the note shows this and the popup stays
        bool keepsCover = false;
        int tag = -1;
    };

    // Opens the popup on the host: credits the pay-out, plays the sound, slides the panel in and
    // sets off the fireworks once it has arrived. Null without a host.
    static ResultPopup* open(const Spec& spec);

    // The fireworks timeline on screen (z), relative to the visible size (w, h), run by clock:
    // the opening rocket from (w/2 - 60, h/2) up 200 in 0.4 s; then bursts "fireworks2.plist"
    // and "fireworks3.plist" at (w/2 - 60, h/2 + 200) and a rocket from (w/2 + 80, h/2) up 100
    // in 0.2 s; 0.2 s later the same bursts at (w/2 + 80, h/2 + 100). Each effect removes itself.
    static void playFireworks(engine::Node* screen, int z, engine::Node* clock, bool openingRocket = true);

    // What reached the money (0 for a loss or when the money stood at the limit).
    int credited() const { return credited_; }
    engine::Sprite* banner() const { return banner_; }

    // A line centred on the panel, as wide as its text, its top gap points below the last
    // stacked piece (the banner first).
    engine::Label* stackLine(const std::string& text, float size, const engine::Color4B& color, float gap,
                             int tag = -1);
    // The lower edge of the stack, where the next line's gap is measured from.
    float stackBottom() const { return stackBottom_; }
    void setStackBottom(float y) { stackBottom_ = y; }
    // The note: an empty red label of size 16 as wide as the first stacked line, stacked gap
    // below; a refused choice writes on it.
    engine::Label* addNote(float gap, int tag = -1);
    engine::Label* note() const { return note_; }

    // The choices in one column centred at (panel width / 2, y); a choice whose money is short
    // is left out.
    engine::Menu* addChoices(const std::vector<Choice>& choices, float y = 70.0f, float padding = 10.0f,
                             int tag = -1);

private:
    ResultPopup() = default;
    void choose(engine::MenuItem* item, const Choice& choice);

    int credited_ = 0;
    engine::Sprite* banner_ = nullptr;
    engine::Label* first_ = nullptr;
    engine::Label* note_ = nullptr;
    float stackBottom_ = 0.0f;
};
