#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// The desktop runner: plays the Android glue's part (start-up hook, display, packaged assets,
// writable folder), serves the game from an embedded local server, steps the engine and shows the
// running screen as text: its texts and, numbered top first, what a tap can reach, in sections
// that follow what covers what; after a command once the screen has settled, between commands
// only what changed. Each call to the Java side and the audio engine is a trace line.
// Commands, one a line: a number taps what the view shows under it; "tap NAME" the target with
// that whole name (caption, word of the content's button table, picture), else with a part of
// one, "tap NAME #N" the N-th of several; "swipe left|right|up|down [N]" and
// "drag X1 Y1 X2 Y2 [S]" move a touch on the game clock; "wait S" lets S seconds pass;
// "expect TEXT [S]" waits up to S seconds for a screen or text holding TEXT; "type TEXT" types
// into the text box shown; "visit [N]" hands a hostess to her floor from the club menu; "later S"
// moves the device clock S seconds ahead, for good; "back" presses the back key, "background"
// and "foreground" send the app away and bring it back, "dump" prints the scene tree, "quit"
// ends. The game's own exit ends too. Every action of the game week is spent by a real screen.
//
// Arguments: --frame WxH (default 640x1136), --data DIR (the writable folder), --server URL (another
// server instead of the embedded one), --script FILE (commands from a file, then quit; a step that
// finds nothing ends the run), --dump (the scene tree after every command), --content DIR (the
// packaged assets; default the demo set), --seed N (every seed from the device is N: the same
// draws at every run), --verbose (the whole screen after every command and change), --video
// none|watched|closed (the reward video of the recording Java side).
struct HostOptions {
    std::istream* commands = nullptr;  // interactive commands when there is no --script
    std::ostream* out = nullptr;
    // Game time moves only by whole frames, as fast as the machine allows, and every frame waits
    // for the network replies it started (scripted checks); otherwise 60 frames a real second.
    bool virtualClock = false;
    // Where the engine's log lines go; empty: "velmisquor.log" in the data folder.
    std::function<void(const std::string&)> logSink;
};

// Returns the process exit code: 0 after "quit", the end of the commands or the game's exit, 2 for
// bad arguments, 1 when the runner cannot start, 3 when a script step finds nothing.
int runHost(const std::vector<std::string>& args, const HostOptions& options);
