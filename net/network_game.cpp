#include "net/network_game.h"

#include <algorithm>

#include "net/move_block.h"
#include "net/net_dialog.h"
#include "net/net_environment.h"
#include "net/offer_dialogs.h"
#include "net/payloads.h"
#include "platform/settings_store.h"
#include "toolkit/environment.h"

namespace net {
namespace {

// Posted when an offer arrives, so that its dialog opens after the
// connection's notification has returned.
constexpr plat::MessageCode WM_SHOW_OFFER = plat::msg::kFirstUser + 29;
constexpr int kReminderSound = 800;
// Offers waiting behind the one shown; more are declined at once rather
// than leaving the player a pile of dialogs.
constexpr size_t kMaxWaitingOffers = 3;
// Rating points of a network game's result for the local player.
constexpr int kWinPoints = 2, kDrawPoints = 1, kLossPoints = -2;

int RatingChange(app::GameResult result, engine::Side local_side) {
    if (app::IsWinFor(result, local_side)) return kWinPoints;
    if (app::IsLossFor(result, local_side)) return kLossPoints;
    return kDrawPoints;
}

}  // namespace

class NetworkGame::OfferPoster : public plat::Window {
public:
    explicit OfferPoster(NetworkGame* game) : game_(game) {
        Create(plat::WindowParams(nullptr, tk::Rect{0, 0, 1, 1}, 0, "offers", 0));
    }

protected:
    intptr_t OnMessage(const plat::Message& message) override {
        if (message.code == WM_SHOW_OFFER) game_->ShowOffer();
        return 0;
    }

private:
    NetworkGame* game_;
};

NetworkGame::NetworkGame(app::NetworkDocument& document) : doc_(document) {}

NetworkGame::~NetworkGame() {
    doc_.DetachNetwork(this);
    DropConnection();
}

CChatDialog* NetworkGame::chat_dialog() const { return dynamic_cast<CChatDialog*>(plat::WindowFromId(chat_)); }

void NetworkGame::Attach() {
    if (!socket) return;
    socket->SetDocument(this);
}

void NetworkGame::SendRecord(const CMessage& message) {
    if (socket) socket->SendMsg(message);
}

void NetworkGame::SendMove(const engine::MoveRecord& move) {
    const auto block = PackMoveBlock(move);
    CMessage record;
    record.Set(MSG_MOVE, doc_.LocalName(), doc_.OpponentName(), block.data(), kMoveBlockBytes - 1);
    SendRecord(record);
    // The local player's turn is over until the opponent's move arrives.
    doc_.Frame().SetThinking(true);
}

void NetworkGame::GameOver(app::GameResult result) { EndGame(result); }

void NetworkGame::EndGame(app::GameResult result) {
    if (result != app::GameResult::kUndecided) NetGameOver(RatingChange(result, local_side_));
}

void NetworkGame::Connect() {
    if (socket) {
        if (!Ask("Interrupt Connection?", plat::MessageBoxButtons::YesNo)) return;
        CloseConnection();
    }
    std::vector<std::string> list;
    CNetConnectDlg dialog(&socket, &list, NetEnv().face_origin, NetEnv().main_window);
    const int result = dialog.DoModal();
    if (result == tk::IDCANCEL || !socket || !socket->IsOpen()) {
        // Without a connection there is nobody to play: both sides move here.
        socket.Reset();
        if (doc_.GetGameMode() == app::kNetworkGame) doc_.SetGameMode(app::kTwoPlayers);
        doc_.SetLocalToMove(true);
        doc_.Frame().SetPlayer(doc_.GetBoard().SideToMove(), app::kPlayerLocal);
        return;
    }
    doc_.SetLocalName(dialog.own_name);
    socket->RemoveDialog(&dialog);
    Attach();
    if (doc_.View().Is2D()) {
        doc_.View().Toggle2D();
        doc_.View().RedrawNow();
    }
    doc_.SetPlayers(std::move(list));
    if (!poster_) poster_ = std::make_unique<OfferPoster>(this);
    if (!chat_dialog()) {
        auto* chat = plat::CreateOwnedWindow<CChatDialog>([](CChatDialog& made) { return made.CreateModeless(); }, this,
                                                          NetEnv().face_origin, NetEnv().main_window);
        if (chat) chat_ = chat->Handle();
    }
    RefreshChatPlayers();
    doc_.SetGameMode(app::kNetworkGame);
    doc_.SetOpponentName("");
    doc_.SetLocalToMove(false);
    playing_ = false;
}

void NetworkGame::CloseConnection() {
    // Leaving a game before its end gives it up, as the server counts it:
    // the opponent is told at once and the local rating agrees.
    if (playing_ && socket) {
        CMessage record;
        record.Set(MSG_GIVE_UP, doc_.LocalName(), doc_.OpponentName(), nullptr, -1);
        SendRecord(record);
        EndGame(app::LossFor(local_side_));
    }
    DropConnection();
}

void NetworkGame::DropConnection() {
    // A game cut off here is over for this end.
    if (playing_) doc_.StopClock();
    socket.Reset();
    doc_.SetLocalToMove(false);
    playing_ = false;
    pending_offers_.clear();
    // Nobody is left to answer: the lamps go out.
    doc_.Frame().SetThinking(false);
    // The tree deletes the window once no handler of it runs.
    if (CChatDialog* chat = chat_dialog()) chat->Destroy();
    chat_ = plat::kNoWindow;
}

void NetworkGame::ShowChat(bool show) {
    if (CChatDialog* chat = chat_dialog()) chat->Show(show);
}

void NetworkGame::RefreshChatPlayers() {
    if (CChatDialog* chat = chat_dialog()) chat->SetPlayers(doc_.Players());
}

bool NetworkGame::FromOpponent(const CMessage& message) const {
    return playing_ && !doc_.OpponentName().empty() && message.from == doc_.OpponentName() &&
           message.to == doc_.LocalName();
}

void NetworkGame::Refuse(const std::string& player) {
    CMessage refusal;
    refusal.Set(MSG_REFUSE, doc_.LocalName(), player, nullptr, -1);
    SendRecord(refusal);
}

void NetworkGame::OnNetMessage(const CMessage& message) {
    ++in_record_;
    HandleRecord(message);
    --in_record_;
    // An offer dialog opened inside a box of this record would not hear
    // its own records (they wait for this one): it opens now instead.
    if (in_record_ == 0 && offer_waits_ && poster_) {
        offer_waits_ = false;
        poster_->Post(WM_SHOW_OFFER);
    }
}

void NetworkGame::HandleRecord(const CMessage& message) {
    switch (message.kind) {
    case MSG_SERVER_RESPOND:
        if (socket) socket->PostBox("Server respond");
        return;
    case MSG_GIVE_UP:
        // Only the opponent of the game being played can give it up.
        if (!FromOpponent(message)) return;
        ShowNotice("Your opponent have given up");
        EndGame(app::WinFor(local_side_));
        return;
    case MSG_CHAT:
        if (CChatDialog* chat = chat_dialog()) chat->AddChatLine(message.from, message.Text());
        return;
    case MSG_REMIND:
        if (message.to == doc_.LocalName() && NetEnv().play_sound) NetEnv().play_sound(kReminderSound);
        return;
    case MSG_MOVE: OnRemoteMove(message); return;
    case MSG_LOGIN: OnPlayerList(message); return;
    case MSG_SERVER_INFO:
        if (CChatDialog* chat = chat_dialog()) chat->SetServerInfo(message.Text());
        return;
    case MSG_OFFER:
        if (message.to != doc_.LocalName() || message.from.empty() || message.from == doc_.LocalName()) return;
        // An offer during a game is declined; the game and its opponent stay.
        if (playing_) return Refuse(message.from);
        // A player's repeated offer waits once.
        if (std::find(pending_offers_.begin(), pending_offers_.end(), message.from) != pending_offers_.end()) return;
        if (pending_offers_.size() >= kMaxWaitingOffers) return Refuse(message.from);
        pending_offers_.push_back(message.from);
        if (poster_) poster_->Post(WM_SHOW_OFFER);
        return;
    default: return;
    }
}

void NetworkGame::OnRemoteMove(const CMessage& message) {
    // The opponent's move, on the opponent's turn, and legal here; built
    // from our own board, never from the bytes received.
    if (!FromOpponent(message) || doc_.LocalToMove()) return;
    const auto move = ReadMoveBlock(message.data);
    if (!move) return;
    // The document shows the player to move with the move.
    if (!doc_.ApplyRemoteMove(engine::MoveRecord(doc_.GetBoard(), *move))) return;
    doc_.Frame().SetThinking(false);
    doc_.SetLocalToMove(true);
    EndGame(doc_.CheckGameEnd());
}

void NetworkGame::OnPlayerList(const CMessage& message) {
    bool opponent_seen = doc_.OpponentName().empty();
    std::vector<std::string> players = SplitPlayerList(message.Text(), doc_.LocalName());
    for (const std::string& line : players)
        if (PlayerLineName(line) == doc_.OpponentName()) opponent_seen = true;
    doc_.SetPlayers(std::move(players));
    RefreshChatPlayers();
    // Said once per departure, however many lists without the opponent follow.
    if (opponent_seen) {
        departure_told_ = false;
    } else if (!departure_told_) {
        departure_told_ = true;
        ShowNotice(doc_.OpponentName() + " close connection");
    }
}

void NetworkGame::ShowOffer() {
    // One offer dialog at a time; the next is shown when it closes.
    if (showing_offer_) return;
    if (in_record_ > 0) {
        offer_waits_ = true;
        return;
    }
    while (!pending_offers_.empty()) {
        const std::string from = pending_offers_.front();
        pending_offers_.pop_front();
        if (!socket) {
            pending_offers_.clear();
            return;
        }
        // A game started since this offer came: it is declined.
        if (playing_) {
            Refuse(from);
            continue;
        }
        doc_.SetOpponentName(from);
        showing_offer_ = true;
        int result;
        // The dialog takes the server's records while it shows, the lobby's
        // list among them.
        std::vector<std::string> players = doc_.Players();
        {
            CNetOfferDlg dialog(from, NetEnv().face_origin, &socket, &players, NetEnv().main_window);
            dialog.own_name = doc_.LocalName();
            dialog.other_offer = [this](const CMessage& offer) { OnNetMessage(offer); };
            result = dialog.DoModal();
        }
        doc_.SetPlayers(std::move(players));
        showing_offer_ = false;
        RefreshChatPlayers();
        if (!socket) {
            CloseConnection();
            return;
        }
        Attach();
        if (result == NET_ACCEPTED) {
            doc_.SetGameMode(app::kNetworkGame);
            StartNetGame(0);
        } else {
            doc_.SetOpponentName("");
        }
    }
}

void NetworkGame::OfferGameTo(const std::string& name) {
    if (!socket || playing_) return;
    doc_.SetOpponentName(name);
    int result;
    bool plays_white;
    std::string peer;
    std::vector<std::string> players = doc_.Players();
    {
        CNetAnswerDlg dialog(name, &socket, &players, NetEnv().face_origin, NetEnv().main_window);
        dialog.own_name = doc_.LocalName();
        result = dialog.DoModal();
        plays_white = dialog.plays_white;
        peer = dialog.peer;
    }
    doc_.SetPlayers(std::move(players));
    RefreshChatPlayers();
    if (!socket) {
        CloseConnection();
        return;
    }
    Attach();
    if (result == NET_ACCEPTED || result == NET_PEER_ACCEPTED) {
        doc_.SetOpponentName(peer);
        doc_.SetGameMode(app::kNetworkGame);
        StartNetGame(plays_white ? 1 : 0);
    } else {
        doc_.SetOpponentName("");
    }
    // Offers that came while waiting are shown now.
    if (!pending_offers_.empty() && poster_) poster_->Post(WM_SHOW_OFFER);
}

void NetworkGame::StartNetGame(int local_side) {
    const bool white = local_side == 1;
    local_side_ = white ? engine::kWhite : engine::kBlack;
    doc_.View().SetTurned(!white);
    doc_.NewGame();
    doc_.SetOtherSide(white ? engine::kBlack : engine::kWhite);
    doc_.SetLocalToMove(white);
    playing_ = true;
    // The face shows the opponent's turn before the notice: the opponent's
    // first move may arrive while it shows, and then it is ours.
    if (!white) {
        doc_.Frame().SetPlayer(doc_.GetBoard().SideToMove(), app::kPlayerRemote);
        doc_.Frame().SetThinking(true);
    }
    ShowNotice(white ? "You play White" : "You play Black");
}

void NetworkGame::NetGameOver(int change) {
    doc_.SetOpponentName("");
    doc_.SetLocalToMove(false);
    playing_ = false;
    // However the game ended, nobody can lose on time after it.
    doc_.StopClock();
    // No reply is coming: a game ended by our own move left the lamp on.
    doc_.Frame().SetThinking(false);
    if (plat::SettingsStore* settings = Settings()) {
        const std::string value = "rating_" + doc_.LocalName();
        settings->WriteInt(value, settings->ReadInt(value, 0) + change);
    }
    SendRecord(RatingRecord(doc_.LocalName(), change));
}

void NetworkGame::GiveUp() {
    if (!socket) return;
    if (!Ask("Give up?", plat::MessageBoxButtons::OkCancel)) return;
    CMessage record;
    record.Set(MSG_GIVE_UP, doc_.LocalName(), doc_.OpponentName(), nullptr, -1);
    SendRecord(record);
    EndGame(app::LossFor(local_side_));
}

void NetworkGame::Remind() {
    CMessage record;
    record.Set(MSG_REMIND, doc_.LocalName(), doc_.OpponentName(), nullptr, -1);
    SendRecord(record);
}

void NetworkGame::SendPrivateMessageTo(const std::string& name) {
    if (!socket) return;
    const std::string target = name.empty() ? doc_.OpponentName() : name;
    int result;
    std::string text;
    {
        CSendMessageDlg dialog(&socket, NetEnv().face_origin, NetEnv().main_window);
        result = dialog.DoModal();
        text = dialog.text;
    }
    if (result == NET_SEND_MESSAGE) {
        CMessage line;
        line.SetText(MSG_CHAT, doc_.LocalName(), target, text);
        SendRecord(line);
    }
    if (!socket) CloseConnection();
}

}  // namespace net
