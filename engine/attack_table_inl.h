#pragma once
// Inline bodies of the attack-table updates, shared by the table itself and
// by the board's move making, which calls them on every move.

#include <bit>

#include "engine/attack_table.h"
#include "engine/board.h"
#include "engine/step_tables.h"

namespace engine {

namespace detail {

// The nearest square of a ray among `squares` (the ray's mask already
// applied), or kEndOfList when there is none.
inline int FirstOnRay(uint64_t squares, bool down) {
    if (squares == 0) return kEndOfList;
    return down ? 63 - std::countl_zero(squares) : std::countr_zero(squares);
}

// Squares attacked along ray `r` of `square`, up to and including the
// first occupied one.
inline uint64_t RayAttacks(int square, int r, uint64_t occupied) {
    const uint64_t ray = kSteps.rays[square][r];
    const uint64_t blockers = occupied & ray;
    // The sentinel square's own ray that way is empty.
    const int first =
        kRayDown[r] ? 63 - std::countl_zero(blockers | 1) : std::countr_zero(blockers | (uint64_t{1} << 63));
    return ray ^ kSteps.rays[first][r];
}

// Squares attacked along a line with at most one square per rank, from the
// difference of the occupancy and the square's bit, both ways: reversing
// the byte order reverses the line.
inline uint64_t LineAttacks(int square, uint64_t line, uint64_t occupied) {
    const uint64_t bit = uint64_t{1} << square;
    uint64_t forward = occupied & line;
    uint64_t reverse = __builtin_bswap64(forward);
    forward -= bit;
    reverse -= __builtin_bswap64(bit);
    return (forward ^ __builtin_bswap64(reverse)) & line;
}

inline uint64_t DiagonalAttacks(int square, uint64_t occupied) {
    return LineAttacks(square, kSteps.diagonal_line[square], occupied) |
           LineAttacks(square, kSteps.antidiagonal_line[square], occupied);
}

inline uint64_t OrthogonalAttacks(int square, uint64_t occupied) {
    const int shift = square & 56;
    const uint64_t rank = kSteps.rank_attacks[square & 7][occupied >> (shift + 1) & 63];
    return LineAttacks(square, kSteps.file_line[square], occupied) | rank << shift;
}

inline uint64_t PieceAttacks(int type, int side, int square, uint64_t occupied) {
    // Leapers by table, sliders by rays: no jump on the type.
    uint64_t attacks = kSteps.leaper_attacks[kLeaperKind[type]][side][square];
    if (type >= kBishop && type <= kQueen) {
        if (type != kRook) attacks |= DiagonalAttacks(square, occupied);
        if (type != kBishop) attacks |= OrthogonalAttacks(square, occupied);
    }
    return attacks;
}

}  // namespace detail

inline void AttackTable::Apply(int side, uint32_t unit, uint64_t add, uint64_t remove) {
    uint32_t* words = &words_[0][side];
    for (; add != 0; add &= add - 1) words[2 * std::countr_zero(add)] += unit;
    for (; remove != 0; remove &= remove - 1) words[2 * std::countr_zero(remove)] -= unit;
}

inline void AttackTable::PlayNormalMove(const Board& after, int from, int to, Piece moved, Piece captured,
                                        uint64_t occupied_before) {
    const uint64_t occupied = after.state_.occupied;
    const uint64_t to_bit = uint64_t{1} << to;
    const bool capture = !captured.IsEmpty();
    // Sliders that stay where they are and attack a square whose occupancy
    // changes: they see past the emptied square and stop at the newly
    // occupied one. The words tell cheaply whether any slider attacks the
    // square at all (eight queens carry into the king bit, which counts).
    constexpr uint32_t kSliderOrKing = AttackCount::kSliderBits | 0x800;
    const uint64_t diagonal = after.state_.diagonal_sliders & ~to_bit;
    const uint64_t orthogonal = after.state_.orthogonal_sliders & ~to_bit;
    auto sliders_on = [&](int square) {
        uint64_t found = 0;
        if (((words_[square][0] | words_[square][1]) & kSliderOrKing) == 0) return found;
        if ((kSteps.diagonal_lines[square] & diagonal) != 0)
            found |= detail::DiagonalAttacks(square, occupied_before) & diagonal;
        if ((kSteps.orthogonal_lines[square] & orthogonal) != 0)
            found |= detail::OrthogonalAttacks(square, occupied_before) & orthogonal;
        return found;
    };
    uint64_t opened = sliders_on(from);
    uint64_t closed = capture ? 0 : sliders_on(to);

    const int side = moved.Side();
    if (capture) {
        const int type = captured.Type();
        Apply(OtherSide(side), AttackCount::kUnit[type], 0,
              detail::PieceAttacks(type, OtherSide(side), to, occupied_before));
    }
    const int old_type = moved.Type();
    const int new_type = after.squares_[to].Type();
    const uint64_t old_attacks = detail::PieceAttacks(old_type, side, from, occupied_before);
    const uint64_t new_attacks = detail::PieceAttacks(new_type, side, to, occupied);
    if (old_type == new_type) {
        Apply(side, AttackCount::kUnit[old_type], new_attacks & ~old_attacks, old_attacks & ~new_attacks);
    } else {
        Apply(side, AttackCount::kUnit[old_type], 0, old_attacks);
        Apply(side, AttackCount::kUnit[new_type], new_attacks, 0);
    }

    // A line through the emptied square now runs on beyond it, up to the
    // next piece, unless the moving piece stopped between the slider and
    // the square: then the line ends there, which the next step removes.
    const unsigned to_ray = kSteps.ray_towards[from][to];
    for (; opened != 0; opened &= opened - 1) {
        const int x = std::countr_zero(opened);
        const unsigned toward = kSteps.ray_towards[from][x];
        if (!capture && toward == to_ray && kSteps.distance[from][to] < kSteps.distance[from][x]) continue;
        const Piece p = after.squares_[x];
        Apply(p.Side(), AttackCount::kUnit[p.Type()], detail::RayAttacks(from, kOppositeRays[toward], occupied), 0);
    }
    // A line through the newly occupied square ends there. The moving
    // piece's own square is passed over: the slider behind it was handled
    // above.
    closed &= ~(uint64_t{1} << from);
    for (; closed != 0; closed &= closed - 1) {
        const int x = std::countr_zero(closed);
        const unsigned toward = kSteps.ray_towards[to][x];
        const Piece p = after.squares_[x];
        Apply(p.Side(), AttackCount::kUnit[p.Type()], 0,
              detail::RayAttacks(to, kOppositeRays[toward], occupied_before));
    }
}

inline void AttackTable::AddAlongRay(int square, int step, int count, int side, uint32_t unit) {
    // A ray is a constant stride through the table.
    uint32_t* word = &words_[square][side];
    const int stride = 2 * step;
    for (int i = 0; i < count; ++i) {
        word += stride;
        *word += unit;
    }
}

namespace detail {

// Squares of a ray from `square` up to and including `last` (kEndOfList:
// to the edge, `length` squares).
inline int RayCount(int square, int last, int length) {
    return last == kEndOfList ? length : kSteps.distance[square][last];
}

}  // namespace detail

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
    default: break;
    }
    // Each ray up to and including its first piece.
    const uint64_t occupied = board.state_.occupied;
    if (type == kBishop || type == kQueen)
        for (int r = 0; r < 4; ++r) {
            const int last = detail::FirstOnRay(occupied & kSteps.diagonal_mask[square][r], kDiagonalDown[r]);
            AddAlongRay(square, kDiagonalStep[r], detail::RayCount(square, last, kSteps.diagonal_length[square][r]),
                        side, unit);
        }
    if (type == kRook || type == kQueen)
        for (int r = 0; r < 4; ++r) {
            const int last = detail::FirstOnRay(occupied & kSteps.orthogonal_mask[square][r], kOrthogonalDown[r]);
            AddAlongRay(square, kOrthogonalStep[r], detail::RayCount(square, last, kSteps.orthogonal_length[square][r]),
                        side, unit);
        }
}

