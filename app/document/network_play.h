#pragma once
#include <string>

#include "app/document/game_result.h"
#include "engine/move_record.h"

namespace app {

// What the document asks of network play. Network play lives in a higher
// layer: it implements this, sets Chess::network, and drives the document
// through its public members (received moves go through Chess::ApplyRemoteMove).
class NetworkPlay {
public:
    virtual ~NetworkPlay() = default;
    // A server connection is open.
    virtual bool Connected() const = 0;
    // The local player's move, to the opponent.
    virtual void SendMove(const engine::MoveRecord& move) = 0;
    // The game ended on the board after the local move.
    virtual void GameOver(GameResult result) = 0;
    // The new-game choice NEWNETWORK.
    virtual void Connect() = 0;
    virtual void CloseConnection() = 0;
    virtual void SendPrivateMessage() = 0;
    virtual void GiveUp() = 0;
    virtual void Remind() = 0;
    // The chat window follows the board: hidden on the flat board.
    virtual void ShowChat(bool show) = 0;
};

class NullNetworkPlay final : public NetworkPlay {
public:
    bool Connected() const override { return false; }
    void SendMove(const engine::MoveRecord&) override {}
    void GameOver(GameResult) override {}
    void Connect() override {}
    void CloseConnection() override {}
    void SendPrivateMessage() override {}
    void GiveUp() override {}
    void Remind() override {}
    void ShowChat(bool) override {}
};

}  // namespace app
