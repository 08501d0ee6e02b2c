// The game program: builds the application from its parts and runs it.
#include <csignal>
#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>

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

// A view whose part of the game is still to come: it holds its place on
// the face and shows the face beneath.
class PendingView : public plat::ViewWindow {
protected:
    bool OnEraseBackground(plat::Canvas&) override { return true; }
    void OnDestroyed() override { delete this; }
};

plat::ViewWindow* MakePendingView(plat::Window& frame, const plat::Rect& rect, plat::Document* document) {
    auto* view = new PendingView;
    if (!view->Create({&frame, rect, 0, "", plat::kStyleVisible})) {
        delete view;
        return nullptr;
    }
    view->AttachDocument(document);
    return view;
}

struct Game {
    plat::Document document;
    std::unique_ptr<app::CMainFrame> frame;
    plat::MixerOutput sound_output;
};

app::FaceViewMakers MakeFaceViews(Game& game) {
    app::FaceViewMakers makers;
    makers.display = [&game](plat::Window& frame, std::string_view, plat::Point origin) {
        return MakePendingView(frame, plat::Rect{148, 11, 658, 547}.Offset(origin), &game.document);
    };
    makers.clock = [&game](plat::Window& frame, std::string_view line, plat::Point origin) -> plat::Window* {
        std::istringstream in{std::string(line)};
        plat::Rect r;
        if (!(in >> r.left >> r.top >> r.right >> r.bottom)) return nullptr;
        return MakePendingView(frame, r.Offset(origin), &game.document);
    };
    makers.info = [&game](plat::Window& frame, const plat::Rect& r, const std::string&, plat::Point origin) {
        return MakePendingView(frame, r.Offset(origin), &game.document);
    };
    return makers;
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
        game.frame = std::make_unique<app::CMainFrame>(application->settings(), &game.document, MakeFaceViews(game));
        if (!game.frame->CreateFrame(plat::DesktopSize())) return nullptr;
        plat::SetMainWindow(game.frame.get());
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
        // The sound stops before the window system takes the audio device down.
        instance.ExitInstance();
        tk::Env().show_notice = nullptr;
        game.frame.reset();
        tk::Env().settings = nullptr;
    }
    plat::StopWindowSystem();
    return code;
}
