#pragma once
#include <iosfwd>
#include <string>

// The runner's way onto a hostess's floor from the club menu, as the menu's profile card hands
// her over: her save row made, "kyaba_no" written, then the 2.5 s fade into the floor, which
// spends its own action.

// `visit [N]` on the club menu (or in the room, whose first steps lock the club button): hostess N, or without N the first hostess of the highest shop the
// life level opens. False, with the reason, when it cannot go.
bool clubVisit(const std::string& argument, std::ostream& out);
