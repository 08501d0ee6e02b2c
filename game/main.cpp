// The game program: builds the application from its parts and runs it.
#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>

#include "app/board/display.h"
#include "app/board/piece_sprite.h"
#include "app/chess_app.h"
#include "app/dialogs/game_dialogs.h"
#include "app/document/chess.h"
#include "app/face/main_frame.h"
#include "net/net_environment.h"
#include "net/network_game.h"
#include "net/server_list_dialog.h"
#include "platform/random.h"
#include "platform/resources/program_resources.h"
#include "platform/sound/sound_thread.h"
#include "platform/ui/loops.h"
#include "platform/ui/message_box.h"
#include "platform/ui/sdl_backend.h"
#include "platform/ui/window_system.h"
#include "toolkit/environment.h"
#include "toolkit/picture/skin_image.h"

// Under the leak checker: the session bus library that SDL loads keeps
// allocations until the process ends; they are not the game's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// The size the face is drawn for: the face picture's.
plat::Size FaceSize() {
    tk::CSkinImage face;
    face.LoadJpegResource("face2d");
    return face.empty() ? plat::Size{800, 600} : face.GetSize();
}

struct Game {
    std::unique_ptr<app::Chess> document;
    std::unique_ptr<net::NetworkGame> network;
    std::unique_ptr<app::GameDialogs> dialogs;
    std::unique_ptr<app::CMainFrame> frame;
    app::Display* board = nullptr;
    plat::MixerOutput sound_output;
};

// The face's panels draw pieces with the board view's flat pictures.
void DrawFlatPiece(const Game& game, plat::Canvas& canvas, engine::Piece piece, const plat::Rect& square) {
    if (!game.board) return;
    if (const app::CPieceSprite* sprite = game.board->GetPlainSprite(piece)) sprite->Draw2D(canvas, square, false);
}

}  // namespace

// Pictures and surfaces (a hundred kilobytes to a few megabytes each) get
// pages of their own, so one given back returns its memory to the system
// instead of leaving a hole in the heap. A fixed threshold keeps the C
// library from raising it after the first such block is freed.
constexpr int kOwnPagesFromBytes = 128 * 1024;

int main() {
    mallopt(M_MMAP_THRESHOLD, kOwnPagesFromBytes);
    // One seed per run for everything that draws: the book's picks and the
    // music's order.
    plat::SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
    try {
        plat::StartWindowSystem(std::make_unique<plat::SdlBackend>("Chess", FaceSize()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvel: %s\n", e.what());
        return 1;
    }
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
        plat::SettingsStore& settings = application->settings();
        game.document = std::make_unique<app::Chess>(settings);
        game.document->SetSounds(application);
        game.network = std::make_unique<net::NetworkGame>(*game.document);
        game.document->SetNetwork(game.network.get());
        game.dialogs = std::make_unique<app::GameDialogs>(*game.document);
        game.document->SetDialogs(game.dialogs.get());
        game.frame = std::make_unique<app::CMainFrame>(
            settings, *game.document,
            [&game, &settings](plat::Window& frame, std::string_view line, plat::Point origin) -> plat::ViewWindow* {
                game.board = app::Display::CreateForFrame(&settings, frame, *game.document, line, origin);
                return game.board;
            });
        if (!game.frame->CreateFrame(plat::DesktopSize())) return nullptr;
        game.frame->SetPieceDrawer([&game](plat::Canvas& canvas, engine::Piece piece, const plat::Rect& square) {
            DrawFlatPiece(game, canvas, piece, square);
        });
        game.frame->show_network_options = [](plat::Window& frame, plat::Point origin) {
            net::CNetOptionsDlg(origin, &frame).DoModal();
        };
        net::NetEnv().main_window = game.frame.get();
        net::NetEnv().face_origin = game.frame->origin();
        net::NetEnv().play_sound = [application](int id) { application->PostSound(id); };
        plat::SetMainWindow(game.frame.get());
        // Painted before anything can block the user-interface thread.
        game.frame->UpdateNow();
        return game.frame.get();
    };
    services.show_splash = [&game](plat::Window& /*main_window*/) { game.frame->ShowSplash(); };
    int code = app::CChessApp::kStartFailed;
    {
        app::CChessApp instance(services);
        application = &instance;
        tk::Env().settings = &instance.settings();
        tk::Env().show_notice = [&game](const std::string& text) {
            if (game.frame && game.frame->Alive()) game.frame->ShowMessage(text);
        };
        code = instance.Run();
        tk::Env().show_notice = nullptr;
        net::NetEnv() = {};
        game.frame.reset();
        game.board = nullptr;
        // Start-up may have ended before the document was made.
        if (game.document) {
            game.document->SetNetwork(nullptr);
            game.document->SetDialogs(nullptr);
        }
        game.network.reset();
        game.dialogs.reset();
        // The document saves the options as it goes.
        game.document.reset();
        // The sound stops before the window system takes the audio device down.
        instance.ExitInstance();
        tk::Env().settings = nullptr;
    }
    plat::StopWindowSystem();
    return code;
}
