#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/message.h"

namespace net {

// The rating change payload: the signed change, then the extra zero byte.
CMessage RatingRecord(std::string_view from, int32_t change);

// One row of the players pane, read from a list line name(rating)flag.
struct PlayerEntry {
    std::string name;
    int rating = 0;
    int accessible = 0;
};

// The name of a list line: everything before its last "(".
std::string PlayerLineName(std::string_view line);
PlayerEntry ParsePlayerLine(std::string_view line);
// The non-empty lines of a player list, whole, leaving out own_name's line.
std::vector<std::string> SplitPlayerList(std::string_view text, std::string_view own_name);

// Decimal number with leading blanks and a sign; no digits read as 0; saturates.
int ParseDecimal(std::string_view text);

// A server information page: page 0 top 20, 1 statistics, 2 news; -1 for
// a first word none of these. Rows start with the word itself.
struct ServerInfoPage {
    int page = -1;
    std::vector<std::string> rows;
};
inline constexpr size_t kMaxInfoPiece = 1999;
ServerInfoPage ParseServerInfo(std::string_view text);

}  // namespace net
