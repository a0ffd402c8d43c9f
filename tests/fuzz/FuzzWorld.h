#pragma once
// The world every fuzz target runs in, set up once per process: a temporary writable directory
// with the generated fixture assets on the search paths, the save database with a registered
// player, a fixed clock and zone, a silent log, a headless view and a Java side that answers a
// device id. The HTTP client is a stand-in that answers every request with the current input.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

void setUp();
// The body of every reply from now on (kept by the stand-in client, tests/fuzz/StandInHttpClient.cpp).
void setReply(const uint8_t* data, size_t size);
const std::string& reply();
// Steps the engine (no game time) until every reply sent so far has been handled.
void awaitReplies();
// The writable directory, ending in "/".
const std::string& writable();
// Runs SQL on the save database directly.
void sql(const char* text);

}  // namespace fuzz
