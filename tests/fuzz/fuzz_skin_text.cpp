// Skin packs are outside input: their three texts must be refused or read
// within bounds whatever bytes they hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/board/skin_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    (void)app::ParseBoardText(text, &error);
    (void)app::ParsePlainText(text, &error);
    (void)app::ParseVolumeText(text, &error);
    return 0;
}
