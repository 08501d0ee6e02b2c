/*
 * Holds the one environment shared by the network code and routes questions and notices through
 * its replaceable functions or the standard windows.
 */
#include "net/net_environment.h"

#include "app/game_name.h"
#include "toolkit/dialog/message_popup.h"
#include "toolkit/environment.h"

namespace net {

NetEnvironment& NetEnv() {
    static NetEnvironment environment;
    return environment;
}

plat::SettingsStore* Settings() { return tk::Env().settings; }

bool Ask(const std::string& text, plat::MessageBoxButtons buttons) {
    if (NetEnv().ask) return NetEnv().ask(text, buttons);
    const auto answer = plat::ShowMessageBox(text, app::kGameName, buttons);
    // Any result other than Yes or OK counts as a refusal.
    return answer == plat::MessageBoxResult::Yes || answer == plat::MessageBoxResult::Ok;
}

void ShowNotice(const std::string& text) {
    // An installed replacement takes the place of the popup entirely.
    if (tk::Env().show_notice) return tk::Env().show_notice(text);
    tk::CMessagePopup popup(text, NetEnv().face_origin, NetEnv().main_window);
    popup.DoModal();
}

}  // namespace net
