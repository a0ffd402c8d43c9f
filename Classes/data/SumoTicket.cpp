/*
 * Turns the typed text into a ticket count, testing the characters first and the number's limits
 * after.
 */
#include "data/SumoTicket.h"

#include "data/Util.h"

namespace SumoTicket {

namespace {
constexpr int kTooLong = 6;
}

Refusal check(const std::string& typed, int maxCount, bool tutorialCount, int* count) {
    if (typed.empty()) return Refusal::NotANumber;
    const std::string trimmed = Util::trim(typed);
    if (trimmed.find_first_not_of("0123456789 \t") != std::string::npos) return Refusal::NotANumber;
    if (Util::strlen_utf8(trimmed.c_str()) >= kTooLong) return Refusal::TooLong;
    // At most five characters: the number fits.
    int n = 0;
    // "12 34" passes the character test, stops at the inner blank and counts as 12.
    for (char c : trimmed) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
    }
    // A text of blanks alone ends here with 0.
    if (n <= 0) return Refusal::NotANumber;
    if (n > maxCount) return Refusal::TooMany;
    if (tutorialCount && n != kTutorialCount) return Refusal::NotTheTutorialCount;
    if (count) *count = n;
    return Refusal::None;
}

}  // namespace SumoTicket
