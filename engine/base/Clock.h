#pragma once
#include <cstdint>
#include <ctime>
#include <functional>

namespace engine {

// The device clock and the device's random seed, the only outside sources of time and chance.
// Tests and the host runner replace them; nothing else reads the wall clock.
namespace Clock {

// Unix seconds of the device clock.
int64_t unixTime();
// The local calendar time of a Unix time (the zone of the process).
std::tm localTime(int64_t unixSeconds);
// A monotonic clock in seconds, for measuring how long a touch is held.
double monotonicSeconds();

void setUnixTimeSource(std::function<int64_t()> source);      // empty: the system clock
void setMonotonicSource(std::function<double()> source);      // empty: the steady clock

}  // namespace Clock

namespace Seed {
// One value from the device's random device.
uint32_t deviceSeed();
void setSource(std::function<uint32_t()> source);  // empty: std::random_device
}  // namespace Seed

}  // namespace engine
