// Util's texts, numbers, random numbers and dates.
#include "data/Util.h"

#include <cstdio>
#include <cstdlib>

#include "data/RandSource.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// The function-local static gives the whole program one engine, built at the first call; init_rand
// assigns a new state to it in place, so the reference stays valid.
std::mt19937& sharedRandom() {
    static std::mt19937 engine;  // default seed until init_rand
    return engine;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back; carries any day overflow.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // The year is counted from March, so a leap day comes last and needs no case of its own:
    // January 1970 becomes month 10 of 1969. An era is 400 years or 146097 days, and 719468 moves
    // day 0 to 1970-01-01. For that date era is 4, yoe 369, doy 306 and doe 135080, and 584388 +
    // 135080 - 719468 = 0.
    y -= m <= 2;
    // Integer division rounds toward zero, so a negative year is shifted by 399 first; yoe then
    // stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Undoes daysFromCivil: first the era, then the year within it, then the March-based day and
// month. Day -1 gives era 4, yoe 369, doy 305 and mp 9, which is 1969-12-31.
void civilFromDays(int64_t z, int* year, int* month, int* day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    *year = static_cast<int>(yoe + era * 400 + (m <= 2));
    *month = static_cast<int>(m);
    *day = static_cast<int>(d);
}

}  // namespace

std::map<int, std::string> Util::getText(std::string name) {
    std::map<int, std::string> table;
    const std::string path = "text/" + name + ".csv";
    const std::string content = engine::FileUtils::getInstance()->getStringFromFile(path);
    const std::vector<std::string> lines = split(content, '\n');
    // The first line is skipped as a heading. An id that occurs twice keeps its later text, and
    // one that is no number counts as 0.
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        // A line without a comma has no text field; it is skipped.
        if (line.find(',') == std::string::npos) continue;
        const std::vector<std::string> fields = split(line, ',');
        const long id = fields.empty() ? 0 : std::strtol(fields[0].c_str(), nullptr, 10);
        // split drops an empty last piece, so the line "5," has one field and id 5 gets an empty
        // text. Fields after the second are ignored, so a text cannot hold a comma.
        std::string text = fields.size() > 1 ? fields[1] : "";
        strReplace(text, "/", "\n");
        table[static_cast<int>(id)] = text;
    }
    return table;
}

// Empty pieces are kept between delimiters but not at the end: "a,,b" gives three pieces, "a,"
// gives one and an empty string gives none.
std::vector<std::string> Util::split(const std::string& s, char delimiter) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == delimiter) {
            pieces.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < s.size()) pieces.push_back(s.substr(start));
    return pieces;
}

std::string Util::trim(std::string s) {
    static const char* const kSpace = " \t\v\r\n";
    const size_t first = s.find_first_not_of(kSpace);
    // Without this, a string of nothing but white space would reach substr with npos as its start.
    if (first == std::string::npos) return "";
    const size_t last = s.find_last_not_of(kSpace);
    return s.substr(first, last - first + 1);
}

// Counts characters by stepping from one lead byte to the next; null counts as 0 and a byte order
// mark at the front is not counted.
int Util::strlen_utf8(const char* s) {
    if (!s) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    size_t n = 0;
    while (p[n]) ++n;
    size_t i = 0;
    int count = 0;
    if (n > 2 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) i = 3;
    while (i < n) {
        ++count;
        const unsigned char b = p[i];
        if (b < 0x80) {
            i += 1;
            continue;
        }
        // The leading one bits of the lead byte give the length of the sequence: 0xE3 masks to
        // 0xE0, which has three, so i moves on by 3. Bytes from 0x80 up have at least one such
        // bit, so the loop cannot stall.
        unsigned lead = b & 0xFC;
        size_t ones = 0;
        while (lead & 0x80) {
            ++ones;
            lead = (lead << 1) & 0xFF;
        }
        i += ones;
    }
    return count;
}

void Util::strReplace(std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // The search goes on behind the inserted text, so a replacement that contains the searched
        // text is not replaced again.
        pos += to.size();
    }
}

std::vector<std::string> Util::getOneChara(std::string s) {
    std::vector<std::string> chars;
    size_t pos = 0;
    while (pos < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[pos]);
        // The length comes from the lead byte alone, and the bytes after it are not checked.
        // Unlike strlen_utf8, this keeps a byte order mark as a character.
        size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        chars.push_back(s.substr(pos, len));  // shorter at the end of s
        pos += len;
    }
    return chars;
}

