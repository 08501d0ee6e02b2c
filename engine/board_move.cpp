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

}  // namespace

void Board::DoCastling(const MoveRecord& move) {
    const int s = side_;
    const int k = king_[s];
    const bool king_side = move.Kind() == kCastleKing;
    const int rook_home = king_side ? k + 3 : k - 4;
    const int king_to = king_side ? k + 2 : k - 2;
    const int rook_to = king_side ? k + 1 : k - 1;

    hash_ = UpdateHash(*this, move, hash_);
    attacks_.RemovePiece(*this, k, s);
    attacks_.RemovePiece(*this, rook_home, s);

    uint8_t* slots = slots_[s];
    const int i = FirstSlotHolding(slots, static_cast<uint8_t>(k));
    QV_CHECK(i<16, "Board");
    slots[i] = static_cast<uint8_t>(king_to);
    const int j = FirstSlotHolding(slots, static_cast<uint8_t>(rook_home));
    QV_CHECK(j < 16, "Board");
    slots[j] = static_cast<uint8_t>(rook_to);
    king_[s] = static_cast<uint8_t>(king_to);
    castling_[s] = king_side ? kCastledKingSide : kCastledQueenSide;

    const Piece rook = squares_[rook_home];
    const Piece king = squares_[k];
    Empty(rook_home);
    Empty(k);
    Put(rook_to, rook);
    Put(king_to, king);
    --rooks_on_file_[rook_home & 7][s];
    ++rooks_on_file_[rook_to & 7][s];

    attacks_.AddPiece(*this, rook_to, s);
    attacks_.AddPiece(*this, king_to, s);
    attacks_.OpenLines(*this, k, rook_to);
    ep_[OtherSide(s)] = kFree;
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
    const int c = kind == kEnPassant ? ep_[o] : to;
    const Piece moving = squares_[from];
    const Piece captured = squares_[c];
    const bool capture = !captured.IsEmpty();

    hash_ = UpdateHash(*this, move, hash_);
    const uint64_t occupied_before = occupied_;
    if (kind == kEnPassant) attacks_.RemovePiece(*this, from, s);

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

    if (kind == kEnPassant) attacks_.RemovePiece(*this, c, o);

    Put(to, kind == kPromotion ? Piece::Make(move.Promotion(), s) : moving);
    Empty(from);
    ep_[s] = kFree;

    switch (moving.Type()) {
    case kKing:
        king_[s] = static_cast<uint8_t>(to);
        if (castling_[s] != kCastledKingSide && castling_[s] != kCastledQueenSide) castling_[s] = kCastleNone;
        break;
    case kRook:
        --rooks_on_file_[from & 7][s];
        ++rooks_on_file_[to & 7][s];
        UpdateCastlingOnRook(s, Square(from));
        break;
    case kPawn:
        if (to - from == 16 || from - to == 16) ep_[s] = static_cast<uint8_t>(to);
        if (kind == kPromotion) {
            material_[s].Remove(kPawn);
            material_[s].Add(move.Promotion());
            if (move.Promotion() == kRook) ++rooks_on_file_[to & 7][s];
            --pawns_on_file_[from & 7][s];
        }
        break;
    default:
        break;
    }

    if (capture) {
        material_[o].Remove(captured.Type());
        const int j = FirstSlotHolding(slots_[o], static_cast<uint8_t>(c));
        if (j < 16) slots_[o][j] = kFree;
        if (captured.Type() == kPawn) --pawns_on_file_[c & 7][o];
        if (captured.Type() == kRook) {
            --rooks_on_file_[to & 7][o];
            UpdateCastlingOnRook(o, Square(to));
        }
        if (moving.Type() == kPawn && kind != kPromotion) {
            --pawns_on_file_[from & 7][s];
            ++pawns_on_file_[to & 7][s];
        }
    }

    if (kind == kEnPassant) {
        attacks_.AddPiece(*this, to, s);
        attacks_.OpenLines(*this, from, to);
        attacks_.CloseLines(*this, to, from);
        Empty(c);
        attacks_.OpenLines(*this, c, kFree);
    } else {
        attacks_.PlayNormalMove(*this, from, to, moving, captured, occupied_before);
    }
    ep_[o] = kFree;
    side_ = o;
}

