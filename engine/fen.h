#pragma once
#include <istream>
#include <ostream>

#include "engine/board.h"

namespace engine {

// Why a FEN line was refused.
enum class FenError {
    kNone,
    kNoLine,            // nothing could be read, or the line is over 127 characters
    kBadPlacement,      // a character that is no piece, digit, "/" or blank
    kPieceOffBoard,     // a piece beyond the last square
    kBadSide,           // side to move is not w or b
    kBadCastling,       // a character that is not K, Q, k, q or "-"
    kRepeatedCastling,  // a castling letter given twice
    kBadEnPassant,      // not "-" and not a square
    kKingCount,
    kTooManyPieces,
    kPawnOnLastRank,
    kOpponentInCheck,
};

const char* FenErrorText(FenError error);

// Reads one line and replaces the board's position. On failure the stream
// is put into its failed state, the board is left as it was, and *error
// (when given) says what is wrong. Castling rights without king and rook at
// home are dropped; an en-passant field that no pawn just passed is ignored.
std::istream& ReadFen(std::istream& in, Board& board, FenError* error = nullptr);

// Writes the position as one line ending with " 0 1" and an end of line.
std::ostream& WriteFen(std::ostream& out, const Board& board);

}  // namespace engine
