#pragma once
#include "engine/side.h"

namespace app {

// What a game came to, said by colour: the document, the face and network
// play read one value the same way, whichever side is local.
enum class GameResult {
    kUndecided,
    kWhiteWins,
    kBlackWins,
    kDraw,
};

constexpr GameResult WinFor(engine::Side side) {
    return side == engine::kWhite ? GameResult::kWhiteWins : GameResult::kBlackWins;
}

constexpr GameResult LossFor(engine::Side side) { return WinFor(engine::OtherSide(side)); }

constexpr bool IsWinFor(GameResult result, engine::Side side) { return result == WinFor(side); }

constexpr bool IsLossFor(GameResult result, engine::Side side) { return result == LossFor(side); }

}  // namespace app
