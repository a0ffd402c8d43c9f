#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// The key of the packed, encrypted textures: four 32-bit parts, set once before packed sheets
// load. The host has no packed textures; the parts are kept and every call is recorded.
namespace TextureKey {

struct Call {
    int index;
    uint32_t value;
};

// index 0 to 3; other indexes are ignored (logged).
void setKeyPart(int index, uint32_t value);
void setKey(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3);
uint32_t getKeyPart(int index);
// True once all four parts have been set.
bool isKeySet();
const std::vector<Call>& calls();
void reset();  // tests

}  // namespace TextureKey
}  // namespace engine
