#pragma once
#include <string>
#include <vector>

#include "app/document/move_log.h"

namespace app {

// The move list in numbered pairs, one row per move number: entry 2k is
// White's move of pair k + 1, entry 2k + 1 Black's. Every stored entry
// counts, taken-back ones too. The numbered part ("%d. %s") is padded when
// it has eight characters or fewer, so that short moves line up.

// For the history window: two blanks of padding, four blanks before Black's move.
std::vector<std::string> HistoryRows(const MoveLog& log);
// For the game-moves list, drawn with tab stops: a tab of padding, a tab
// before Black's move.
std::vector<std::string> GameMovesRows(const MoveLog& log);

}  // namespace app
