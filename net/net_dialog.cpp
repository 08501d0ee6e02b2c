/*
 * Runs the modal dialogs that talk to the game server, from joining a connection to logging in
 * over it. The base dialog registers itself with the socket in the shared slot, receives its
 * records and ends at most once, through Finish. The connect dialog opens a new socket, sends a
 * login and stays open until the answer arrives in OnNetMessage. Modal notices and questions can
 * be up while the connection is lost, so the slot and finished() are checked again after them.
 */
#include "net/net_dialog.h"

#include "net/net_environment.h"
#include "net/password_store.h"
#include "net/payloads.h"
#include "net/server_list_dialog.h"
#include "platform/settings_store.h"

namespace net {
namespace {

constexpr int kShadow = 1;
constexpr std::string_view kDefaultHost = "localhost";
constexpr std::string_view kDefaultName = "Enter Youre Name";

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Text of blanks alone must leave here, because substr with npos as its start would throw. For
    // two blanks, "ab" and a blank, the result is 3 - 2 + 1 = 2 characters from index 2.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

CNetDialog::CNetDialog(std::string layout, SocketSlot* slot, std::vector<std::string>* player_list, tk::Point origin,
                       plat::Window* parent)
    : tk::CSkinDialog(std::move(layout), origin, parent, false, kShadow), players(player_list), socket_slot(slot) {
    if (socket_slot && *socket_slot) {
        attached_ = socket_slot->get();
        attached_->PushDialog(this);
        // The document stops listening while the dialog is open. Nothing here puts it back: the
        // owner must call SetDocument again afterwards, as NetworkGame::Attach does.
        attached_->SetDocument(nullptr);
    }
}

CNetDialog::CNetDialog(std::string layout, tk::Point origin, plat::Window* parent)
    : tk::CSkinDialog(std::move(layout), origin, parent, false, kShadow) {}

CNetDialog::~CNetDialog() { Detach(); }

void CNetDialog::Detach() {
    // Only from the connection it joined, and only while the slot still holds it.
    if (socket_slot && attached_ && socket_slot->get() == attached_) attached_->RemoveDialog(this);
    if (socket_slot && *socket_slot) (*socket_slot)->RemoveDialog(this);
    attached_ = nullptr;
}

void CNetDialog::OnNetMessage(const CMessage& message) {
    if (message.kind == MSG_LOGIN && players) *players = SplitPlayerList(message.Text(), own_name);
}

// The loss travels as a command to this window; OnDialogCommand recognises it and calls the
// virtual OnConnectionBroken.
void CNetDialog::NotifyConnectionBroken() { Send(plat::msg::kCommand, plat::CommandParam(ID_NET_BROKEN), 0); }

bool CNetDialog::OnDialogCommand(int command_id, int notification, plat::WindowId /*sender*/) {
    if (command_id != ID_NET_BROKEN || notification != 0) return false;
    OnConnectionBroken();
    return true;
}

void CNetDialog::OnConnectionBroken() {
    // The pointer is cleared before the slot lets go of the socket, so Detach cannot compare
    // against a stale one. The slot is emptied even when the dialog has already finished; only the
    // notice and the result are skipped then.
    attached_ = nullptr;
    if (socket_slot) socket_slot->Reset();
    if (finished_) return;
    ShowError("Connection was broken");
    Finish(NET_BROKEN);
}

void CNetDialog::ShowError(const std::string& text) {
    CNetErrorDlg notice(text, NetEnv().face_origin, NetEnv().main_window);
    notice.DoModal();
}

void CNetDialog::Finish(int result) {
    if (finished_) return;
    // Set before detaching and ending, so a nested call returns at once and the first result
    // stands.
    finished_ = true;
    // Records after our end wait for the owner rather than reaching us.
    Detach();
    EndDialog(result);
}

bool CNetDialog::SendRecord(const CMessage& message) {
    return socket_slot && *socket_slot && (*socket_slot)->SendMsg(message);
}

bool CNetDialog::SendRecord(int kind, const std::string& to) {
    CMessage message;
    // A length of -1 makes a record without payload, with len 0.
    message.Set(kind, own_name, to, nullptr, -1);
    return SendRecord(message);
}

CNetErrorDlg::CNetErrorDlg(std::string text, tk::Point origin, plat::Window* parent)
    : tk::CSkinDialog("net_error", origin, parent, false, kShadow), message_(std::move(text)) {}

bool CNetErrorDlg::OnInitDialog() {
    tk::CSkinDialog::OnInitDialog();
    SetStaticText("msg", message_);
    return true;
}

CAccountDlg::CAccountDlg(std::string player_name, tk::Point origin, plat::Window* parent)
    : tk::CSkinDialog("registerdlg", origin, parent, false, kShadow), name(std::move(player_name)) {}

bool CAccountDlg::OnInitDialog() {
    tk::CSkinDialog::OnInitDialog();
    SetEditText("NAME", name);
    SetEditText("PASS1", "");
    SetEditText("PASS2", "");
    return true;
}

bool CAccountDlg::ReadAndCheck() {
    std::string again;
    GetEditText("NAME", name);
    GetEditText("PASS1", password);
    GetEditText("PASS2", again);
    return !password.empty() && password == again;
}

int CAccountDlg::OnButton(const std::string& button_name, int /*command_id*/) {
    // Returning 0 lets the button carry on and close the dialog; 1 stops it, so an empty password
    // or two that differ keep the dialog open.
    if (button_name != "NETMSG_OK") return 0;
    return ReadAndCheck() ? 0 : 1;
}

int CAccountDlg::OnOkHook() {
    if (ReadAndCheck()) EndDialog(tk::IDOK);
    return 1;
}

CNetConnectDlg::CNetConnectDlg(SocketSlot* slot, std::vector<std::string>* player_list, tk::Point origin,
                               plat::Window* parent)
    : CNetDialog("net_ip", slot, player_list, origin, parent) {}

bool CNetConnectDlg::OnInitDialog() {
    CNetDialog::OnInitDialog();
    if (plat::SettingsStore* settings = Settings()) {
        host = settings->ReadString("netip\\ip", kDefaultHost);
        name = settings->ReadString("netip\\name", kDefaultName);
    } else {
        host = kDefaultHost;
        name = kDefaultName;
    }
    SetEditText("IP1", host);
    SetEditText("NAME", name);
    return true;
}

int CNetConnectDlg::OnButton(const std::string& button_name, int /*command_id*/) {
    if (button_name == "SERV_LIST") {
        CServerListDlg list(NetEnv().face_origin, NetEnv().main_window);
        // The choice goes only into the edit field; Connect reads the host back from there.
        if (list.DoModal() == tk::IDOK) SetEditText("IP1", list.chosen_server);
        return 1;
    }
    if (button_name == "CONNECT") {
        Connect();
        // The dialog stays open after this, since the login's answer is what ends it.
        return 1;
    }
    if (button_name == "NET_CANCEL") {
        if (socket_slot) socket_slot->Reset();
        return 0;  // the button ends the dialog with IDCANCEL
    }
    return 0;
}

int CNetConnectDlg::OnOkHook() {
    Connect();
    return 1;
}

int CNetConnectDlg::OnCancelHook() {
    Cancel();
    return 1;
}

void CNetConnectDlg::OnKeyDown(plat::Key key, unsigned modifiers) {
    if (key == plat::Key::Escape) return Cancel();
    CNetDialog::OnKeyDown(key, modifiers);
}

void CNetConnectDlg::Cancel() {
    // The slot is emptied first, so the owner finds no connection when DoModal returns.
    if (socket_slot) socket_slot->Reset();
    Finish(tk::IDCANCEL);
}

void CNetConnectDlg::Connect() {
    if (!socket_slot) return;
    // Any earlier connection is dropped before the fields are read, so a refused name also leaves
    // the slot empty.
    socket_slot->Reset();
    login_waiting_ = false;
    GetEditText("IP1", host);
    GetEditText("NAME", name);
    // The list box keeps its suffix of blanks on stored hosts.
    const std::string address = Trimmed(host);
    if (name.find('=') != std::string::npos) return ShowError("'=' in name");
    socket_slot->Reset(new CServerSocket(this));
    std::string password = ReadPassword(name);
    // The account dialog appears only when no password is stored for the name. It may change both
    // name and password, so the settings are written after it.
    if (password.empty() && !AskAccount(name, password)) return;
    if (plat::SettingsStore* settings = Settings()) {
        settings->WriteString("netip\\ip", host);
        settings->WriteString("netip\\name", name);
    }
    StorePassword(name, password);
    // The slot is tested again because the account dialog may have run in between.
    if (!*socket_slot || !(*socket_slot)->Open(address)) {
        ShowError("Cant establish connection");
        socket_slot->Reset();
        return;
    }
    // Set before the login goes out, because the answer's player list and the notices use it.
    own_name = name;
    SendLogin(name, password);
}

int CNetConnectDlg::AskAccount(std::string& account_name, std::string& password) {
    CAccountDlg account(account_name, origin, parent_window);
    // Both arguments are left untouched on cancel; the typed values are copied only after OK.
    if (account.DoModal() != tk::IDOK) return 0;
    account_name = account.name;
    password = account.password;
    return 1;
}

void CNetConnectDlg::SendLogin(const std::string& login_name, const std::string& password) {
    // Needed here as well, since a password typed after MSG_PASSWORD_REQUIRED comes straight to
    // this method.
    StorePassword(login_name, password);
    CMessage login;
    login.SetText(MSG_LOGIN, login_name, "", password);
    // A failed send leaves this false, so no answer is expected.
    login_waiting_ = SendRecord(login);
}

void CNetConnectDlg::OnNetMessage(const CMessage& message) {
    // The base goes first so that a MSG_LOGIN record fills the player list before Finish closes
    // the dialog.
    CNetDialog::OnNetMessage(message);
    if (finished()) return;
    // Each login is answered once; a server that answers again is not
    // heard, so it cannot pile notices on the player.
    const bool answer =
        message.kind == MSG_LOGIN || message.kind == MSG_WRONG_NAME || message.kind == MSG_PASSWORD_REQUIRED;
    if (answer && !login_waiting_) return;
    // Cleared before the modal notices below, so a second answer arriving while one is up is
    // dropped.
    if (answer) login_waiting_ = false;
    switch (message.kind) {
    case MSG_LOGIN: Finish(tk::IDOK); break;
    case MSG_WRONG_NAME: ShowError("Wrong name " + own_name); break;
    case MSG_PASSWORD_REQUIRED: {
        ShowError("Wrong name " + own_name);
        std::string account_name = own_name, password;
        // The connection may have gone while the notice was up.
        if (finished() || !AskAccount(account_name, password) || finished()) break;
        own_name = account_name;
        // Uses the same connection and sets login_waiting_ again, so another refusal asks once
        // more.
        SendLogin(own_name, password);
        break;
    }
    default: break;
    }
}

}  // namespace net
