/*
 * Rebuilds attack counts from nothing and lists the squares a single piece attacks. A rebuild is
 * Clear, then AddSide for each side, on a board whose squares, piece lists and occupancy already
 * agree, because slider rays are cut at the occupancy. AttackedSquares reads only the board and
 * leaves the table alone.
 */
#include "engine/attack_table.h"

#include "engine/attack_table_inl.h"

namespace engine {

void AttackTable::Clear() {
    for (auto& w : words_) w[0] = w[1] = 0;
}

// Only adds, so a second call without Clear counts the side twice. A piece that has no slot is not
// counted.
void AttackTable::AddSide(const Board& board, int side) {
    for (int slot = 0; slot < 16; ++slot) {
        const Square sq = board.PieceListSlot(side, slot);
        if (sq.IsValid()) AddPiece(board, sq.Value(), side);
    }
}

template void AttackTable::Update<+1>(const Board&, int, int);
template void AttackTable::Update<-1>(const Board&, int, int);
template void AttackTable::Lines<+1>(const Board&, int, int);
template void AttackTable::Lines<-1>(const Board&, int, int);

int AttackedSquares(const Board& board, Square square, Square* out) {
    const int q = square.Value();
    const Piece piece = board.PieceAt(q);
    const int side = piece.Side();
    int n = 0;
    switch (piece.Type()) {
    case kPawn: {
        const int ahead = q + PawnForward(side);
        if (ahead < 0 || ahead >= 64) return 0;
        // On file 0 the step would wrap to another rank: for a white pawn on 48, 40 - 1 = 39 lies
        // on file 7.
        if ((q & 7) != 0) out[n++] = Square(ahead - 1);
        if ((q & 7) != 7) out[n++] = Square(ahead + 1);
        return n;
    }
    case kKnight:
        for (const uint8_t* t = kSteps.knight[q]; *t != kEndOfList; ++t) out[n++] = Square(*t);
        return n;
    case kKing:
        for (const uint8_t* t = kSteps.king[q]; *t != kEndOfList; ++t) out[n++] = Square(*t);
        return n;
    default: break;
    }
    const int type = piece.Type();
    if (type == kBishop || type == kQueen)
        for (auto& ray : kSteps.diagonal[q])
            for (const uint8_t* t = ray; *t != kEndOfList; ++t) {
                out[n++] = Square(*t);
                // The blocker is listed before the ray ends, whichever side owns it.
                if (!board.PieceAt(*t).IsEmpty()) break;
            }
    if (type == kRook || type == kQueen)
        for (auto& ray : kSteps.orthogonal[q])
            for (const uint8_t* t = ray; *t != kEndOfList; ++t) {
                out[n++] = Square(*t);
                if (!board.PieceAt(*t).IsEmpty()) break;
            }
    return n;
}

}  // namespace engine
