/*
 * Builds time controls, plays move text on a board while keeping its history in step, and writes
 * moves back as text, so that tests can state moves as plain coordinates.
 */
#pragma once
#include <sstream>
#include <string>

#include "engine/legal_moves.h"
#include "engine/position_history.h"
#include "engine/search.h"
#include "engine_fixtures.h"
#include "fake_search_host.h"

namespace engine::testing {

inline TimeControl Control(TimeControlType type, int value, int minutes = 0) {
    TimeControl c;
    c.Set(type, value, minutes);
    return c;
}

// Plays coordinate moves ("e2e4 e7e5") on the board and records them.
inline void Play(Board& board, PositionHistory& history, const std::string& moves) {
    std::istringstream in(moves);
    std::string text;
    while (in >> text) {
        const Move m = MatchLegalMove(board, Move(SquareFromText(text.c_str()), SquareFromText(text.c_str() + 2)));
        ASSERT_FALSE(m.IsNull()) << text;
        // The undo record is made while the board still stands before the move; the history entry
        // follows DoMove and sees the position reached.
        const UndoableMove u(board, m);
        board.DoMove(u);
        history.Add(board, u);
    }
}

inline std::string Coordinates(const Move& m) {
    if (m.IsNull()) return "null";
    std::string s;
    s += m.From().FileLetter();
    s += m.From().RankDigit();
    s += m.To().FileLetter();
    s += m.To().RankDigit();
    return s;
}

}  // namespace engine::testing
