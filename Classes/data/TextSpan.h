#pragma once
#include <string>
#include <vector>

// A run of letters of a text by character index, the way a label counts its letters (a line
// break is a letter too).
struct TextSpan {
    int first = 0;
    int last = -1;  // last < first: no letter

    bool empty() const { return last < first; }
    bool contains(int index) const { return index >= first && index <= last; }

    // The letters strictly between the last "[" and the last "]"; empty when either is missing
    // or the "]" comes first. The brackets themselves stay outside.
    static TextSpan lastBracketed(const std::string& text);
    static TextSpan lastBracketed(const std::vector<std::string>& characters);
};
