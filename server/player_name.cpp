#include "server/player_name.h"

namespace server {

bool IsValidPlayerName(std::string_view name) {
    if (name.empty() || name.size() > kMaxPlayerName) return false;
    for (char c : name) {
        auto b = static_cast<unsigned char>(c);
        // 0xA0 is the no-break space of code page 1252.
        if (b <= ' ' || b == 0x7F || b == 0xA0) return false;
    }
    return true;
}

}  // namespace server
