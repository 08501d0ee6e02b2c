// Move making and taking back: every derived field of the board is updated
// incrementally, touching only what the move changes.

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/attack_table_inl.h"
#include "engine/board.h"
#include "engine/consistency_check.h"
#include "engine/hash.h"

namespace engine {

namespace {

constexpr uint8_t kFree = 127;

// Index of the first of a side's 16 slots holding `value`, or 16: one
// compare of all sixteen where the instruction set has it.
int FirstSlotHolding(const uint8_t* slots, uint8_t value) {
#if defined(__SSE2__)
    const __m128i all = _mm_loadu_si128(reinterpret_cast<const __m128i*>(slots));
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(all, wanted)));
    return std::countr_zero(hits | 0x10000u);
#else
    int i = 0;
    while (i < 16 && slots[i] != value) ++i;
    return i;
#endif
}

// The slot checks' reports, to the letter: taken from the code, they would
// follow the formatter's spacing.
constexpr char kCastlingSlotMissing[] = "i<16";
constexpr char kMovedSlotMissing[] = "j>0";

}  // namespace

void Board::DoCastling(const MoveRecord& move) {
    const int s = side_;
    const int k = state_.king[s];
    const bool king_side = move.Kind() == kCastleKing;
    const int rook_home = king_side ? k + 3 : k - 4;
    const int king_to = king_side ? k + 2 : k - 2;
    const int rook_to = king_side ? k + 1 : k - 1;

    state_.hash = UpdateHash(*this, move, state_.hash);
    state_.attacks.RemovePiece(*this, k, s);
    state_.attacks.RemovePiece(*this, rook_home, s);

    uint8_t* slots = slots_[s];
    const int i = FirstSlotHolding(slots, static_cast<uint8_t>(k));
    QV_CHECK_TEXT(i < 16, kCastlingSlotMissing, "Board");
    slots[i] = static_cast<uint8_t>(king_to);
    const int j = FirstSlotHolding(slots, static_cast<uint8_t>(rook_home));
    QV_CHECK_TEXT(j < 16, kCastlingSlotMissing, "Board");
    slots[j] = static_cast<uint8_t>(rook_to);
    state_.king[s] = static_cast<uint8_t>(king_to);
    state_.castling[s] = king_side ? kCastledKingSide : kCastledQueenSide;

    const Piece rook = squares_[rook_home];
    const Piece king = squares_[k];
    Empty(rook_home);
    Empty(k);
    Put(rook_to, rook);
    Put(king_to, king);
    --state_.rooks_on_file[rook_home & 7][s];
    ++state_.rooks_on_file[rook_to & 7][s];

    state_.attacks.AddPiece(*this, rook_to, s);
    state_.attacks.AddPiece(*this, king_to, s);
    state_.attacks.OpenLines(*this, k, rook_to);
    state_.ep[OtherSide(s)] = kFree;
    side_ = OtherSide(s);
}

void Board::DoMove(const MoveRecord& move) {
    const MoveKind kind = move.Kind();
    if (kind == kCastleKing || kind == kCastleQueen) {
        DoCastling(move);
        return;
    }
    const int s = side_;
    const int o = OtherSide(s);
    const int from = move.From().Value();
    const int to = move.To().Value();
    const int c = kind == kEnPassant ? state_.ep[o] : to;
    const Piece moving = squares_[from];
    const Piece captured = squares_[c];
    const bool capture = !captured.IsEmpty();

    const Piece placed = kind == kPromotion ? Piece::Make(move.Promotion(), s) : moving;
    // UpdateHash for these kinds, without its dispatch on the kind.
    uint32_t h = state_.hash ^ kHashKeys[from][moving.Code()] ^ kHashKeys[to][placed.Code()];
    if (capture) h ^= kHashKeys[c][captured.Code()];
    state_.hash = s == kWhite ? (h | 1u) : (h & ~1u);
    const uint64_t occupied_before = state_.occupied;
    if (kind == kEnPassant) state_.attacks.RemovePiece(*this, from, s);

    // The piece moves into the lowest free slot below its own, if any.
    uint8_t* slots = slots_[s];
    const int i = FirstSlotHolding(slots, static_cast<uint8_t>(from));
    QV_CHECK(i < 16, "Board");
    const int free_slot = FirstSlotHolding(slots, kFree);
    if (free_slot < i) {
        slots[free_slot] = static_cast<uint8_t>(to);
        slots[i] = kFree;
    } else {
        slots[i] = static_cast<uint8_t>(to);
    }

    if (kind == kEnPassant) state_.attacks.RemovePiece(*this, c, o);

    Put(to, placed);
    Empty(from);
    state_.ep[s] = kFree;

    switch (moving.Type()) {
    case kKing:
        state_.king[s] = static_cast<uint8_t>(to);
        if (state_.castling[s] != kCastledKingSide && state_.castling[s] != kCastledQueenSide)
            state_.castling[s] = kCastleNone;
        break;
    case kRook:
        --state_.rooks_on_file[from & 7][s];
        ++state_.rooks_on_file[to & 7][s];
        UpdateCastlingOnRook(s, Square(from));
        break;
    case kPawn:
        if (to - from == 16 || from - to == 16) state_.ep[s] = static_cast<uint8_t>(to);
        if (kind == kPromotion) {
            state_.material[s].Remove(kPawn);
            state_.material[s].Add(move.Promotion());
            if (move.Promotion() == kRook) ++state_.rooks_on_file[to & 7][s];
            --state_.pawns_on_file[from & 7][s];
        }
        break;
    default: break;
    }

    if (capture) {
        state_.material[o].Remove(captured.Type());
        const int j = FirstSlotHolding(slots_[o], static_cast<uint8_t>(c));
        if (j < 16) slots_[o][j] = kFree;
        if (captured.Type() == kPawn) --state_.pawns_on_file[c & 7][o];
        if (captured.Type() == kRook) {
            --state_.rooks_on_file[to & 7][o];
            UpdateCastlingOnRook(o, Square(to));
        }
        if (moving.Type() == kPawn && kind != kPromotion) {
            --state_.pawns_on_file[from & 7][s];
            ++state_.pawns_on_file[to & 7][s];
        }
    }

    if (kind == kEnPassant) {
        state_.attacks.AddPiece(*this, to, s);
        state_.attacks.OpenLines(*this, from, to);
        state_.attacks.CloseLines(*this, to, from);
        Empty(c);
        state_.attacks.OpenLines(*this, c, kFree);
    } else {
        state_.attacks.PlayNormalMove(*this, from, to, moving, captured, occupied_before);
    }
    state_.ep[o] = kFree;
    side_ = o;
}

