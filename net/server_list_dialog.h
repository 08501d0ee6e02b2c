#pragma once
#include <string>
#include <vector>

#include "toolkit/dialog/skin_dialog.h"

namespace net {

// Edits the remembered server hosts and picks one for the connect dialog.
class CServerListDlg : public tk::CSkinDialog {
public:
    CServerListDlg(tk::Point origin, plat::Window* parent);

    int OnOkHook() override;
    int OnButton(const std::string& button_name, int command_id) override;

    void Load();
    void Save();

    std::vector<std::string> servers;
    std::string chosen_server;

protected:
    bool OnInitDialog() override;
    void OnKeyDown(plat::Key key, unsigned modifiers) override;

private:
    tk::CSkinListBox* List() const;
};

// The player name, its local rating and the network mode.
class CNetOptionsDlg : public tk::CSkinDialog {
public:
    CNetOptionsDlg(tk::Point origin, plat::Window* parent);

    int OnButton(const std::string& button_name, int command_id) override;
    void ShowRating();

protected:
    bool OnInitDialog() override;
};

}  // namespace net
