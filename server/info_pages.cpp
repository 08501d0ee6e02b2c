/*
 * Builds the text of the ranking, statistics and news pages. The first two format figures from the
 * account book and the caller as one run of words without a line end. The news page brings raw
 * text to the client's code page, then cleans and cuts it line by line. No state is kept between
 * calls.
 */
#include "server/info_pages.h"

#include <cstdio>
#include <vector>

#include "platform/gfx/codepage.h"

namespace server {
namespace {

constexpr size_t kTopRows = 20;
// The client reads at most 1999 characters of one line.
constexpr size_t kMaxNewsLine = 1000;

bool IsUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length, 0 meaning it cannot start one. A lone 0xE9 from
        // code page 1252 claims three bytes, so a plain letter after it fails the test.
        size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        }
        i += n;
    }
    return true;
}

}  // namespace

std::string Top20Page(const AccountBook& accounts) {
    std::string page = "Top20:";
    size_t place = 0;
    for (const Account* a : accounts.Ranked(kTopRows)) {
        page += ' ' + std::to_string(++place) + '.' + a->name + '(' + std::to_string(a->rating) + ')';
    }
    return page;
}

std::string StatisticsPage(const AccountBook& accounts, const ServerFigures& f) {
    char uptime[32];
    int64_t s = f.uptime_seconds;
    // 93784 seconds give 1d02:03:04.
    std::snprintf(uptime, sizeof uptime, "%lldd%02lld:%02lld:%02lld", static_cast<long long>(s / 86400),
                  static_cast<long long>(s / 3600 % 24), static_cast<long long>(s / 60 % 60),
                  static_cast<long long>(s % 60));
    // A settled game is credited to both players, hence the halving.
    return "Statistics: Online:" + std::to_string(f.online) + " Playing:" + std::to_string(f.games_now) +
           " Accounts:" + std::to_string(accounts.Count()) +
           " Games_played:" + std::to_string(accounts.PlayerGames() / 2) +
           " Moves_relayed:" + std::to_string(f.moves_relayed) + " Chat_lines:" + std::to_string(f.chat_lines) +
           " Uptime:" + uptime;
}

std::string NewsPage(std::string_view raw) {
    std::string text = IsUtf8(raw) ? plat::Utf8ToCodePage(raw) : std::string(raw);
    std::string page = "News: ";
    size_t lines = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Control bytes would end a line early or hide the rest of the page.
        std::erase_if(line, [](char c) { return static_cast<unsigned char>(c) < ' '; });
        // Blank lines, including those holding just a CR, are dropped and do not count as news.
        if (line.empty()) continue;
        page += line.substr(0, kMaxNewsLine) + "\r\n";
        ++lines;
    }
    if (lines == 0) page += "No news.\r\n";
    return page;
}

}  // namespace server