// Taking a move back puts the pieces back on their squares and into the
// piece lists; every other field returns with the copy saved in the undo
// record, which is cheaper than reversing the attack-table updates.

void Board::UndoCastling(const UndoableMove& u) {
    const int s = side_;
    const int k = state_.king[s];
    const bool king_side = u.Kind() == kCastleKing;
    const int king_home = king_side ? k - 2 : k + 2;
    const int rook_now = king_side ? k - 1 : k + 1;
    const int rook_home = king_side ? k + 1 : k - 2;

    squares_[rook_home] = squares_[rook_now];
    squares_[king_home] = squares_[k];
    squares_[k] = Piece::Empty;
    squares_[rook_now] = Piece::Empty;

    // The first free slot gets the rook, the next the king.
    uint8_t* slots = slots_[s];
    bool rook_placed = false;
    bool king_placed = false;
    for (int i = 0; i < 16; ++i) {
        if (slots[i] == k || slots[i] == rook_now) slots[i] = kFree;
        if (slots[i] != kFree) continue;
        if (!rook_placed) {
            slots[i] = static_cast<uint8_t>(rook_home);
            rook_placed = true;
        } else if (!king_placed) {
            slots[i] = static_cast<uint8_t>(king_home);
            king_placed = true;
        }
    }
}

void Board::UndoMove(const UndoableMove& u) {
    side_ = OtherSide(side_);
    const int s = side_;
    const MoveKind kind = u.Kind();
    if (kind == kCastleKing || kind == kCastleQueen) {
        UndoCastling(u);
    } else {
        const int from = u.From().Value();
        const int to = u.To().Value();
        const Piece captured = u.CapturedPiece();
        squares_[from] = kind == kPromotion ? Piece::Make(kPawn, s) : u.MovingPiece();
        int c = to;
        if (kind == kEnPassant) {
            c = s == kWhite ? to + 8 : to - 8;
            squares_[to] = Piece::Empty;
        }
        squares_[c] = captured;

        // The from square goes back into the first free slot below the
        // one holding `to`, if any, else into that slot.
        uint8_t* slots = slots_[s];
        const int at = FirstSlotHolding(slots, static_cast<uint8_t>(to));
        const int j = at < 16 ? 1 : 0;  // slots that held `to`
        QV_CHECK_TEXT(j > 0, kMovedSlotMissing, "Board");
        const int free_slot = FirstSlotHolding(slots, kFree);
        if (free_slot < at) {
            slots[free_slot] = static_cast<uint8_t>(from);
            slots[at] = kFree;
        } else {
            slots[at] = static_cast<uint8_t>(from);
        }
        if (!captured.IsEmpty()) PlaceInFirstFreeSlot(OtherSide(s), c);
    }
    state_ = u.SavedState();
}

void Board::PlaceInFirstFreeSlot(Side side, int sq) {
    const int i = FirstSlotHolding(slots_[side], kFree);
    if (i < 16) slots_[side][i] = static_cast<uint8_t>(sq);
}

}  // namespace engine
