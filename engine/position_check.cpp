/*
 * Tests whether a set-up position can be played and trims castling rights that the pieces do not
 * support. CheckPosition walks the 64 squares, then applies its remaining tests in a fixed order
 * and returns the first problem met, which PositionProblemText turns into words.
 * DropImpossibleCastling changes castling states and reports nothing.
 */
#include "engine/position_check.h"

namespace engine {

const char* PositionProblemText(PositionProblem problem) {
    switch (problem) {
    case PositionProblem::kNone: return "no problem";
    case PositionProblem::kKingCount: return "each side needs exactly one king";
    case PositionProblem::kTooManyPieces: return "a side has more than 16 pieces";
    case PositionProblem::kPawnOnLastRank: return "a pawn stands on rank 1 or 8";
    case PositionProblem::kOpponentInCheck: return "the side not to move is in check";
    }
    return "unknown problem";
}

PositionProblem CheckPosition(const Board& board) {
    int kings[2] = {0, 0};
    int pieces[2] = {0, 0};
    for (int sq = 0; sq < 64; ++sq) {
        const Piece p = board.PieceAt(sq);
        if (p.IsEmpty()) continue;
        ++pieces[p.Side()];
        if (p.Type() == kKing) ++kings[p.Side()];
        // Returning from inside the loop makes this problem win over a wrong king count.
        if (p.Type() == kPawn && (sq < 8 || sq >= 56)) return PositionProblem::kPawnOnLastRank;
    }
    if (kings[0] != 1 || kings[1] != 1) return PositionProblem::kKingCount;
    if (pieces[0] > 16 || pieces[1] > 16) return PositionProblem::kTooManyPieces;
    // The king test has to come first: looking up the waiting side's king needs exactly one on the
    // board.
    const Side waiting = board.Opponent();
    if (board.AttackCount(board.KingSquare(waiting), board.SideToMove()) != 0) return PositionProblem::kOpponentInCheck;
    return PositionProblem::kNone;
}

void DropImpossibleCastling(Board& board) {
    for (Side side = 0; side < 2; ++side) {
        const CastlingStatus c = board.Castling(side);
        // A state that grants no right is left exactly as it is.
        if (c != kCastleBoth && c != kCastleKingSide && c != kCastleQueenSide) continue;
        // White's king belongs on 60 with rooks on 63 and 56, Black's on 4 with rooks on 7 and 0.
        const int home = side == kWhite ? 60 : 4;
        const Piece king = Piece::Make(kKing, side);
        const Piece rook = Piece::Make(kRook, side);
        const bool king_home = board.PieceAt(home) == king;
        const bool king_side = MayCastleKingSide(c) && king_home && board.PieceAt(home + 3) == rook;
        const bool queen_side = MayCastleQueenSide(c) && king_home && board.PieceAt(home - 4) == rook;
        // Rights can shrink here but not grow: kCastleBoth without the rook on 63 becomes
        // kCastleQueenSide.
        board.SetCastling(side, king_side && queen_side ? kCastleBoth
                                : king_side             ? kCastleKingSide
                                : queen_side            ? kCastleQueenSide
                                                        : kCastleNone);
    }
}

}  // namespace engine
