#pragma once
#include <string>
#include <vector>

#include "shell/Popup.h"

namespace engine {
class Label;
class Menu;
class Node;
class Sprite;
}

// The message popup of the games: the shared popup on its "ending_pop.png" panel at its own
// size, with the speaker (the dealer, the staff member, an item) in the panel's lower right
// corner, a message from its top and a row of buttons. It is added to its host (the screen or
// the table) and slides to the host's middle; its buttons close it as the shared popup's do.
class SpeakerPopup : public Popup {
public:
    static constexpr const char* kPanelFrame = "ending_pop.png";

    // Where the speaker stands, from its unscaled size w x h: its centre at
    // (panel width - w / 2 + dx, heightShare * h + dy), at scale.
    struct Speaker {
        std::string picture;  // a loaded sheet frame, else a picture file; none when empty
        float scale = 1.0f;
        float dx = 0.0f;
        float heightShare = 0.4f;
        float dy = 2.0f;
    };

    // The popup on host at z and tag, its panel (panelTag) waiting above the host with the
    // speaker on it; null without a host.
    static SpeakerPopup* open(engine::Node* host, int z, int tag, int panelTag, const Speaker& speaker);

    // The speaker on any panel (a message panel that is not a popup); an empty stand-in, with a
    // log line, when the picture is missing.
    static engine::Sprite* placeSpeaker(engine::Node* panel, const Speaker& speaker);

    // The message: black, left-aligned, wrapped at the panel's width - 20, its top 10 points
    // below the panel's top.
    engine::Label* setMessage(const std::string& text, float size = 16.0f, int tag = -1);
    // A row of buttons, centred, as high above the panel's bottom as a "button4.png" is tall.
    engine::Menu* addButtons(const std::vector<Button>& buttons, float padding = 10.0f, int tag = -1);

    // Slides the panel to the host's middle, at once or after delay seconds.
    void slideToHost(float delay = 0.0f);

    engine::Sprite* speaker() const { return speaker_; }

private:
    SpeakerPopup() = default;
    engine::Sprite* speaker_ = nullptr;
};
