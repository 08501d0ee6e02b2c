#include "face_places.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/board/display.h"
#include "app/document/chess.h"
#include "platform/files/current_directory.h"
#include "platform/settings_store.h"
#include "platform/ui/headless.h"

namespace startup {

namespace {

// The board view's line of the face script.
constexpr std::string_view kBoardLine = "148 11 1 board";

int FloorDiv(int64_t a, int64_t b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

}  // namespace

FacePlaces::FacePlaces(plat::Size screen) : scale_(plat::DisplayScale::ToFit(screen, kFace)) {
    const plat::Size desktop = scale_.LogicalSize(screen);
    origin_ = {(desktop.width - kFace.width) / 2, (desktop.height - kFace.height) / 2};
}

plat::Point FacePlaces::ToScreen(plat::Point face_point) const {
    const int64_t num = scale_.Numerator(), den = scale_.Denominator();
    const auto map = [&](int v) { return FloorDiv((2 * int64_t{v} + 1) * num, 2 * den); };
    const plat::Point p = face_point + origin_;
    return {map(p.x), map(p.y)};
}

plat::Rect FacePlaces::ToScreen(const plat::Rect& face_area) const {
    const int64_t num = scale_.Numerator(), den = scale_.Denominator();
    const plat::Rect r = face_area.Offset(origin_);
    const auto floor_at = [&](int v) { return FloorDiv(v * num, den); };
    const auto ceil_at = [&](int v) { return -FloorDiv(-v * num, den); };
    return {floor_at(r.left), floor_at(r.top), ceil_at(r.right), ceil_at(r.bottom)};
}

std::optional<std::array<plat::Point, 64>> PerspectiveSquareCentres(const std::filesystem::path& program_folder) {
    plat::HeadlessSession session{FacePlaces::kFace};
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
    std::error_code ignored;
    std::filesystem::remove(settings_file, ignored);
    return centres;
}

}  // namespace startup
