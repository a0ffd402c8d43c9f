#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// SHA-256 (FIPS 180-4), for checking downloaded assets against their manifest digest.
class Sha256 {
public:
    Sha256();
    void update(const void* data, size_t size);
    // Lower-case hexadecimal digest; the object is spent afterwards.
    std::string finishHex();

    static std::string hex(const void* data, size_t size);

private:
    void block(const uint8_t* p);
    uint32_t h_[8];
    uint8_t buf_[64];
    size_t used_ = 0;
    uint64_t total_ = 0;
};

}  // namespace engine
