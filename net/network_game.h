#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/document/network_play.h"
#include "net/chat_dialog.h"
#include "net/net_listener.h"
#include "net/server_socket.h"
#include "platform/ui/window.h"

namespace net {

// The game's network side: the connection, the lobby with its chat window,
// offers, the remote player's moves, the end of a network game with the
// local ratings. It reaches the document through app::NetworkDocument.
class NetworkGame : public app::NetworkPlay, public NetListener, public ChatOwner {
public:
    explicit NetworkGame(app::NetworkDocument& document);
    ~NetworkGame() override;
    NetworkGame(const NetworkGame&) = delete;
    NetworkGame& operator=(const NetworkGame&) = delete;

    // app::NetworkPlay
    bool Connected() const override { return static_cast<bool>(socket); }
    void SendMove(const engine::MoveRecord& move) override;
    void GameOver(app::GameResult result) override;
    void Connect() override;
    // The player leaves: a game in progress is given up first.
    void CloseConnection() override;
    void SendPrivateMessage() override { SendPrivateMessageTo(""); }
    void GiveUp() override;
    void Remind() override;
    void ShowChat(bool show) override;

    // NetListener: the document's share of the records.
    void OnNetMessage(const CMessage& message) override;
    void OnConnectionLost() override { DropConnection(); }

    // ChatOwner
    const std::string& LocalName() const override { return doc_.LocalName(); }
    const std::string& OpponentName() const override { return doc_.OpponentName(); }
    void SendRecord(const CMessage& message) override;
    void SendPrivateMessageTo(const std::string& name) override;
    void OfferGameTo(const std::string& name) override;

    void ShowOffer();
    void StartNetGame(int local_side);
    void NetGameOver(int change);

    // A game against opponent_name has started and not ended.
    bool playing() const { return playing_; }
    CChatDialog* chat_dialog() const;
    const std::deque<std::string>& pending_offers() const { return pending_offers_; }

    SocketSlot socket;

private:
    class OfferPoster;
    // Closes the connection and the lobby; a game in progress is left to
    // the server, which counts the departure as giving up.
    void DropConnection();
    void Attach();
    void HandleRecord(const CMessage& message);
    void OnPlayerList(const CMessage& message);
    void OnRemoteMove(const CMessage& message);
    bool FromOpponent(const CMessage& message) const;
    void RefreshChatPlayers();
    // The local player's rating change for the result, stored and reported.
    void EndGame(app::GameResult result);
    void Refuse(const std::string& player);

    app::NetworkDocument& doc_;
    plat::WindowId chat_ = plat::kNoWindow;
    std::unique_ptr<OfferPoster> poster_;
    std::deque<std::string> pending_offers_;
    bool showing_offer_ = false;
    bool playing_ = false;
    engine::Side local_side_ = engine::kWhite;  // the colour of this end's player
    int in_record_ = 0;                         // a record's handler is running
    bool offer_waits_ = false;                  // an offer dialog waits for that handler
    bool departure_told_ = false;
};

}  // namespace net
