/*
 * Looks up screen texts by number; format goes through text, so a missing number is formatted as
 * empty.
 */
#include "shell/TextTable.h"

void TextTable::load(const std::string& name) { texts_ = Util::getText(name); }

std::string TextTable::text(int no) const {
    auto it = texts_.find(no);
    return it != texts_.end() ? it->second : std::string();
}

std::string TextTable::format(int no, const std::vector<Util::TextArg>& args) const {
    return Util::formatText(text(no), args);
}
