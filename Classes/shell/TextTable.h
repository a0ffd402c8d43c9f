#pragma once
#include <map>
#include <string>
#include <vector>

#include "data/Util.h"

// One screen-text table "text/<name>.csv", read once (Util::getText). A number the table lacks
// reads as an empty text. Texts are filled through Util::formatText, never printf.
class TextTable {
public:
    TextTable() = default;
    explicit TextTable(const std::string& name) { load(name); }

    void load(const std::string& name);
    std::string text(int no) const;
    std::string format(int no, const std::vector<Util::TextArg>& args) const;
    bool has(int no) const { return texts_.count(no) != 0; }
    bool empty() const { return texts_.empty(); }
    const std::map<int, std::string>& all() const { return texts_; }

private:
    std::map<int, std::string> texts_;
};
