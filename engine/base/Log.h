#pragma once
#include <functional>
#include <string>

namespace engine {

// One printf-style log call for the engine and the game. Safe from any thread.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where log lines go: standard error by default; tests install a capturing sink.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

}  // namespace engine
