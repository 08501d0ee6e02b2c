/*
 * Builds a board view in a headless session and asks it where each square's centre lies, for both
 * values of flat and of turned. The session, a temporary settings store and the working directory
 * are set up before the game and its view are made. If no view results, the maps stay empty, which
 * Empty() reports.
 */
#include "board_geometry.h"

#include "app/board/display.h"
#include "app/document/chess.h"
#include "platform/files/current_directory.h"
#include "platform/settings_store.h"
#include "platform/ui/headless.h"
#include "temp_dir.h"

namespace e2e {

BoardGeometry::BoardGeometry() {
    constexpr plat::Size kFace{800, 600};
    plat::HeadlessSession session{kFace};
    TempDir settings_folder;
    plat::SettingsStore settings;
    settings.OpenFile(settings_folder / "settings");
    plat::CurrentDirectoryGuard back;
    plat::SetCurrentDirectory(QV_BUILD_DIR "/app");
    app::Chess chess(settings);
    plat::Window frame;
    frame.Create({nullptr, plat::Rect::FromSize(kFace)});
    auto* board = app::Display::CreateForFrame(&settings, frame, chess, "148 11 1 board", {0, 0});
    if (!board) return;
    for (int flat : {0, 1})
        for (int turned : {0, 1}) {
            board->d2view = flat;
            board->turned = turned;
            for (int sq = 0; sq < 64; ++sq) {
                tk::Point p;
                board->SquareToPoint(engine::Square(sq), p);
                // SquareToPoint answers relative to the view, so the view's corner is added.
                centres[flat][turned][sq] = plat::Point{p.x, p.y} + board->GetRect().TopLeft();
            }
        }
    frame.Destroy();
}

}  // namespace e2e
