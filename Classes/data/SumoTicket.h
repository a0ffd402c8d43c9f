#pragma once
#include <string>

// The ticket count a sumo bet's entry box accepts, checked in this order: an empty text, a
// character other than digits, blanks and tabs once the text is trimmed, six or more characters,
// a number (the digits at the start, up to the first other character) of 0 or less, one above the
// most a bet holds, and, while the first-time help asks for it, any count but 100.
namespace SumoTicket {

constexpr int kTutorialCount = 100;

enum class Refusal { None, NotANumber, TooLong, TooMany, NotTheTutorialCount };

// None with the count set, or why the entry is refused (the count untouched).
Refusal check(const std::string& typed, int maxCount, bool tutorialCount, int* count);

}  // namespace SumoTicket
