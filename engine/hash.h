#pragma once
#include <array>
#include <cstdint>

#include "engine/board.h"
#include "engine/move_record.h"

namespace engine {

// Keys indexed [square][piece code]; columns 0, 7, 8 and 15 are unused.
// The opening books are built with this same table.
using HashKeyTable = std::array<std::array<uint32_t, 16>, 64>;
extern const HashKeyTable kHashKeys;

// Exclusive-or of the keys of every piece, bit 0 set when Black is to move.
// Castling rights and en-passant squares are not part of it.
uint32_t ComputeHash(const Board& board);

// The code after `move`, from the position before it.
inline uint32_t UpdateHash(const Board& board, const MoveRecord& move, uint32_t h) {
    const int s = board.SideToMove();
    const int from = move.From().Value();
    const int to = move.To().Value();
    const int moving = move.MovingPiece().Code();
    const int captured = move.CapturedPiece().Code();
    switch (move.Kind()) {
    case kCastleKing:
    case kCastleQueen: {
        const int k = board.KingSquare(s).Value();
        const int rook = Piece::Make(kRook, s).Code();
        const int king = Piece::Make(kKing, s).Code();
        const int dir = move.Kind() == kCastleKing ? 1 : -1;
        const int rook_home = move.Kind() == kCastleKing ? k + 3 : k - 4;
        h ^= kHashKeys[rook_home][rook] ^ kHashKeys[k][king] ^ kHashKeys[k + dir][rook] ^ kHashKeys[k + 2 * dir][king];
        break;
    }
    case kEnPassant:
        h ^=
            kHashKeys[from][moving] ^ kHashKeys[board.EpSquare(OtherSide(s)).Value()][captured] ^ kHashKeys[to][moving];
        break;
    case kPromotion:
        h ^= kHashKeys[from][Piece::Make(kPawn, s).Code()];
        if ((captured & 7) != kEmpty) h ^= kHashKeys[to][captured];
        h ^= kHashKeys[to][Piece::Make(move.Promotion(), s).Code()];
        break;
    default:
        h ^= kHashKeys[from][moving];
        if ((captured & 7) != kEmpty) h ^= kHashKeys[to][captured];
        h ^= kHashKeys[to][moving];
        break;
    }
    return s == kWhite ? (h | 1u) : (h & ~1u);
}

}  // namespace engine
