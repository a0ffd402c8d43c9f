// The runner's table of words for the button pictures: any text read as the table, then asked
// for pictures with and without a variant number.
#include <string>

#include "ScreenView.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ButtonNames names;
    names.load(text);
    for (const char* picture : {"button4.png", "button_main1_3.png", "_1.png", ".png", "", "button_1_.png"})
        (void)names.wordFor(picture);
    // The first line's picture, as a screen would ask for it.
    (void)names.wordFor(text.substr(0, text.find_first_of(" \t\n")) + ".png");
    return 0;
}
