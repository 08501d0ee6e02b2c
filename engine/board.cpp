/*
 * Sets up positions, rebuilds what the board derives from its squares, and answers questions about
 * lines between squares. Set-up fills the squares, side, en passant and castling fields first and
 * then calls Recompute, which derives the occupancy, piece lists, counts, hash and attack table.
 * SamePosition compares two boards on the stored and the derived fields alike, so derived data
 * that has drifted apart shows up as a difference.
 */
#include "engine/board.h"

#include <cstdlib>
#include <cstring>

#include "engine/hash.h"

namespace engine {

Board::Board() {
    std::memset(slots_, 127, sizeof slots_);
    SetInitialPosition();
}

void Board::SetInitialPosition() {
    static constexpr int kBackRank[8] = {kRook, kKnight, kBishop, kQueen, kKing, kBishop, kKnight, kRook};
    for (auto& p : squares_) p = Piece::Empty;
    for (int file = 0; file < 8; ++file) {
        squares_[file] = Piece::Make(kBackRank[file], kBlack);
        squares_[8 + file] = Piece::Make(kPawn, kBlack);
        squares_[48 + file] = Piece::Make(kPawn, kWhite);
        squares_[56 + file] = Piece::Make(kBackRank[file], kWhite);
    }
    // Recompute does not set the side, en passant or castling fields, so they are filled in before
    // it runs. In ep, 127 means there is no such square.
    side_ = kWhite;
    state_.ep[0] = state_.ep[1] = 127;
    state_.castling[0] = state_.castling[1] = kCastleBoth;
    Recompute();
}

void Board::Clear() {
    for (auto& p : squares_) p = Piece::Empty;
    side_ = kWhite;
    state_.ep[0] = state_.ep[1] = 127;
    state_.castling[0] = state_.castling[1] = kCastleNone;
    Recompute();
}

void Board::Recompute() {
    std::memset(slots_, 127, sizeof slots_);
    state_.material[0].Clear();
    state_.material[1].Clear();
    std::memset(state_.pawns_on_file, 0, sizeof state_.pawns_on_file);
    std::memset(state_.rooks_on_file, 0, sizeof state_.rooks_on_file);
    int filled[2] = {0, 0};
    state_.occupied = state_.diagonal_sliders = state_.orthogonal_sliders = 0;
    for (int sq = 0; sq < 64; ++sq) {
        // A copy, not a reference: Put empties the square before it writes the piece back, along
        // with its occupancy and slider bits.
        const Piece p = squares_[sq];
        if (p.IsEmpty()) continue;
        Put(sq, p);
        const int side = p.Side();
        // A set-up position is validated before use; a seventeenth piece
        // gets no slot rather than overrunning the list.
        if (filled[side] < 16) slots_[side][filled[side]++] = static_cast<uint8_t>(sq);
        state_.material[side].Add(p.Type());
        if (p.Type() == kKing) state_.king[side] = static_cast<uint8_t>(sq);
        if (p.Type() == kPawn) ++state_.pawns_on_file[sq & 7][side];
        if (p.Type() == kRook) ++state_.rooks_on_file[sq & 7][side];
    }
    state_.hash = ComputeHash(*this);
    // The attack table comes last: AddSide walks the finished piece lists and ends slider rays at
    // the finished occupancy. With pieces still to be placed, rays would run too far.
    state_.attacks.Clear();
    state_.attacks.AddSide(*this, kWhite);
    state_.attacks.AddSide(*this, kBlack);
}

int Board::Direction(Square from, Square to) {
    const int a = from.Value();
    const int b = to.Value();
    if (a == b) return 0;
    const int sign = a < b ? 1 : -1;
    const int diff = std::abs(b - a);
    // Files and ranks are settled before the colour test, which would reject pairs such as 0 and 8
    // or 0 and 7.
    if ((a & 7) == (b & 7)) return 8 * sign;
    if ((a >> 3) == (b >> 3)) return sign;
    // Squares on one diagonal share a colour. This drops pairs that only wrap round the edge: 7
    // and 16 differ by 9 but have opposite colours.
    if (kSquareColour[a] != kSquareColour[b]) return 0;
    // Nine goes before seven because corners 0 and 63 differ by 63, which both divide; the step
    // there is 9.
    if (diff % 9 == 0) return 9 * sign;
    if (diff % 7 == 0) return 7 * sign;
    return 0;
}

// Returns 0 for adjacent squares as well as for squares on no common line. From 0 to 27 the step
// is 9, giving 9 and 18.
int Board::SquaresBetween(Square from, Square to, Square* out) {
    const int d = Direction(from, to);
    if (d == 0) return 0;
    int n = 0;
    for (int sq = from.Value() + d; sq != to.Value() && n < 6; sq += d) out[n++] = Square(sq);
    return n;
}

// Drops the right that depends on the given corner and keeps the other. From kCastleBoth, white
// losing the rook on 56 leaves kCastleKingSide, and losing the one on 63 after that leaves
// kCastleNone. Other squares change nothing, and repeating a call has no further effect.
void Board::UpdateCastlingOnRook(Side side, Square square) {
    CastlingStatus& c = state_.castling[side];
    if (c == kCastledKingSide || c == kCastledQueenSide) return;
    const int queen_corner = side == kWhite ? 56 : 0;
    const int king_corner = side == kWhite ? 63 : 7;
    if (square.Value() == queen_corner) {
        if (c == kCastleBoth)
            c = kCastleKingSide;
        else if (c == kCastleQueenSide)
            c = kCastleNone;
    } else if (square.Value() == king_corner) {
        if (c == kCastleBoth)
            c = kCastleQueenSide;
        else if (c == kCastleKingSide)
            c = kCastleNone;
    }
}

bool Board::SamePosition(const Board& other) const {
    if (std::memcmp(squares_, other.squares_, sizeof squares_) != 0) return false;
    if (side_ != other.side_ || state_.hash != other.state_.hash || state_.occupied != other.state_.occupied)
        return false;
    if (state_.diagonal_sliders != other.state_.diagonal_sliders ||
        state_.orthogonal_sliders != other.state_.orthogonal_sliders)
        return false;
    if (std::memcmp(state_.king, other.state_.king, sizeof state_.king) != 0) return false;
    if (!(state_.material[0] == other.state_.material[0]) || !(state_.material[1] == other.state_.material[1]))
        return false;
    if (std::memcmp(state_.pawns_on_file, other.state_.pawns_on_file, sizeof state_.pawns_on_file) != 0) return false;
    if (std::memcmp(state_.rooks_on_file, other.state_.rooks_on_file, sizeof state_.rooks_on_file) != 0) return false;
    if (std::memcmp(state_.ep, other.state_.ep, sizeof state_.ep) != 0) return false;
    if (state_.castling[0] != other.state_.castling[0] || state_.castling[1] != other.state_.castling[1]) return false;
    if (!(state_.attacks == other.state_.attacks)) return false;
    // Piece lists as sets: move history may reorder the slots.
    for (int side = 0; side < 2; ++side) {
        bool mine[128] = {};
        bool theirs[128] = {};
        for (int slot = 0; slot < 16; ++slot) {
            mine[slots_[side][slot] & 127] = true;
            theirs[other.slots_[side][slot] & 127] = true;
        }
        // 127 marks a free slot, not a square, so it is left out. Lists starting 4, 60, 127 and
        // 60, 127, 4 with the rest free compare equal.
        mine[127] = theirs[127] = false;
        if (std::memcmp(mine, theirs, sizeof mine) != 0) return false;
    }
    return true;
}

}  // namespace engine
