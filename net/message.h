#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace net {

// Record kinds; the numbers are the server protocol's.
enum MessageKind : int32_t {
    MSG_LOGIN = 0,
    MSG_MOVE = 1,
    MSG_WRONG_NAME = 2,
    MSG_OFFER = 3,
    MSG_ACCEPT = 4,
    MSG_REFUSE = 5,
    MSG_WITHDRAW = 6,
    MSG_SERVER_TEST = 7,
    MSG_SERVER_RESPOND = 8,
    MSG_WAIT_OFFERS = 9,
    MSG_RANDOM = 10,
    MSG_PAIRED1 = 11,
    MSG_PAIRED2 = 12,
    MSG_GIVE_UP = 13,
    MSG_CHAT = 14,
    MSG_REMIND = 15,
    MSG_RATING = 16,
    MSG_PASSWORD_REQUIRED = 17,
    MSG_SERVER_INFO = 18,
};

inline constexpr uint8_t CATEGORY_UNSPECIFIED = 255;

// One record exchanged with the game server. Texts are 8-bit, code page 1252,
// as everywhere in the program.
class CMessage {
public:
    CMessage() = default;

    // Payload = the n bytes at source plus one zero byte (len = n + 1);
    // n = -1 gives no payload. A null source with n >= 0 counts as n zeros.
    void Set(int32_t kind, std::string_view from, std::string_view to, const void* source, int n,
             uint8_t category = CATEGORY_UNSPECIFIED);
    // A text payload with its terminating zero.
    void SetText(int32_t kind, std::string_view from, std::string_view to, std::string_view text) {
        Set(kind, from, to, text.data(), static_cast<int>(text.size()));
    }

    // The payload up to its first zero byte or its end; empty without payload.
    std::string Text() const;
    bool HasPayload() const { return len > 0 && !data.empty(); }

    int32_t kind = 0;
    uint8_t category = CATEGORY_UNSPECIFIED;
    std::string from;
    std::string to;
    std::vector<uint8_t> data;  // exactly len bytes when len > 0
    int32_t len = 0;
};

// Appends the record in its wire layout.
void WriteRecord(const CMessage& message, std::string& out);
std::string EncodeRecord(const CMessage& message);
// The length-prefixed text form used for names.
void WriteArchiveText(std::string_view text, std::string& out);

// The header of a record for traces; payloads (passwords) are never shown.
std::string Describe(const CMessage& message);

}  // namespace net