std::string Util::formatNumber(int value) {
    // Callers pass 0 or more and write signs themselves; a negative value still reads as one
    // number with its sign in front.
    int64_t v = value;
    // The 64-bit copy lets even the smallest int be negated without overflow.
    const bool negative = v < 0;
    if (negative) v = -v;
    std::string result;
    // Groups are cut off from the right, and each one with more digits before it is padded to
    // three: 1234567 gives ",567", then ",234", then "1". The body runs once for 0 as well, which
    // gives "0".
    do {
        const int r = static_cast<int>(v % 1000);
        v /= 1000;
        char buf[8];
        if (v > 0)
            std::snprintf(buf, sizeof buf, ",%03d", r);
        else
            std::snprintf(buf, sizeof buf, "%d", r);
        result = buf + result;
    } while (v != 0);
    return negative ? "-" + result : result;
}

namespace {

// A number as printf's "%.Nf" prints it; the format is built here, never taken from a text.
std::string fixedPoint(double value, int digits) {
    char format[8];
    std::snprintf(format, sizeof format, "%%.%df", digits);
    // Roomy enough for the largest double, which has 309 digits before the point, with up to 9
    // after it.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

// Placeholders take the arguments in order, and the argument's own type decides how it is printed,
// so %d and %s are interchangeable. "Pay %s (100%%)" with "1,200" gives "Pay 1,200 (100%)".
// Inserted text is not scanned for placeholders.
std::string Util::formatText(const std::string& text, const std::vector<TextArg>& args) {
    std::string out;
    out.reserve(text.size());
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '%' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const char spec = text[i + 1];
        // "%f" or "%.Nf": the digits after the point (-1 for neither) and the placeholder's length.
        int digits = -1;
        size_t length = 2;
        if (spec == 'f') {
            digits = 6;
        } else if (spec == '.' && i + 3 < text.size() && text[i + 2] >= '0' && text[i + 2] <= '9' &&
                   text[i + 3] == 'f') {
            digits = text[i + 2] - '0';
            length = 4;
        }
        if (spec == '%') {
            out += '%';
            ++i;
        } else if ((spec == 'd' || spec == 's') && next < args.size()) {
            const TextArg& a = args[next++];
            out += a.isInt ? std::to_string(a.i) : a.isFloat ? fixedPoint(a.f, 6) : a.s;
            ++i;
        } else if (digits >= 0 && next < args.size()) {
            const TextArg& a = args[next++];
            out += a.isInt ? fixedPoint(a.i, digits) : a.isFloat ? fixedPoint(a.f, digits) : a.s;
            // The loop adds the last step itself, so "%.2f" moves i by 3 here and by 4 in all.
            i += length - 1;
        } else {
            out += c;  // anything else stands as written
        }
    }
    return out;
}

void Util::init_rand() { sharedRandom() = std::mt19937(engine::Seed::deviceSeed()); }

// Both ends are included. A reversed range is logged and gives min, because the distribution
// requires min to be no greater than max.
int Util::getRand(int min, int max) {
    if (min > max) {
        engine::log("getRand range error!! %d > %d", min, max);
        return min;
    }
    // A scripted source, when set, replaces the shared engine, and its value is returned without a
    // range check.
    if (const RandSource::Source& scripted = RandSource::get()) return scripted(min, max);
    std::uniform_int_distribution<int> dist(min, max);
    return dist(sharedRandom());
}

// Drawing from this separate engine leaves the sequence behind getRand untouched.
std::mt19937 Util::newShuffleEngine() { return std::mt19937(engine::Seed::deviceSeed()); }

// Gives the local date, moved by offsetDays, as year, month and day digits, so later dates are
// larger numbers. The offset is added to a day number, which carries it over month ends:
// 2024-02-28 with offset 2 gives 20240301.
int Util::getDateInteger(int offsetDays) {
    const std::tm now = engine::Clock::localTime(engine::Clock::unixTime());
    const int64_t days = daysFromCivil(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday) + offsetDays;
    int y, m, d;
    civilFromDays(days, &y, &m, &d);
    const int date = y * 10000 + m * 100 + d;
    engine::log("date => %d", date);
    return date;
}

int Util::getSystemCurrentTimeSec() { return static_cast<int>(engine::Clock::unixTime()); }
