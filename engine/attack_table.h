#pragma once
#include <cstdint>

#include "engine/attack_count.h"
#include "engine/square.h"

namespace engine {

class Board;

// For every square and side, the AttackCount of that side's pieces that
// attack the square directly (own pieces on it count: they are defended).
// Kept exact move by move by the board.
class alignas(16) AttackTable {
public:
    AttackTable() : words_{} {}

    AttackCount At(int square, int side) const { return AttackCount(words_[square][side]); }
    uint32_t Word(int square, int side) const { return words_[square][side]; }

    void Clear();
    void AddPiece(const Board& board, int square, int side) { Update<+1>(board, square, side); }
    void RemovePiece(const Board& board, int square, int side) { Update<-1>(board, square, side); }
    void AddSide(const Board& board, int side);
    // Square just became empty: sliders whose line ended there see past it.
    void OpenLines(const Board& board, int square, int stop) { Lines<+1>(board, square, stop); }
    // Square just became occupied: sliders' lines through it now end there.
    void CloseLines(const Board& board, int square, int stop) { Lines<-1>(board, square, stop); }
    // Brings the table from the position before a move that is neither
    // castling nor en passant to the position after it. The board shows
    // the position after; `occupied_before` is its occupancy before.
    void PlayNormalMove(const Board& after, int from, int to, Piece moved, Piece captured, uint64_t occupied_before);
    int PawnCount(int square, int side) const { return square < 64 ? static_cast<int>(words_[square][side] & 3) : 0; }

    bool operator==(const AttackTable&) const = default;

private:
    template <int Sign>
    void Update(const Board& board, int square, int side);
    template <int Sign>
    void Lines(const Board& board, int square, int stop);
    // Adds `unit` to the side's words of the squares in `add` and takes it
    // from those in `remove`.
    void Apply(int side, uint32_t unit, uint64_t add, uint64_t remove);
    // Adds `unit` to `count` squares from `square` on by `step`.
    void AddAlongRay(int square, int step, int count, int side, uint32_t unit);

    uint32_t words_[64][2];
};

// Squares the piece on the square attacks, in table order (at most 27).
int AttackedSquares(const Board& board, Square square, Square* out);

}  // namespace engine
