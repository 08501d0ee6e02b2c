#pragma once
#include <functional>
#include <string>
#include <vector>

#include "net/net_dialog.h"

namespace net {

// Shows an offer another player made; accepting or refusing answers it.
class CNetOfferDlg : public CNetDialog {
public:
    CNetOfferDlg(std::string offering_player, tk::Point origin, SocketSlot* slot, std::vector<std::string>* player_list,
                 plat::Window* parent);

    int OnButton(const std::string& button_name, int command_id) override;
    int OnOkHook() override;
    int OnCancelHook() override;
    void OnNetMessage(const CMessage& message) override;

    std::string offering_player;
    // Where offers from other players go while this one is shown; without
    // it they are declined at once, never left waiting unanswered.
    std::function<void(const CMessage&)> other_offer;

protected:
    bool OnInitDialog() override;
    void OnKeyDown(plat::Key key, unsigned modifiers) override;

private:
    void Answer(bool accept);
};

// Sends the local player's offer (or the wish to be offered a game, for an
// empty name) and waits for the answer.
class CNetAnswerDlg : public CNetDialog {
public:
    CNetAnswerDlg(std::string peer_name, SocketSlot* slot, std::vector<std::string>* player_list, tk::Point origin,
                  plat::Window* parent);

    int OnButton(const std::string& button_name, int command_id) override;
    int OnOkHook() override;
    int OnCancelHook() override;
    void OnNetMessage(const CMessage& message) override;

    std::string peer;
    // Set when the game starts: offers that crossed give White to the
    // smaller name, so that both sides agree; an offer accepted while
    // waiting for one makes the local player Black.
    bool plays_white = true;

protected:
    bool OnInitDialog() override;
    void OnKeyDown(plat::Key key, unsigned modifiers) override;

private:
    void Withdraw();
};

// Takes the text of a private message. The game keeps receiving records
// while it is open; only the loss of the connection comes here.
class CSendMessageDlg : public CNetDialog {
public:
    CSendMessageDlg(SocketSlot* slot, tk::Point origin, plat::Window* parent);

    int OnButton(const std::string& button_name, int command_id) override;
    void OnNetMessage(const CMessage& /*message*/) override {}

    std::string text;

protected:
    bool OnInitDialog() override;
};

}  // namespace net
