/*
 * Two settings-backed dialogs: one edits a list of server hosts and picks one, the other holds the
 * player name, rating and network mode. Opening the first copies the stored hosts into servers and
 * then into its list box, whose rows are the working copy until Save reads them back. The second
 * fills its fields from the store on opening and writes them on SOK. Settings() is tested for null
 * at each use, and defaults are shown or writing is skipped when there is no store.
 */
#include "net/server_list_dialog.h"

#include <algorithm>

#include "net/net_environment.h"
#include "net/payloads.h"
#include "platform/settings_store.h"

namespace net {
namespace {

// A damaged count must not make the dialog read for ever.
constexpr int kMostServers = 1000;
constexpr std::string_view kModes[] = {"RADIO_RAND", "RADIO_WAIT", "RADIO_SELECT"};
constexpr std::string_view kDefaultMode = "RADIO_SELECT";
constexpr std::string_view kDefaultName = "Your_Name";

// Rows are numbered from 0, so two hosts are kept as server0 and server1.
std::string ServerValue(int i) { return "server" + std::to_string(i); }

}  // namespace

CServerListDlg::CServerListDlg(tk::Point origin, plat::Window* parent)
    : tk::CSkinDialog("servlist", origin, parent, false, 1) {}

tk::CSkinListBox* CServerListDlg::List() const { return list_boxes.empty() ? nullptr : list_boxes.front().get(); }

void CServerListDlg::Load() {
    servers.clear();
    plat::SettingsStore* settings = Settings();
    if (!settings) return;
    // The clamp covers both ends: a stored -3 gives no servers and 5000 gives 1000.
    const int count = std::clamp(settings->ReadInt("numservers", 0), 0, kMostServers);
    for (int i = 0; i < count; ++i) servers.push_back(settings->ReadString(ServerValue(i), ""));
}

// Without a list box this returns before clearing, so the hosts that Load read stay in servers.
// Without a store, servers still takes the rows.
void CServerListDlg::Save() {
    tk::CSkinListBox* list = List();
    if (!list) return;
    servers.clear();
    for (int i = 0; i < list->RowCount(); ++i) servers.push_back(list->RowText(i));
    plat::SettingsStore* settings = Settings();
    if (!settings) return;
    // Going from three rows to two leaves the old server2 value in the store; Load stops at the
    // count and does not read it.
    settings->WriteInt("numservers", static_cast<int32_t>(servers.size()));
    for (size_t i = 0; i < servers.size(); ++i) settings->WriteString(ServerValue(static_cast<int>(i)), servers[i]);
}

bool CServerListDlg::OnInitDialog() {
    Load();
    tk::CSkinDialog::OnInitDialog();
    FillListBox(0, servers);
    return true;
}

int CServerListDlg::OnOkHook() {
    // Passes the opposite flag to the one in OnButton, where unconfirmed text is dropped. The rows
    // are not stored here; USE is the button that calls Save.
    if (tk::CSkinListBox* list = List()) list->EndEdit(false);
    return 1;
}

int CServerListDlg::OnButton(const std::string& button_name, int /*command_id*/) {
    tk::CSkinListBox* list = List();
    if (!list) return 0;
    // A text typed into the row editor counts only after Enter.
    list->EndEdit(true);
    // Read after the row editor has closed and before a button changes the rows; a negative value
    // means that no row is selected.
    const int selected = list->Selection();
    if (button_name == "ADD") {
        const int row = list->AddRow("");
        // BeginEdit takes no row number, so the new row has to be the selected one before editing
        // starts.
        list->SetSelection(row);
        list->Invalidate(true);
        list->BeginEdit();
        return 1;
    }
    if (button_name == "DEL") {
        if (selected >= 0) {
            list->DeleteRow(selected);
            list->Invalidate(true);
        }
        return 1;
    }
    if (button_name == "REN") {
        if (selected >= 0) list->BeginEdit();
        return 1;
    }
    if (button_name == "USE") {
        // The rows are stored even when none is selected; the dialog then stays open and
        // chosen_server keeps its value.
        Save();
        if (selected >= 0) {
            chosen_server = list->RowText(selected);
            EndDialog(tk::IDOK);
        }
        return 1;
    }
    return 0;
}

void CServerListDlg::OnKeyDown(plat::Key key, unsigned modifiers) {
    // Kept from the base dialog, so that neither key sets off its own handling there; Enter is
    // what confirms a row edit.
    if (key == plat::Key::Enter || key == plat::Key::Cancel) return;
    tk::CSkinDialog::OnKeyDown(key, modifiers);
}

CNetOptionsDlg::CNetOptionsDlg(tk::Point origin, plat::Window* parent)
    : tk::CSkinDialog("netoptions", origin, parent, false, 1) {}

bool CNetOptionsDlg::OnInitDialog() {
    plat::SettingsStore* settings = Settings();
    std::string mode = settings ? settings->ReadString("netmode", kDefaultMode) : std::string(kDefaultMode);
    // A stored mode that names no radio button selects the default one.
    if (std::find(std::begin(kModes), std::end(kModes), mode) == std::end(kModes)) mode = kDefaultMode;
    tk::CSkinDialog::OnInitDialog();
    if (tk::CSkinButton* radio = FindButton(std::string_view(mode), 0)) radio->state = 1;
    // The field called RATING holds the player's name, and OPPONENT shows the rating. The name
    // must be in place before ShowRating, which reads it back from the field.
    SetEditText("RATING", settings ? settings->ReadString("netip\\name", kDefaultName) : std::string(kDefaultName));
    ShowRating();
    return true;
}

// Looks the rating up by the name now in the field: for Ann it reads rating_Ann, and shows 0 when
// there is no such value or no store. RESET comes here too, so a number typed over the rating is
// replaced.
void CNetOptionsDlg::ShowRating() {
    std::string name;
    GetEditText("RATING", name);
    plat::SettingsStore* settings = Settings();
    SetEditText("OPPONENT", std::to_string(settings ? settings->ReadInt("rating_" + name, 0) : 0));
}

int CNetOptionsDlg::OnButton(const std::string& button_name, int /*command_id*/) {
    if (button_name == "RESET") {
        ShowRating();
        return 1;
    }
    if (button_name == "SOK") {
        if (plat::SettingsStore* settings = Settings()) {
            std::string name, rating;
            GetEditText("RATING", name);
            GetEditText("OPPONENT", rating);
            settings->WriteString("netmode", GetCheckedButtonName());
            // Stored apart from the rating_ values, so the number typed here does not alter what
            // ShowRating finds for this name.
            settings->WriteInt("netopponent", ParseDecimal(rating));
            settings->WriteString("netip\\name", name);
        }
    }
    return 0;
}

}  // namespace net
