#pragma once
#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/ui/EditBox.h"

namespace engine {
class Label;
class Node;
}
class Popup;

// Typing one value into a popup: a heading, a red error line, an edit box on "nyuryoku.png", OK
// and cancel, and a check that OK runs at every press. The pieces serve screens with a layout of
// their own (the nickname, the name change); open() builds the whole popup.
class EntryPopup {
public:
    // Tags inside the popup's panel.
    static constexpr int kTagHeading = 2;
    static constexpr int kTagError = 3;
    static constexpr int kTagBox = 4;
    static constexpr int kTagSuffix = 5;
    static constexpr int kTagButtons = 6;
    static constexpr int kTagOk = 7;
    static constexpr int kTagCancel = 8;
    static constexpr float kFadeSeconds = 0.5f;

    struct Box {
        engine::Size size{210, 30};
        int fontSize = 20;
        int maxLength = 20;
        engine::EditBox::InputMode mode = engine::EditBox::InputMode::SINGLE_LINE;
        std::string text;         // filled in at the start
        std::string placeholder;  // shown while empty (none when empty)
        int placeholderFontSize = 20;
    };

    // The check of what was typed: the refusal to show in the error line, or "" to accept.
    using Check = std::function<std::string(const std::string& typed)>;

    // The box: black text, the return key that finishes input. Null (and a log line) when the
    // "nyuryoku.png" frame is missing.
    static engine::EditBox* makeBox(const Box& box);
    // The empty error line: the bold system font, size 14, red.
    static engine::Label* makeErrorLine();
    // OK's press: empties the error line, checks the box's text and writes a refusal into the
    // line. True when the text is accepted; false without a box or line.
    static bool submit(engine::EditBox* box, engine::Label* errorLine, const Check& check);
    // The player-name rule on the trimmed text, with the refusals for a name too long, empty, or
    // holding a forbidden word.
    static Check nameCheck(std::string tooLong, std::string empty, std::string forbidden);

    struct Options {
        std::string heading;
        std::string suffix;  // a word right of the box (may be empty)
        Box box;
        Check check;
        // After an accepted OK, with the text as typed; the popup then fades out and goes.
        std::function<void(const std::string& typed)> onAccept;
        // At cancel; false keeps the popup open (may be empty: cancel closes).
        std::function<bool()> onCancel;
        std::string okFrame = "button3.png";
        std::string cancelFrame = "button4.png";
        float widthFactor = 1.5f;
        float heightFactor = 1.0f;
        bool openKeyboard = true;  // at once, as if the box had been tapped
        engine::EditBoxDelegate* delegate = nullptr;  // told of the box's editing (may be null)
    };

    // The popup added to host at z and tag: top to bottom the heading, the error line, the box
    // in the middle with the suffix after it, and OK and cancel at the bottom, 5 points apart.
    // Each button plays the tap sound. The panel waits above the cover, as a popup's does:
    // callers slide it in or place it.
    static Popup* open(engine::Node* host, const Options& options, int z, int tag);
};
