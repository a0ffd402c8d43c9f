#pragma once
#include <functional>

// Tests only: a source that Util::getRand asks instead of the shared engine (min, max given, the
// answer returned as it is). Empty: the shared engine.
namespace RandSource {
using Source = std::function<int(int min, int max)>;
void set(Source source);
const Source& get();
}  // namespace RandSource
