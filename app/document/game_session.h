#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/document/document_views.h"
#include "engine/side.h"

namespace app {

enum GameMode : int32_t {
    kAgainstEngine = 0,
    kTwoPlayers = 1,
    kNetworkGame = 2,
};

// Whom the local player faces, as the player indicator shows it: the
// engine, the second player at this board, or the remote player.
constexpr PlayerKind OpponentKind(GameMode mode) {
    switch (mode) {
    case kAgainstEngine: return kPlayerEngine;
    case kTwoPlayers: return kPlayerLocal;
    case kNetworkGame: return kPlayerRemote;
    }
    return kPlayerLocal;
}

// Who plays the game on the board: the kind of game, whose turn the local
// player has, the side the engine (or the remote player) plays, and in a
// network game the names of this end's player, the opponent and the lobby.
struct GameSession {
    GameMode game_mode = kAgainstEngine;
    bool local_to_move = true;
    engine::Side other_side = engine::kBlack;
    std::string local_name;
    std::string opponent_name;
    std::vector<std::string> players;
};

}  // namespace app
