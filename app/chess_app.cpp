#include "app/chess_app.h"
#include "app/damaged_settings_notice.h"
#include "app/game_name.h"

#include <cstdio>

#include "platform/time/clock.h"
#include "platform/ui/loops.h"
#include "platform/ui/message_box.h"
#include "toolkit/environment.h"

namespace app {

namespace {

// WaitSeconds sleeps in short steps rather than spinning: nothing is
// dispatched either way, but the processor stays free.
constexpr int64_t kWaitStepMs = 20;

}  // namespace

int OldWindowsFlag(int major, int minor) { return ((major >= 4 && minor >= 50) || major >= 5) ? 0 : 1; }

void ShowLastError(plat::LookupFailure failure) { plat::ShowMessageBox(plat::Describe(failure), "Error"); }

CChessApp::CChessApp(Services services) : services_(std::move(services)) {}

CChessApp::~CChessApp() { ExitInstance(); }

int CChessApp::InitInstance() {
    // Boxes shown without a caption, the engine's and the toolkit's, carry the game's name.
    plat::SetDefaultCaption(kGameName);
    // The system we run on is never one of the old ones.
    old_windows_ = 0;
    tk::Env().old_windows = old_windows_ != 0;
    if (services_.open_settings) services_.open_settings(settings_);
    if (services_.start_sound) sound_ = services_.start_sound();
    if (services_.init_sockets && !services_.init_sockets()) {
        if (services_.message_box) services_.message_box(kSocketsFailed);
        return 0;
    }
    plat::Window* main = services_.open_document ? services_.open_document() : nullptr;
    if (!main) {
        std::fprintf(stderr, "%s\n", kNoFirstGame);
        return 0;
    }
    main_window_ = main->Handle();
    main->Show(true);
    if (services_.show_splash) services_.show_splash(*main);
    // Over the game's window, so the player sees what it concerns.
    if (const auto notice = DamagedSettingsNotice(settings_); notice && services_.message_box)
        services_.message_box(*notice);
    return 1;
}

int CChessApp::Run() { return InitInstance() ? plat::RunMainLoop() : kStartFailed; }

int CChessApp::ExitInstance() {
    sound_.reset();
    main_window_ = plat::kNoWindow;
    return 0;
}

void CChessApp::PostSound(int id) {
    if (sound_) sound_->Post(static_cast<uint32_t>(id));
}

void CChessApp::WaitSeconds(int n) {
    const int64_t start = plat::WallSeconds();
    while (plat::WallSeconds() - start <= n) plat::CurrentClock().Sleep(kWaitStepMs);
}

bool CChessApp::OnCommand(int id, int /*notification*/, plat::WindowId /*sender*/) {
    if (id != kFileNewCommand) return false;
    if (!main_window() && services_.open_document)
        if (plat::Window* main = services_.open_document()) main_window_ = main->Handle();
    return true;
}

}  // namespace app
