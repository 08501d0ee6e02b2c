#pragma once
#include <cstdint>

namespace engine {

// 0 both wings, 1 king side only, 2 queen side only, 3 castled king side,
// 4 castled queen side, 5 rights lost without castling.
using CastlingStatus = int32_t;

inline constexpr CastlingStatus kCastleBoth = 0;
inline constexpr CastlingStatus kCastleKingSide = 1;
inline constexpr CastlingStatus kCastleQueenSide = 2;
inline constexpr CastlingStatus kCastledKingSide = 3;
inline constexpr CastlingStatus kCastledQueenSide = 4;
inline constexpr CastlingStatus kCastleNone = 5;

constexpr bool MayCastleKingSide(CastlingStatus c) { return c == 0 || c == 1; }
constexpr bool MayCastleQueenSide(CastlingStatus c) { return c == 0 || c == 2; }

}  // namespace engine
