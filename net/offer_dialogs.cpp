/*
 * Runs the exchange that leads to a network game, from both ends: one dialog puts another player's
 * offer to the local player, one sends an offer and waits for its answer, and a third takes the
 * text of a private message. Buttons, keys and incoming records meet in the same dialogs, and the
 * first two send their record before Finish closes them with a result code. Their OnNetMessage
 * lets CNetDialog see a record first and then checks finished(), because the base may already have
 * ended the dialog.
 */
#include "net/offer_dialogs.h"

#include "net/net_environment.h"

namespace net {
namespace {

// The refusal notice, a plain dialog with one button.
void ShowRefusal() {
    tk::CSkinDialog notice("dnt_agree", NetEnv().face_origin, NetEnv().main_window, false, 1);
    notice.DoModal();
}

}  // namespace

CNetOfferDlg::CNetOfferDlg(std::string offering, tk::Point origin, SocketSlot* slot,
                           std::vector<std::string>* player_list, plat::Window* parent)
    : CNetDialog("net_new", slot, player_list, origin, parent), offering_player(std::move(offering)) {}

bool CNetOfferDlg::OnInitDialog() {
    CNetDialog::OnInitDialog();
    SetStaticText("msg", offering_player);
    return true;
}

// Shared by the buttons, the OK and Cancel hooks and Escape, so that closing the dialog in these
// ways still sends the other player an answer.
void CNetOfferDlg::Answer(bool accept) {
    SendRecord(accept ? MSG_ACCEPT : MSG_REFUSE, offering_player);
    Finish(accept ? NET_ACCEPTED : tk::IDCANCEL);
}

int CNetOfferDlg::OnButton(const std::string& button_name, int /*command_id*/) {
    // Any button other than NET_ACCEPT refuses.
    Answer(button_name == "NET_ACCEPT");
    return 1;
}

// OK refuses just as Cancel does; an offer is accepted through its button alone.
int CNetOfferDlg::OnOkHook() {
    Answer(false);
    return 1;
}

int CNetOfferDlg::OnCancelHook() {
    Answer(false);
    return 1;
}

void CNetOfferDlg::OnKeyDown(plat::Key key, unsigned modifiers) {
    if (key == plat::Key::Escape) return Answer(false);
    CNetDialog::OnKeyDown(key, modifiers);
}

void CNetOfferDlg::OnNetMessage(const CMessage& message) {
    CNetDialog::OnNetMessage(message);
    if (finished()) return;
    // A repeated offer from the player already shown fails this test and also the withdrawal test
    // below, so it changes nothing.
    if (message.kind == MSG_OFFER && message.to == own_name && message.from != offering_player) {
        if (other_offer) return other_offer(message);
        return void(SendRecord(MSG_REFUSE, message.from));
    }
    if (message.kind != MSG_WITHDRAW || message.from != offering_player) return;
    ShowError(offering_player + " change one mind");
    SendRecord(MSG_WITHDRAW, "");
    Finish(NET_WITHDRAWN);
}

CNetAnswerDlg::CNetAnswerDlg(std::string peer_name, SocketSlot* slot, std::vector<std::string>* player_list,
                             tk::Point origin, plat::Window* parent)
    : CNetDialog("net_error", slot, player_list, origin, parent), peer(std::move(peer_name)) {}

bool CNetAnswerDlg::OnInitDialog() {
    CNetDialog::OnInitDialog();
    SetStaticText("msg", "Please wait for opponent.");
    // An empty peer asks for offers from anyone; otherwise the offer goes to that one player.
    SendRecord(peer.empty() ? MSG_WAIT_OFFERS : MSG_OFFER, peer);
    return true;
}

void CNetAnswerDlg::OnNetMessage(const CMessage& message) {
    CNetDialog::OnNetMessage(message);
    // Only what is addressed to us, and only from the player we wait for.
    if (finished() || message.to != own_name) return;
    switch (message.kind) {
    case MSG_ACCEPT:
        // With an empty peer no one was offered a game, so an acceptance or refusal has nothing to
        // answer and is ignored.
        if (!peer.empty() && message.from == peer) {
            plays_white = true;
            Finish(NET_PEER_ACCEPTED);
        }
        break;
    case MSG_REFUSE:
        if (!peer.empty() && message.from == peer) {
            ShowRefusal();
            SendRecord(MSG_REFUSE, "");
            Finish(tk::IDCANCEL);
        }
        break;
    case MSG_OFFER:
        // Worked example for crossed offers between a and b: at a's end "a" < "b" holds, so a
        // plays White; at b's end "b" < "a" fails, so b plays Black.
        if (peer.empty() || message.from == peer) {
            // Waiting for any offer: this one is accepted and its sender
            // moves first. Offers that crossed: the smaller name moves first.
            plays_white = !peer.empty() && own_name < message.from;
            // Set before the record is sent, since peer is its address; it also leaves the
            // opponent's name for whoever opened the dialog.
            peer = message.from;
            SendRecord(MSG_ACCEPT, peer);
            Finish(NET_ACCEPTED);
        } else {
            // A third player: answered at once rather than left waiting.
            SendRecord(MSG_REFUSE, message.from);
        }
        break;
    default: break;
    }
}

void CNetAnswerDlg::Withdraw() {
    SendRecord(MSG_WITHDRAW, peer);
    Finish(tk::IDCANCEL);
}

int CNetAnswerDlg::OnButton(const std::string& /*button_name*/, int /*command_id*/) {
    Withdraw();
    return 1;
}

int CNetAnswerDlg::OnOkHook() {
    Withdraw();
    return 1;
}

int CNetAnswerDlg::OnCancelHook() {
    Withdraw();
    return 1;
}

void CNetAnswerDlg::OnKeyDown(plat::Key key, unsigned modifiers) {
    if (key == plat::Key::Escape) return Withdraw();
    CNetDialog::OnKeyDown(key, modifiers);
}

CSendMessageDlg::CSendMessageDlg(SocketSlot* slot, tk::Point origin, plat::Window* parent)
    : CNetDialog("send_message", origin, parent) {
    // The base constructor used here takes no slot, so it is set by hand before the push, which is
    // skipped when there is no connection.
    socket_slot = slot;
    // Joins the connection for its loss only; the game stays attached.
    if (socket_slot && *socket_slot) (*socket_slot)->PushDialog(this);
}

bool CSendMessageDlg::OnInitDialog() {
    CNetDialog::OnInitDialog();
    if (tk::CSkinButton* reply = FindButton(std::string_view("REPLY"), 0)) reply->Show(false);
    return true;
}

int CSendMessageDlg::OnButton(const std::string& button_name, int /*command_id*/) {
    // Only SEND copies the edit field; after any other button text stays as it was, empty unless
    // set elsewhere.
    if (button_name == "SEND") GetEditText("EDIT1", text);
    Detach();
    return 0;
}

}  // namespace net
