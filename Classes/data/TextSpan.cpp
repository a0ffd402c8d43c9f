/*
 * Splits the text into characters and finds the last bracketed run in one pass.
 */
#include "data/TextSpan.h"

#include "data/Util.h"

TextSpan TextSpan::lastBracketed(const std::string& text) { return lastBracketed(Util::getOneChara(text)); }

TextSpan TextSpan::lastBracketed(const std::vector<std::string>& characters) {
    int open = -1, close = -1;
    for (int i = 0; i < static_cast<int>(characters.size()); ++i) {
        if (characters[i] == "[") open = i;
        if (characters[i] == "]") close = i;
    }
    TextSpan span;
    // "a[bc]" gives 2 to 3; "[]" gives 1 to 0, which is empty.
    if (open >= 0 && close > open) {
        span.first = open + 1;
        span.last = close - 1;
    }
    return span;
}
