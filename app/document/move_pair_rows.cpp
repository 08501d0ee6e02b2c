/*
 * Formats the move log as numbered rows; both public functions share PairRows and differ only in
 * padding and separator.
 */
#include "app/document/move_pair_rows.h"

namespace app {
namespace {

constexpr size_t kShortPart = 8;

std::vector<std::string> PairRows(const MoveLog& log, const std::string& padding, const std::string& separator) {
    std::vector<std::string> rows;
    for (int white = 0; white < log.Count(); white += 2) {
        std::string part = std::to_string(white / 2 + 1) + ". " + log.Entry(white).Text();
        // The length includes the number: "1. e4" has 5 characters and is padded, "10. Nbxd7" has
        // 9 and isn't.
        if (part.size() <= kShortPart) part += padding;
        // With an odd count the last row ends after the separator.
        const std::string black = white + 1 < log.Count() ? log.Entry(white + 1).Text() : std::string();
        rows.push_back(part + separator + black);
    }
    return rows;
}

}  // namespace

std::vector<std::string> HistoryRows(const MoveLog& log) { return PairRows(log, "  ", "    "); }

std::vector<std::string> GameMovesRows(const MoveLog& log) { return PairRows(log, "\t", "\t"); }

}  // namespace app
