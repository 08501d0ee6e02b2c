#pragma once
#include <cstdint>

#include "engine/side.h"

namespace engine {

// Piece types (bits 0-2 of a piece code).
enum PieceType : int {
    kEmpty = 0,
    kPawn = 1,
    kKnight = 2,
    kBishop = 3,
    kRook = 4,
    kQueen = 5,
    kKing = 6,
    kNoPiece = 7,
};

inline constexpr int32_t kPieceValues[8] = {0, 64, 192, 212, 320, 576, 2000, 0};
inline constexpr char kPieceLetters[] = "?PNBRQK?";

// What stands on a square: type in bits 0-2, bit 3 set for White.
class Piece {
public:
    static const Piece Empty;
    static const Piece None;

    constexpr Piece() = default;
    constexpr explicit Piece(int code) : code_(static_cast<uint8_t>(code)) {}
    static constexpr Piece Make(int type, int side) { return Piece(type + (side == kWhite ? 8 : 0)); }

    constexpr void Set(int type, int side) { code_ = static_cast<uint8_t>(type + (side == kWhite ? 8 : 0)); }
    constexpr int Code() const { return code_; }
    constexpr int Type() const { return code_ & 7; }
    constexpr int Side() const { return (code_ >> 3) & 1; }
    constexpr bool IsEmpty() const { return Type() == kEmpty; }
    constexpr bool IsInvalid() const { return Type() == kNoPiece; }
    constexpr bool IsSlider() const { return Type() >= kBishop && Type() <= kQueen; }

    constexpr bool operator==(const Piece&) const = default;

private:
    uint8_t code_ = 0;
};

inline constexpr Piece Piece::Empty = Piece(0);
inline constexpr Piece Piece::None = Piece(7);

constexpr int32_t PieceValue(int type) { return kPieceValues[type & 7]; }
constexpr char PieceLetter(int type) { return kPieceLetters[type & 7]; }
// Position in "?PNBRQK?" (upper case only); 7 for any other character.
int PieceTypeFromLetter(char c);

}  // namespace engine
