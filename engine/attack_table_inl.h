#pragma once
// Inline bodies of the attack-table updates, shared by the table itself and
// by the board's move making, which calls them on every move.

#include "engine/attack_table.h"
#include "engine/board.h"
#include "engine/step_tables.h"

namespace engine {

template <int Sign>
inline void AttackTable::Update(const Board& board, int square, int side) {
    const Piece piece = board.squares_[square];
    const int type = piece.Type();
    const uint32_t unit = Sign > 0 ? AttackCount::kUnit[type] : 0u - AttackCount::kUnit[type];
    switch (type) {
    case kPawn: {
        const int ahead = square + PawnForward(side);
        if (ahead < 0 || ahead >= 64) return;
        const int file = square & 7;
        if (file != 0) words_[ahead - 1][side] += unit;
        if (file != 7) words_[ahead + 1][side] += unit;
        return;
    }
    case kKnight:
        for (const uint8_t* t = kSteps.knight[square]; *t != kEndOfList; ++t) words_[*t][side] += unit;
        return;
    case kKing:
        for (const uint8_t* t = kSteps.king[square]; *t != kEndOfList; ++t) words_[*t][side] += unit;
        return;
    default:
        break;
    }
    if (type == kBishop || type == kQueen)
        for (int r = 0; r < 4; ++r)
            for (const uint8_t* t = kSteps.diagonal[square][r]; *t != kEndOfList; ++t) {
                words_[*t][side] += unit;
                if (!board.squares_[*t].IsEmpty()) break;
            }
    if (type == kRook || type == kQueen)
        for (int r = 0; r < 4; ++r)
            for (const uint8_t* t = kSteps.orthogonal[square][r]; *t != kEndOfList; ++t) {
                words_[*t][side] += unit;
                if (!board.squares_[*t].IsEmpty()) break;
            }
}

namespace detail {

// True when no bishop, rook or queen can attack the square according to its
// two words. The total must also match the non-slider fields, so that a
// field overflow (eight queens) never hides a slider.
inline bool NoSliderAttacks(uint32_t word) {
    if (word & AttackCount::kSliderBits) return false;
    const uint32_t non_sliders = (word & 3) + ((word >> 2) & 3) + ((word >> 11) & 1);
    return ((word >> 12) & 15) == non_sliders;
}

}  // namespace detail

template <int Sign>
inline void AttackTable::Lines(const Board& board, int square, int stop) {
    if (detail::NoSliderAttacks(words_[square][0]) && detail::NoSliderAttacks(words_[square][1])) return;
    const Piece* squares = board.squares_;
    // Along one ray of the square: the first piece met, when it is a slider
    // of the given kind, sees further along the opposite ray.
    auto ray = [&](const uint8_t* out, const uint8_t* back, int kind) {
        for (const uint8_t* t = out; *t != kEndOfList; ++t) {
            if (*t == stop) return;
            const Piece p = squares[*t];
            if (p.IsEmpty()) continue;
            const int type = p.Type();
            if (type != kind && type != kQueen) return;
            const uint32_t unit = Sign > 0 ? AttackCount::kUnit[type] : 0u - AttackCount::kUnit[type];
            const int side = p.Side();
            for (const uint8_t* b = back; *b != kEndOfList; ++b) {
                words_[*b][side] += unit;
                if (*b == stop || !squares[*b].IsEmpty()) break;
            }
            return;
        }
    };
    for (int r = 0; r < 4; ++r)
        ray(kSteps.orthogonal[square][r], kSteps.orthogonal[square][kOppositeRay[r]], kRook);
    for (int r = 0; r < 4; ++r)
        ray(kSteps.diagonal[square][r], kSteps.diagonal[square][kOppositeDiagonal[r]], kBishop);
}

}  // namespace engine
