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
    side_ = kWhite;
    ep_[0] = ep_[1] = 127;
    castling_[0] = castling_[1] = kCastleBoth;
    Recompute();
}

void Board::Clear() {
    for (auto& p : squares_) p = Piece::Empty;
    side_ = kWhite;
    ep_[0] = ep_[1] = 127;
    castling_[0] = castling_[1] = kCastleNone;
    Recompute();
}

void Board::Recompute() {
    std::memset(slots_, 127, sizeof slots_);
    material_[0].Clear();
    material_[1].Clear();
    std::memset(pawns_on_file_, 0, sizeof pawns_on_file_);
    std::memset(rooks_on_file_, 0, sizeof rooks_on_file_);
    int filled[2] = {0, 0};
    occupied_ = diagonal_sliders_ = orthogonal_sliders_ = 0;
    for (int sq = 0; sq < 64; ++sq) {
        const Piece p = squares_[sq];
        if (p.IsEmpty()) continue;
        Put(sq, p);
        const int side = p.Side();
        // A set-up position is validated before use; a seventeenth piece
        // gets no slot rather than overrunning the list.
        if (filled[side] < 16) slots_[side][filled[side]++] = static_cast<uint8_t>(sq);
        material_[side].Add(p.Type());
        if (p.Type() == kKing) king_[side] = static_cast<uint8_t>(sq);
        if (p.Type() == kPawn) ++pawns_on_file_[sq & 7][side];
        if (p.Type() == kRook) ++rooks_on_file_[sq & 7][side];
    }
    hash_ = ComputeHash(*this);
    attacks_.Clear();
    attacks_.AddSide(*this, kWhite);
    attacks_.AddSide(*this, kBlack);
}

int Board::Direction(Square from, Square to) {
    const int a = from.Value();
    const int b = to.Value();
    if (a == b) return 0;
    const int sign = a < b ? 1 : -1;
    const int diff = std::abs(b - a);
    if ((a & 7) == (b & 7)) return 8 * sign;
    if ((a >> 3) == (b >> 3)) return sign;
    if (kSquareColour[a] != kSquareColour[b]) return 0;
    if (diff % 9 == 0) return 9 * sign;
    if (diff % 7 == 0) return 7 * sign;
    return 0;
}

int Board::SquaresBetween(Square from, Square to, Square* out) {
    const int d = Direction(from, to);
    if (d == 0) return 0;
    int n = 0;
    for (int sq = from.Value() + d; sq != to.Value() && n < 6; sq += d) out[n++] = Square(sq);
    return n;
}

void Board::UpdateCastlingOnRook(Side side, Square square) {
    CastlingStatus& c = castling_[side];
    if (c == kCastledKingSide || c == kCastledQueenSide) return;
    const int queen_corner = side == kWhite ? 56 : 0;
    const int king_corner = side == kWhite ? 63 : 7;
    if (square.Value() == queen_corner) {
        if (c == kCastleBoth) c = kCastleKingSide;
        else if (c == kCastleQueenSide) c = kCastleNone;
    } else if (square.Value() == king_corner) {
        if (c == kCastleBoth) c = kCastleQueenSide;
        else if (c == kCastleKingSide) c = kCastleNone;
    }
}

bool Board::SamePosition(const Board& other) const {
    if (std::memcmp(squares_, other.squares_, sizeof squares_) != 0) return false;
    if (side_ != other.side_ || hash_ != other.hash_ || occupied_ != other.occupied_) return false;
    if (diagonal_sliders_ != other.diagonal_sliders_ || orthogonal_sliders_ != other.orthogonal_sliders_) return false;
    if (std::memcmp(king_, other.king_, sizeof king_) != 0) return false;
    if (!(material_[0] == other.material_[0]) || !(material_[1] == other.material_[1])) return false;
    if (std::memcmp(pawns_on_file_, other.pawns_on_file_, sizeof pawns_on_file_) != 0) return false;
    if (std::memcmp(rooks_on_file_, other.rooks_on_file_, sizeof rooks_on_file_) != 0) return false;
    if (std::memcmp(ep_, other.ep_, sizeof ep_) != 0) return false;
    if (castling_[0] != other.castling_[0] || castling_[1] != other.castling_[1]) return false;
    if (!(attacks_ == other.attacks_)) return false;
    // Piece lists as sets: move history may reorder the slots.
    for (int side = 0; side < 2; ++side) {
        bool mine[128] = {};
        bool theirs[128] = {};
        for (int slot = 0; slot < 16; ++slot) {
            mine[slots_[side][slot] & 127] = true;
            theirs[other.slots_[side][slot] & 127] = true;
        }
        mine[127] = theirs[127] = false;
        if (std::memcmp(mine, theirs, sizeof mine) != 0) return false;
    }
    return true;
}

}  // namespace engine
