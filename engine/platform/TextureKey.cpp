/*
 * Keeps four key parts, a set flag for each and a log of accepted writes in one function-local
 * static, with no locking of its own. Writes go through setKeyPart, which checks the index.
 */
#include "engine/platform/TextureKey.h"

#include "engine/base/Log.h"

namespace engine {
namespace TextureKey {
namespace {
struct State {
    uint32_t parts[4] = {0, 0, 0, 0};
    // Kept apart from the values, since 0 is accepted as a part and cannot mark an unset one.
    bool set[4] = {false, false, false, false};
    std::vector<Call> calls;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void setKeyPart(int index, uint32_t value) {
    if (index < 0 || index > 3) {
        log("texture key part out of range => %d", index);
        return;
    }
    State& s = state();
    s.parts[index] = value;
    s.set[index] = true;
    s.calls.push_back({index, value});
}

void setKey(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3) {
    setKeyPart(0, k0);
    setKeyPart(1, k1);
    setKeyPart(2, k2);
    setKeyPart(3, k3);
}

uint32_t getKeyPart(int index) { return index >= 0 && index <= 3 ? state().parts[index] : 0; }

bool isKeySet() {
    const State& s = state();
    return s.set[0] && s.set[1] && s.set[2] && s.set[3];
}

// Refers to the live list: a later setKeyPart can invalidate iterators into it.
const std::vector<Call>& calls() { return state().calls; }

void reset() { state() = State(); }

}  // namespace TextureKey
}  // namespace engine
