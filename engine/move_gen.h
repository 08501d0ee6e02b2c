#pragma once

#include "engine/board.h"
#include "engine/move.h"

namespace engine {

// Room of the scratch lists: the squares one piece can reach, and the
// pieces of one side that can move to one square (2 pawns, 8 knights, the
// king and one slider per ray).
inline constexpr int kMaxReachable = 27;
inline constexpr int kMaxMovers = 19;

// Lists the moves of the side to move in a fixed order, on which the
// opening books depend: pseudo-legal moves (castling fully tested) when not
// in check, the replies to the check when in check. Callers that need full
// legality play each move and test the mover's king.
class MoveGen {
public:
    // The ply and the preferred move are kept for callers; generation does
    // not use them.
    MoveGen(const Board& board, int ply = 0, const Move& preferred = Move::Null());

    // Count of moves written to moves[0..count-1]; the evasions when the
    // side to move is in check, whatever captures_only says.
    int Generate(MoveList& moves, bool captures_only = false) const;
    int GenerateEvasions(MoveList& moves) const;

    int Ply() const { return ply_; }
    const Move& Preferred() const { return preferred_; }

private:
    const Board& board_;
    int ply_;
    Move preferred_;
};

// Squares the piece on the square can move to, in generation order
// (castling not included); out has room for kMaxReachable.
int ReachableSquares(const Board& board, Square square, Square* out);
// Squares of the side's pieces that can move to the square (pushes onto an
// empty square, captures onto an occupied one; no en passant or castling);
// out has room for kMaxMovers.
int MoversTo(const Board& board, Square square, Side side, Square* out);
// True when the piece on the square is pinned to its own king: every square
// between them is empty and an enemy slider stands beyond it on that line.
bool FindPinner(const Board& board, Square square, Square* pinner, Piece* pinner_piece, int* direction);
// True when moving the piece would leave the line on which it is pinned.
bool IsPinnedMove(const Board& board, Square from, Square to);

}  // namespace engine
