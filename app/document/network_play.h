#pragma once
#include <string>
#include <vector>

#include "app/document/document_views.h"
#include "app/document/game_result.h"
#include "app/document/game_session.h"
#include "engine/board.h"
#include "engine/move_record.h"

namespace app {

// What the document asks of network play. Network play lives in a higher
// layer: it implements this and reaches the document through
// NetworkDocument.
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

// What network play asks of the game document: the session (names, the
// lobby's players, the kind of game and whose turn it is), the board, the
// remote player's moves, and the start and the end of a network game.
class NetworkDocument {
public:
    virtual ~NetworkDocument() = default;
    // Network play attaches itself; detaching clears only its own link.
    virtual void SetNetwork(NetworkPlay* play) = 0;
    virtual void DetachNetwork(const NetworkPlay* play) = 0;

    virtual const std::string& LocalName() const = 0;
    virtual void SetLocalName(std::string name) = 0;
    virtual const std::string& OpponentName() const = 0;
    virtual void SetOpponentName(std::string name) = 0;
    // The lobby's lines, "name(rating)state".
    virtual const std::vector<std::string>& Players() const = 0;
    virtual void SetPlayers(std::vector<std::string> players) = 0;
    virtual GameMode GetGameMode() const = 0;
    virtual void SetGameMode(GameMode mode) = 0;
    virtual bool LocalToMove() const = 0;
    virtual void SetLocalToMove(bool local) = 0;
    // The side the opponent plays.
    virtual void SetOtherSide(engine::Side side) = 0;

    virtual const engine::Board& GetBoard() const = 0;
    // The remote player's move: applied when legal, else refused (false)
    // and nothing changes.
    virtual bool ApplyRemoteMove(const engine::MoveRecord& move) = 0;
    // Mate or stalemate of the side to move, with its notice.
    virtual GameResult CheckGameEnd() = 0;
    // The new-game command; it waits for a running search as the button's does.
    virtual void NewGame() = 0;
    // The end of a game, whichever way it ended.
    virtual void StopClock() = 0;
    virtual BoardView& View() = 0;
    virtual FrameView& Frame() = 0;
};

}  // namespace app
