#pragma once
#include <string>

// The rule for a player's name, at the first registration and at a name change: 1 to 10
// characters once blanks are trimmed, and none of the characters the server's forms refuse.
namespace PlayerName {

enum class Check { Ok, TooLong, Empty, Forbidden };

constexpr const char* kForbiddenChars = "%;:'\"?&!,)(";
constexpr int kMaxChars = 10;

// Checks a name that is already trimmed (Util::trim).
Check check(const std::string& trimmed);

}  // namespace PlayerName
