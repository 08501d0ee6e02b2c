#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace server {

// Record kinds; the numbers are the protocol's.
enum class Kind : int32_t {
    kLogin = 0,
    kMove = 1,
    kWrongName = 2,
    kOffer = 3,
    kAccept = 4,
    kRefuse = 5,
    kWithdraw = 6,
    kServerTest = 7,
    kServerRespond = 8,
    kWaitOffers = 9,
    kRandom = 10,
    kPaired1 = 11,
    kPaired2 = 12,
    kGiveUp = 13,
    kChat = 14,
    kRemind = 15,
    kRating = 16,
    kPasswordRequired = 17,
    kServerInfo = 18,
};

// What every record carries in its category byte.
inline constexpr uint8_t kCategoryUnspecified = 255;

// One record as it travels between a client and the server. Names and texts
// are 8-bit bytes in code page 1252. An empty payload means none on the wire
// (length 0).
struct Record {
    int32_t kind = 0;
    uint8_t category = kCategoryUnspecified;
    std::string from;
    std::string to;
    std::vector<uint8_t> payload;
    // False when `from` came as UTF-16 with characters the code page cannot
    // write: such a name stands for no one account.
    bool from_exact = true;

    bool Is(Kind k) const { return kind == static_cast<int32_t>(k); }
    bool operator==(const Record&) const = default;
};

// A record of kind k with a text payload: the text and its terminating zero.
Record TextRecord(Kind k, std::string from, std::string to, std::string_view text);
// A record of kind k without payload.
Record PlainRecord(Kind k, std::string from, std::string to);
// The text a payload carries: up to its first zero byte or its end.
std::string PayloadText(const Record& record);

}  // namespace server
