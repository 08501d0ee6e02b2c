#pragma once
#include <string>
#include <vector>

#include "net/net_listener.h"
#include "net/server_socket.h"
#include "toolkit/dialog/skin_dialog.h"

namespace net {

// Results of the server dialogs, and the command that reports a loss.
inline constexpr int NET_BROKEN = 1010;
inline constexpr int NET_ACCEPTED = 1011;
inline constexpr int NET_PEER_ACCEPTED = 1012;
inline constexpr int ID_NET_BROKEN = 1013;
inline constexpr int NET_WITHDRAWN = 1014;
inline constexpr int NET_SEND_MESSAGE = 2001;

// A modal server dialog that takes over the connection while it is open:
// the connection's records and its loss come here (on top of any server
// dialog already open), and go back when it closes.
class CNetDialog : public tk::CSkinDialog, public NetListener {
public:
    CNetDialog(std::string layout, SocketSlot* slot, std::vector<std::string>* player_list, tk::Point origin,
               plat::Window* parent);
    // Without a connection or list; the dialog attaches itself if it wants.
    CNetDialog(std::string layout, tk::Point origin, plat::Window* parent);
    ~CNetDialog() override;

    // The list refresh every server dialog does.
    void OnNetMessage(const CMessage& message) override;
    void OnConnectionLost() override { NotifyConnectionBroken(); }
    void NotifyConnectionBroken();
    // Drops the connection, says so once, ends with NET_BROKEN.
    virtual void OnConnectionBroken();
    // The network notice, modal, over the main window.
    void ShowError(const std::string& text);

    std::string own_name;
    std::vector<std::string>* players = nullptr;
    SocketSlot* socket_slot = nullptr;

protected:
    bool OnDialogCommand(int command_id, int notification, plat::WindowId sender) override;
    // Ends once: a loss handled inside a notice may already have ended it.
    void Finish(int result);
    bool finished() const { return finished_; }
    // Sends when the connection is still there.
    bool SendRecord(const CMessage& message);
    bool SendRecord(int kind, const std::string& to);
    void Detach();

private:
    bool finished_ = false;
    CServerSocket* attached_ = nullptr;
};

// The network notice: one line and one button.
class CNetErrorDlg : public tk::CSkinDialog {
public:
    CNetErrorDlg(std::string text, tk::Point origin, plat::Window* parent);
    const std::string& text() const { return message_; }

protected:
    bool OnInitDialog() override;

private:
    std::string message_;
};

// Asks for a player name and a password typed twice.
class CAccountDlg : public tk::CSkinDialog {
public:
    CAccountDlg(std::string name, tk::Point origin, plat::Window* parent);
    int OnButton(const std::string& button_name, int command_id) override;
    int OnOkHook() override;

    std::string name;
    std::string password;

protected:
    bool OnInitDialog() override;

private:
    bool ReadAndCheck();
};

// The connect dialog: server host and player name, the login exchange.
class CNetConnectDlg : public CNetDialog {
public:
    CNetConnectDlg(SocketSlot* slot, std::vector<std::string>* player_list, tk::Point origin, plat::Window* parent);

    int OnButton(const std::string& button_name, int command_id) override;
    int OnOkHook() override;
    int OnCancelHook() override;
    void OnNetMessage(const CMessage& message) override;

    void Connect();
    int AskAccount(std::string& name, std::string& password);
    void SendLogin(const std::string& name, const std::string& password);

    std::string host;
    std::string name;

protected:
    bool OnInitDialog() override;
    void OnKeyDown(plat::Key key, unsigned modifiers) override;

private:
    void Cancel();
    bool login_waiting_ = false;  // a login was sent and not yet answered
};

}  // namespace net
