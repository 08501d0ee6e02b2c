// The game program: builds the application from its parts and runs it.
#include <csignal>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "app/chess.h"
#include "app/chess_app.h"
#include "app/main_frame.h"
#include "platform/resources/program_resources.h"
#include "platform/sound/audio_device.h"
#include "platform/sound/sound_thread.h"
#include "platform/ui/loops.h"
#include "platform/ui/message_box.h"
#include "platform/ui/sdl_backend.h"
#include "platform/ui/window_system.h"
#include "toolkit/environment.h"
#include "toolkit/picture/skin_image.h"

namespace {

// The size the face is drawn for: the face picture's.
plat::Size FaceSize() {
    tk::CSkinImage face;
    face.LoadJpegResource("face2d");
    return face.empty() ? plat::Size{800, 600} : face.GetSize();
}

// Holds the board's place on the face until the board view is built.
class PendingBoardView : public plat::ViewWindow {
protected:
    bool OnEraseBackground(plat::Canvas&) override { return true; }
    void OnDestroyed() override { delete this; }
};

struct Game {
    std::unique_ptr<app::Chess> document;
    std::unique_ptr<app::CMainFrame> frame;
    plat::MixerOutput sound_output;
};

plat::ViewWindow* MakeBoardView(Game& game, plat::Window& frame, std::string_view, plat::Point origin) {
    auto* view = new PendingBoardView;
    if (!view->Create({&frame, plat::Rect{148, 11, 658, 547}.Offset(origin), 100, "board"})) {
        delete view;
        return nullptr;
    }
    view->AttachDocument(game.document.get());
    return view;
}

}  // namespace

int main() {
    try {
        plat::StartWindowSystem(std::make_unique<plat::SdlBackend>("Chess", FaceSize()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvel: %s\n", e.what());
        return 1;
    }
    // Opened here, on this thread, before the sound thread uses it.
    plat::AudioDevice::Open();
    Game game;
    app::CChessApp::Services services;
    services.open_settings = [](plat::SettingsStore& settings) { return settings.Open(app::CChessApp::kSettingsKey); };
    services.start_sound = [&game]() {
        return std::make_unique<plat::SoundThread>(plat::ProgramResources(), game.sound_output);
    };
    services.init_sockets = []() {
        // A peer that goes away must end its connection, not the program.
        return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    };
    services.message_box = [](const std::string& text) { plat::ShowMessageBox(text); };
    app::CChessApp* application = nullptr;
    services.open_document = [&game, &application]() -> plat::Window* {
        game.document = std::make_unique<app::Chess>(application->settings());
        game.document->sounds = application;
        game.frame = std::make_unique<app::CMainFrame>(
            application->settings(), *game.document,
            [&game](plat::Window& frame, std::string_view line, plat::Point origin) {
                return MakeBoardView(game, frame, line, origin);
            });
        if (!game.frame->CreateFrame(plat::DesktopSize())) return nullptr;
        plat::SetMainWindow(game.frame.get());
        // Painted before anything can block the user-interface thread.
        game.frame->UpdateNow();
        return game.frame.get();
    };
    int code = 0;
    {
        app::CChessApp instance(services);
        application = &instance;
        tk::Env().settings = &instance.settings();
        tk::Env().show_notice = [&game](const std::string& text) {
            if (game.frame && game.frame->Alive()) game.frame->ShowMessage(text);
        };
        if (instance.InitInstance()) code = plat::RunMainLoop();
        tk::Env().show_notice = nullptr;
        game.frame.reset();
        // The document saves the options as it goes.
        game.document.reset();
        // The sound stops before the window system takes the audio device down.
        instance.ExitInstance();
        tk::Env().settings = nullptr;
    }
    plat::StopWindowSystem();
    return code;
}
