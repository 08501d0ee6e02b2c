#pragma once
#include <cstdint>
#include <string>

namespace server {

// One player's account: the password kept only as a salted slow hash, and
// the counted results.
struct Account {
    std::string name;
    std::string password_hash;
    int32_t rating = 0;
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t stalemates = 0;

    int64_t Games() const { return int64_t{wins} + losses + stalemates; }
};

}  // namespace server
