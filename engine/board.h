#pragma once
#include <cstdint>

#include "engine/attack_table.h"
#include "engine/board_state.h"
#include "engine/castling_status.h"
#include "engine/material_count.h"
#include "engine/piece.h"
#include "engine/side.h"
#include "engine/square.h"
#include "engine/undoable_move.h"

namespace engine {

// The chess position: squares and side to move, plus everything derived from
// them that the engine asks about often, kept in step move by move. A plain
// record, copied freely.
class Board {
public:
    Board();

    void SetInitialPosition();
    void Clear();
    // Stores the side only; set-up code calls Recompute afterwards.
    void SetSideToMove(Side side) { side_ = side; }
    // Rebuilds every derived field from the squares and the side to move.
    void Recompute();

    // Position editing (set-up code and the FEN reader); callers Recompute.
    void SetCastling(Side side, CastlingStatus status) { state_.castling[side] = status; }
    void SetEpSquare(Side side, Square square) { state_.ep[side] = static_cast<uint8_t>(square.Value()); }

    // Writable for set-up code, which must Recompute before the board is
    // used again: every derived field, the occupancy included, follows the
    // squares only through Recompute or move making.
    Piece& PieceAt(Square sq) { return squares_[sq.Value()]; }
    const Piece& PieceAt(Square sq) const { return squares_[sq.Value()]; }
    Piece& PieceAt(int sq) { return squares_[sq]; }
    const Piece& PieceAt(int sq) const { return squares_[sq]; }
    Side SideToMove() const { return side_; }
    Side Opponent() const { return OtherSide(side_); }
    Square KingSquare(Side side) const { return Square(state_.king[side]); }
    Square EpSquare(Side side) const { return Square(state_.ep[side]); }
    CastlingStatus Castling(Side side) const { return state_.castling[side]; }
    uint32_t HashCode() const { return state_.hash; }
    Square PieceListSlot(Side side, int slot) const { return Square(slots_[side][slot]); }
    const MaterialCount& Material(Side side) const { return state_.material[side]; }
    int PawnsOnFile(int file_index, Side side) const { return state_.pawns_on_file[file_index][side]; }
    // All the side's pawns; the packed material count cannot tell eight from none.
    int PawnCount(Side side) const {
        int n = 0;
        for (const auto& file : state_.pawns_on_file) n += file[side];
        return n;
    }
    int RooksOnFile(int file_index, Side side) const { return state_.rooks_on_file[file_index][side]; }
    int PawnAttacks(Square sq, Side side) const { return state_.attacks.PawnCount(sq.Value(), side); }
    // Number of the side's pieces attacking the square; 0 off the board.
    int AttackCount(Square sq, Side side) const { return AttackCount(sq.Value(), side); }
    int AttackCount(int sq, Side side) const {
        return sq < 64 ? static_cast<int>(state_.attacks.Word(sq, side) >> 12 & 15) : 0;
    }
    const AttackTable& Attacks() const { return state_.attacks; }
    // Bit n set when square n is occupied.
    uint64_t Occupied() const { return state_.occupied; }
    uint64_t DiagonalSliders() const { return state_.diagonal_sliders; }
    uint64_t OrthogonalSliders() const { return state_.orthogonal_sliders; }
    // True when the side to move is not in check.
    bool NotInCheck() const { return AttackCount(state_.king[side_], OtherSide(side_)) == 0; }

    // The step leading from one square to the other along a line, or 0.
    static int Direction(Square from, Square to);
    // Squares strictly between two squares on one line, from `from` on (at most 6).
    static int SquaresBetween(Square from, Square to, Square* out);

    // Plays a move the generator can produce for this position.
    void DoMove(const MoveRecord& move);
    // Takes back the last move played, made into `u` before it was played.
    void UndoMove(const UndoableMove& u);
    void UpdateCastlingOnRook(Side side, Square square);

    // Equality of the whole position record except the order of the piece
    // lists, which move history may change.
    bool SamePosition(const Board& other) const;

private:
    friend class AttackTable;
    friend class UndoableMove;

    void DoCastling(const MoveRecord& move);
    void UndoCastling(const UndoableMove& u);
    void PlaceInFirstFreeSlot(Side side, int sq);
    void Put(int sq, Piece p) {
        Empty(sq);
        squares_[sq] = p;
        const uint64_t bit = uint64_t{1} << sq;
        state_.occupied |= bit;
        // Bit masks of the types, so that no branch depends on the piece.
        constexpr unsigned kDiagonalTypes = 1u << kBishop | 1u << kQueen;
        constexpr unsigned kOrthogonalTypes = 1u << kRook | 1u << kQueen;
        const unsigned type = static_cast<unsigned>(p.Type());
        state_.diagonal_sliders |= bit & (0 - static_cast<uint64_t>(kDiagonalTypes >> type & 1));
        state_.orthogonal_sliders |= bit & (0 - static_cast<uint64_t>(kOrthogonalTypes >> type & 1));
    }
    void Empty(int sq) {
        squares_[sq] = Piece::Empty;
        const uint64_t keep = ~(uint64_t{1} << sq);
        state_.occupied &= keep;
        state_.diagonal_sliders &= keep;
        state_.orthogonal_sliders &= keep;
    }

    Piece squares_[64];
    Side side_ = kWhite;
    uint8_t slots_[2][16];  // [side][slot]; 127 marks a free slot
    BoardState state_;
};

// Move records are made for every move played; their constructors read the
// board and are kept inline with it.

inline MoveRecord::MoveRecord(const Board& board, Square from, Square to, int promotion)
    : Move(from, to, promotion),
      moving_(from.IsValid() ? board.PieceAt(from) : Piece::None),
      captured_(to.IsValid() ? board.PieceAt(to) : Piece::None) {
    Classify(board);
}

inline MoveRecord::MoveRecord(const Board& board, const Move& move)
    : MoveRecord(board, move.From(), move.To(), move.Promotion()) {}

inline void MoveRecord::Classify(const Board& board) {
    kind_ = kNormalMove;
    if (!from_.IsValid() || !to_.IsValid()) return;
    const int side = board.SideToMove();
    const int type = moving_.Type();
    if (type == kPawn) {
        if (to_.RelativeRank(side) == 8) {
            kind_ = kPromotion;
        } else if (board.PieceAt(to_).IsEmpty() && to_.File() != from_.File()) {
            kind_ = kEnPassant;
            captured_ = Piece::Make(kPawn, OtherSide(side));
        }
    } else if (type == kKing) {
        const int d = to_.Value() - from_.Value();
        if (d == 2) kind_ = kCastleKing;
        if (d == -2) kind_ = kCastleQueen;
    }
}

inline UndoableMove::UndoableMove(const Board& board, Square from, Square to, int promotion)
    : MoveRecord(board, from, to, promotion), saved_state_(board.state_) {
    SaveFrom(board);
}

inline UndoableMove::UndoableMove(const Board& board, const Move& move)
    : MoveRecord(board, move), saved_state_(board.state_) {
    SaveFrom(board);
}

inline void UndoableMove::SaveFrom(const Board& board) {
    saved_hash_ = board.HashCode();
    for (int s = 0; s < 2; ++s) {
        saved_castling_[s] = board.Castling(s);
        saved_ep_[s] = board.EpSquare(s);
    }
}

}  // namespace engine