void Board::UndoCastling(const UndoableMove& u) {
    const int s = side_;
    const int k = king_[s];
    const bool king_side = u.Kind() == kCastleKing;
    const int king_home = king_side ? k - 2 : k + 2;
    const int rook_now = king_side ? k - 1 : k + 1;
    const int rook_home = king_side ? k + 1 : k - 2;

    const Piece king = squares_[k];
    const Piece rook = squares_[rook_now];
    Empty(k);
    Put(rook_home, rook);
    Empty(rook_now);
    Put(king_home, king);
    king_[s] = static_cast<uint8_t>(king_home);
    ++rooks_on_file_[rook_home & 7][s];
    --rooks_on_file_[rook_now & 7][s];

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
    const int o = OtherSide(s);
    const MoveKind kind = u.Kind();
    if (kind == kCastleKing || kind == kCastleQueen) {
        UndoCastling(u);
    } else {
        const int from = u.From().Value();
        const int to = u.To().Value();
        const int c = kind == kEnPassant ? (s == kWhite ? to + 8 : to - 8) : to;
        const Piece moving = u.MovingPiece();
        const Piece captured = u.CapturedPiece();

        if (kind == kPromotion) {
            Put(from, Piece::Make(kPawn, s));
            ++pawns_on_file_[from & 7][s];
            if (u.Promotion() == kRook) --rooks_on_file_[to & 7][s];
        } else {
            if (kind != kEnPassant) Put(from, moving);
            switch (moving.Type()) {
            case kPawn:
                ++pawns_on_file_[from & 7][s];
                --pawns_on_file_[to & 7][s];
                break;
            case kRook:
                ++rooks_on_file_[from & 7][s];
                --rooks_on_file_[to & 7][s];
                break;
            case kKing:
                king_[s] = static_cast<uint8_t>(from);
                break;
            default:
                break;
            }
        }

        // The from square goes back into the first free slot below the
        // one holding `to`, if any, else into that slot.
        uint8_t* slots = slots_[s];
        const int at = FirstSlotHolding(slots, static_cast<uint8_t>(to));
        const int j = at < 16 ? 1 : 0;  // slots that held `to`
        QV_CHECK(j>0, "Board");
        const int free_slot = FirstSlotHolding(slots, kFree);
        if (free_slot < at) {
            slots[free_slot] = static_cast<uint8_t>(from);
            slots[at] = kFree;
        } else {
            slots[at] = static_cast<uint8_t>(from);
        }

        if (kind == kEnPassant) {
            Empty(to);
            Put(c, captured);
            ++pawns_on_file_[to & 7][o];
            material_[o].Add(kPawn);
            PlaceInFirstFreeSlot(o, c);
            Put(from, moving);
        } else {
            if (captured.IsEmpty()) Empty(to);
            else Put(to, captured);
            if (kind == kPromotion) {
                material_[s].Add(kPawn);
                material_[s].Remove(u.Promotion());
            }
            if (!captured.IsEmpty()) {
                material_[o].Add(captured.Type());
                PlaceInFirstFreeSlot(o, to);
                if (captured.Type() == kRook) ++rooks_on_file_[to & 7][o];
                if (captured.Type() == kPawn) ++pawns_on_file_[to & 7][o];
            }
        }
    }
    for (int side = 0; side < 2; ++side) {
        ep_[side] = static_cast<uint8_t>(u.SavedEpSquare(side).Value());
        castling_[side] = u.SavedCastling(side);
    }
    hash_ = u.SavedHash();
    attacks_ = u.SavedAttacks();
}

void Board::PlaceInFirstFreeSlot(Side side, int sq) {
    const int i = FirstSlotHolding(slots_[side], kFree);
    if (i < 16) slots_[side][i] = static_cast<uint8_t>(sq);
}

}  // namespace engine
