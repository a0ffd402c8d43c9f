// The sumo bet's ticket entry: any typed text is refused or gives a count from 1 to the most.
#include <cstdlib>
#include <string>

#include "data/SumoTicket.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const std::string typed(reinterpret_cast<const char*>(data), size);
    for (bool tutorial : {false, true}) {
        int count = -1;
        if (SumoTicket::check(typed, 100, tutorial, &count) == SumoTicket::Refusal::None) {
            if (count < 1 || count > 100 || (tutorial && count != 100)) std::abort();
        } else if (count != -1) {
            std::abort();
        }
    }
    return 0;
}
