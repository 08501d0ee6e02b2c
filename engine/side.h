#pragma once

namespace engine {

// 1 is White, 0 is Black.
using Side = int;
inline constexpr Side kWhite = 1;
inline constexpr Side kBlack = 0;

constexpr Side OtherSide(Side s) { return s == 1 ? 0 : 1; }

// "White" or "Black"; only 0 and 1 are valid.
const char* SideName(Side s);

// Square-number step of a side's pawn moving forward (White towards rank 8,
// which is the low end of the numbering).
constexpr int PawnForward(Side s) { return s == kWhite ? -8 : 8; }

}  // namespace engine
