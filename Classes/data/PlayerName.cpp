/*
 * Classifies a trimmed name, testing its length before its characters, so an overlong name with a
 * forbidden character reports TooLong.
 */
#include "data/PlayerName.h"

#include "data/Util.h"

namespace PlayerName {

Check check(const std::string& trimmed) {
    const int length = Util::strlen_utf8(trimmed.c_str());
    if (length > kMaxChars) return Check::TooLong;
    if (length < 1) return Check::Empty;
    if (trimmed.find_first_of(kForbiddenChars) != std::string::npos) return Check::Forbidden;
    return Check::Ok;
}

}  // namespace PlayerName
