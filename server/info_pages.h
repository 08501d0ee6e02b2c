#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "server/account_book.h"

namespace server {

// The information pages, each one text whose first word names it. The
// top-20 and statistics pages are lists of words (one row each); the news
// page is lines ended by CR LF after "News:" and one blank.

// Players with at least one finished game, best rating first (then more
// wins, then name), as "1.name(rating)".
std::string Top20Page(const AccountBook& accounts);

struct ServerFigures {
    size_t online = 0;
    size_t games_now = 0;
    uint64_t moves_relayed = 0;
    uint64_t chat_lines = 0;
    int64_t uptime_seconds = 0;
};
std::string StatisticsPage(const AccountBook& accounts, const ServerFigures& figures);

// The lines of the news file's text (UTF-8 or code page 1252), or a line
// saying there is none. Long lines are cut.
std::string NewsPage(std::string_view raw);

}  // namespace server
