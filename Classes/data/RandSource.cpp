/*
 * Holds one process-wide, replaceable random source, empty until set and handed out by reference.
 */
#include "data/RandSource.h"

namespace {
RandSource::Source& current() {
    static RandSource::Source source;
    return source;
}
}  // namespace

namespace RandSource {
void set(Source source) { current() = std::move(source); }
const Source& get() { return current(); }
}  // namespace RandSource