template <int Sign>
inline void AttackTable::Lines(const Board& board, int square, int stop) {
    // A line that ends on the square is an attack on it. The slider fields
    // of its words hide a slider only when eight queens of a side attack it,
    // which sets the king bit instead (no king can then be adjacent), so
    // with no slider and no king bit there is nothing to do.
    constexpr uint32_t kSliderOrKing = AttackCount::kSliderBits | 0x800;
    if (((words_[square][0] | words_[square][1]) & kSliderOrKing) == 0) return;
    // Only rays that hold a slider of their kind can carry a line through
    // the square.
    const uint64_t orthogonal = board.state_.orthogonal_sliders;
    const uint64_t diagonal = board.state_.diagonal_sliders;
    const bool any_orthogonal = (kSteps.orthogonal_lines[square] & orthogonal) != 0;
    const bool any_diagonal = (kSteps.diagonal_lines[square] & diagonal) != 0;
    if (!any_orthogonal && !any_diagonal) return;
    const Piece* squares = board.squares_;
    const uint64_t occupied = board.state_.occupied;
    const uint64_t stop_bit = stop < 64 ? uint64_t{1} << stop : 0;
    const uint64_t ends = occupied | stop_bit;
    // Along one ray of the square: the first piece met, when it is a slider
    // of the ray's kind, sees further along the opposite ray (up to the
    // first piece or the stop square). When the stop square comes first the
    // line is the moving piece's own concern.
    auto ray = [&](uint64_t mask, bool down, uint64_t back_mask, bool back_down, int back_step, int back_length,
                   uint64_t sliders) {
        if ((mask & sliders) == 0) return;
        const int first = detail::FirstOnRay(occupied & mask, down);
        if ((sliders >> first & 1) == 0) return;
        if ((stop_bit & mask) != 0 && kSteps.distance[square][stop] <= kSteps.distance[square][first]) return;
        const Piece p = squares[first];
        const uint32_t unit = Sign > 0 ? AttackCount::kUnit[p.Type()] : 0u - AttackCount::kUnit[p.Type()];
        const int last = detail::FirstOnRay(ends & back_mask, back_down);
        AddAlongRay(square, back_step, detail::RayCount(square, last, back_length), p.Side(), unit);
    };
    if (any_orthogonal)
        for (int r = 0; r < 4; ++r) {
            const int o = kOppositeRay[r];
            ray(kSteps.orthogonal_mask[square][r], kOrthogonalDown[r], kSteps.orthogonal_mask[square][o],
                kOrthogonalDown[o], kOrthogonalStep[o], kSteps.orthogonal_length[square][o], orthogonal);
        }
    if (any_diagonal)
        for (int r = 0; r < 4; ++r) {
            const int o = kOppositeDiagonal[r];
            ray(kSteps.diagonal_mask[square][r], kDiagonalDown[r], kSteps.diagonal_mask[square][o], kDiagonalDown[o],
                kDiagonalStep[o], kSteps.diagonal_length[square][o], diagonal);
        }
}

}  // namespace engine
