// Feeds arbitrary text to the reader of the earlier servers' accounts file:
// it either refuses the text with AccountFileError or gives accounts the
// server can hold: fit names, each once, hashes of the stored form and
// figures inside the range whose sums cannot wrap round.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "server/account_file.h"
#include "server/password_hash.h"
#include "server/player_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int32_t kMaxFigure = 1'000'000'000;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<server::Account> accounts;
    try {
        accounts = server::ParseAccountText(text, "accounts");
    } catch (const server::AccountFileError&) {
        return 0;
    }
    std::set<std::string> names;
    for (const server::Account& a : accounts) {
        if (!server::IsValidPlayerName(a.name) || !names.insert(a.name).second) std::abort();
        if (!server::LooksLikePasswordHash(a.password_hash)) std::abort();
        if (a.rating < -kMaxFigure || a.rating > kMaxFigure) std::abort();
        for (int32_t count : {a.wins, a.losses, a.stalemates}) {
            if (count < 0 || count > kMaxFigure) std::abort();
        }
    }
    return 0;
}
