#pragma once
#include <array>
#include <cstdint>

#include "engine/square.h"

namespace engine {

// Room of every move list: more than the most moves any position can give.
inline constexpr int MAX_MOVES = 256;

// Promotion type meaning "none"; 0 means none as well.
inline constexpr int kNoPromotion = 7;
constexpr int NormalisedPromotion(int p) { return p == 0 ? kNoPromotion : p; }

// Two squares and a promotion type: what the generator, the books, the
// search and the move texts exchange.
//
// A value type with a virtual table on purpose: MoveRecord overrides
// MakeNull and Image, and the game calls both through a Move& on records
// (a record's Image names captures and castling), so a record's fields
// follow a table pointer. Copying a MoveRecord into a Move slices it to the
// three fields, which is what the move lists want.
class Move {
public:
    static const Move& Null();

    constexpr Move() = default;
    constexpr Move(Square from, Square to, int promotion = kNoPromotion)
        : from_(from), to_(to), promotion_(NormalisedPromotion(promotion)) {}
    constexpr Move(int from, int to, int promotion = kNoPromotion)
        : from_(from), to_(to), promotion_(NormalisedPromotion(promotion)) {}
    Move(const Move&) = default;
    Move& operator=(const Move&) = default;
    virtual ~Move() = default;

    // The null move keeps its promotion: only the squares become 127.
    virtual void MakeNull();
    // Coordinate text (e2-e4, e7-e8=Q, "(null)") in a static buffer of this
    // function, overwritten by the next call: copy it before asking again,
    // and never hold two Images of the same class at once (an overriding
    // Image has a buffer of its own). One thread only.
    virtual const char* Image() const;

    Square From() const { return from_; }
    Square To() const { return to_; }
    int Promotion() const { return promotion_; }
    bool IsNull() const { return from_.IsNone(); }
    bool IsPromotion() const { return NormalisedPromotion(promotion_) != kNoPromotion; }

    // Promotions 0 and 7 both mean none and compare equal.
    bool operator==(const Move& other) const {
        return from_ == other.from_ && to_ == other.to_ &&
               NormalisedPromotion(promotion_) == NormalisedPromotion(other.promotion_);
    }

protected:
    // Writes "e2-e4" style text into out (at least 8 bytes); sep between squares.
    void WriteCoordinates(char* out, char separator) const;

    Square from_;
    Square to_;
    int32_t promotion_ = kNoPromotion;
};

using MoveList = std::array<Move, MAX_MOVES>;

}  // namespace engine
