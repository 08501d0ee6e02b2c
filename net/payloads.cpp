/*
 * Builds the rating record and parses the text that arrives in player lists and server information
 * pages. The parsers report no errors: malformed input leaves the defaults, such as rating 0 or
 * page -1. Splitting a list and reading one line both take the name from PlayerLineName, so they
 * agree on where it ends.
 */
#include "net/payloads.h"

#include <climits>

namespace net {
namespace {

// A word's position is its page number, so the order here must match ServerInfoPage and kNewsPage.
constexpr std::string_view kPageWords[] = {"Top20:", "Statistics:", "News:"};
constexpr int kNewsPage = 2;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Long pieces become several rows rather than losing their end.
void AddRows(std::vector<std::string>& rows, std::string_view piece) {
    // A piece of 4500 characters gives rows of 1999, 1999 and 502; an empty piece gives none.
    for (size_t at = 0; at < piece.size(); at += kMaxInfoPiece) rows.emplace_back(piece.substr(at, kMaxInfoPiece));
}

}  // namespace

CMessage RatingRecord(std::string_view from, int32_t change) {
    const auto bits = static_cast<uint32_t>(change);
    // Shifting an unsigned copy puts the low byte first whatever the host's byte order: -2 becomes
    // FE FF FF FF.
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    CMessage m;
    m.Set(MSG_RATING, from, "", bytes, 4);
    return m;
}

int ParseDecimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping after each digit keeps the next multiplication in range however long the number
        // is. The limit is INT_MAX + 1 so that "-2147483648" survives the negation; the positive
        // case is cut to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

std::string PlayerLineName(std::string_view line) {
    // Searching from the end lets a name hold parentheses: "a(b)(1500)2" gives the name "a(b)",
    // and ParsePlayerLine reads rating 1500 and flag 2.
    const size_t open = line.rfind('(');
    return open == std::string_view::npos ? std::string() : std::string(line.substr(0, open));
}

PlayerEntry ParsePlayerLine(std::string_view line) {
    PlayerEntry entry;
    entry.name = PlayerLineName(line);
    const size_t open = line.rfind('('), close = line.rfind(')');
    if (open != std::string_view::npos && close != std::string_view::npos && close > open)
        entry.rating = ParseDecimal(line.substr(open + 1, close - open - 1));
    if (!line.empty() && line.back() >= '0' && line.back() <= '9') entry.accessible = line.back() - '0';
    return entry;
}

std::vector<std::string> SplitPlayerList(std::string_view text, std::string_view own_name) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line counts even without a newline after it.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (!line.empty() && PlayerLineName(line) != own_name) lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

ServerInfoPage ParseServerInfo(std::string_view text) {
    ServerInfoPage result;
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    size_t word_end = i;
    while (word_end < text.size() && !IsBlank(text[word_end])) ++word_end;
    const std::string_view word = text.substr(i, word_end - i);
    for (int page = 0; page < 3; ++page)
        if (word == kPageWords[page]) result.page = page;
    // The word must match exactly, colon and case included; otherwise no rows are returned.
    if (result.page < 0) return result;
    result.rows.emplace_back(word);
    // If the word ends the text, this lies one past the end and neither loop below runs.
    i = word_end + 1;  // the separator after the word
    if (result.page == kNewsPage) {
        while (i < text.size()) {
            size_t end = text.find('\r', i);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(i, end - i);
            // A line break written as CR LF right after the word leaves its LF here.
            if (!line.empty() && line.front() == '\n') line.remove_prefix(1);
            AddRows(result.rows, line);
            // Steps over CR and LF together. In "News:\r\nA\r\nB" the first line is read as LF
            // plus "A" and loses the LF, then this lands on "B". Blank lines add no row.
            i = end + 2;
        }
    } else {
        while (i < text.size()) {
            while (i < text.size() && IsBlank(text[i])) ++i;
            size_t end = i;
            while (end < text.size() && !IsBlank(text[end])) ++end;
            // Trailing blanks leave an empty piece here, which AddRows drops.
            AddRows(result.rows, text.substr(i, end - i));
            i = end;
        }
    }
    return result;
}

}  // namespace net
