/*
 * Builds the game's own board view inside a headless session, over a settings file that is deleted
 * afterwards and with the working directory moved to the program's folder, then asks it for the
 * point of each square. The view answers relative to itself, so its top-left corner is added to
 * reach face coordinates. When no view can be created, the result stays empty.
 */
#include "perspective_squares.h"

#include <unistd.h>

#include <string>
#include <string_view>

#include "app/board/display.h"
#include "app/document/chess.h"
#include "face_places.h"
#include "platform/files/current_directory.h"
#include "platform/settings_store.h"
#include "platform/ui/headless.h"

namespace startup {

namespace {

// The board view's line of the face script.
constexpr std::string_view kBoardLine = "148 11 1 board";

}  // namespace

std::optional<std::array<plat::Point, 64>> PerspectiveSquareCentres(const std::filesystem::path& program_folder) {
    plat::HeadlessSession session{FacePlaces::kFace};
    // The process id keeps two tools running at once from sharing one file.
    const std::filesystem::path settings_file =
        std::filesystem::temp_directory_path() / ("qv_startup_geometry_" + std::to_string(getpid()));
    std::optional<std::array<plat::Point, 64>> centres;
    {
        plat::SettingsStore settings;
        settings.OpenFile(settings_file);
        plat::CurrentDirectoryGuard back;
        plat::SetCurrentDirectory(program_folder.string());
        app::Chess chess(settings);
        plat::Window frame;
        frame.Create({nullptr, plat::Rect::FromSize(FacePlaces::kFace)});
        if (app::Display* board = app::Display::CreateForFrame(&settings, frame, chess, kBoardLine, {0, 0})) {
            centres.emplace();
            for (int sq = 0; sq < 64; ++sq) {
                tk::Point p;
                board->SquareToPoint(engine::Square(sq), p);
                (*centres)[static_cast<size_t>(sq)] = plat::Point{p.x, p.y} + board->GetRect().TopLeft();
            }
        }
        frame.Destroy();
    }
    // The block above has ended, so the store is gone before its file is removed; a failed removal
    // does not affect the result.
    std::error_code ignored;
    std::filesystem::remove(settings_file, ignored);
    return centres;
}

}  // namespace startup
