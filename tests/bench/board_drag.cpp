// One step of dragging a piece on the perspective board: the mouse message,
// the repaint of the piece's old and new boxes (the lifted piece scaled on
// the fly, with shadow and reflection) and the presentation, on a
// 1920x1080 desktop with the face centred; and a repaint of the whole
// board. BM_SdlDragStep runs the real backend when an X display is available;
// BM_SdlDragStepEnlarged the same with the face enlarged to fill the
// display (1.8 times on a 1920x1080 screen: run under
// xvfb-run -s "-screen 0 1920x1080x24").
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/board/display.h"
#include "engine/fen.h"
#include "engine/legal_moves.h"
#include "platform/files/current_directory.h"
#include "platform/ui/headless.h"
#include "platform/ui/sdl_backend.h"
#include "platform/ui/window_system.h"

namespace {

constexpr plat::Size kDesktop{1920, 1080};
constexpr plat::Point kFaceOrigin{560, 240};

class StartPosition : public app::DisplayDocument {
public:
    StartPosition() { board.SetInitialPosition(); }
    const engine::Board& GetBoard() const override { return board; }
    bool LocalToMove() const override { return true; }
    engine::Square PickedSquare() const override { return picked; }
    void SetPickedSquare(engine::Square square) override { picked = square; }
    bool IsLegalUserMove(const engine::Board& b, engine::Square from, engine::Square to) override {
        return !engine::MatchLegalMove(b, engine::Move(from, to)).IsNull();
    }
    void SetCurrentMove(const engine::UndoableMove&) override {}
    bool BeepOnError() const override { return false; }
    engine::Move GetHintMove() override { return engine::Move::Null(); }

    engine::Board board;
    engine::Square picked = engine::Square::None;
};

// The desktop-sized frame with the board view on it, a knight lifted.
struct Scene {
    plat::Window frame;
    StartPosition document;
    app::Display view{nullptr};
    plat::Point grip;

    bool Open(plat::Size desktop = kDesktop, plat::Point face_origin = kFaceOrigin) {
        plat::SetCurrentDirectory(QV_RUN_DIR);
        frame.Create({nullptr, plat::Rect::FromSize(desktop), 0, "", plat::kStyleVisible, plat::Rgb(0, 6, 33)});
        if (!view.CreateFromLayout(&frame, &document, "148 11 1 board", face_origin)) return false;
        view.OnInitialUpdate();
        view.highlights.status = 1;
        view.highlights.allmoves = 1;
        frame.UpdateNow();
        plat::Point centre;
        view.SquareToPoint(engine::SquareFromText("g1"), centre);
        grip = view.ClientToDesktop(centre);
        return true;
    }
};

// Moves the lifted piece back and forth over three squares' width.
template <typename Step>
void DragSteps(benchmark::State& state, Scene& scene, Step step) {
    int i = 0;
    for (auto _ : state) {
        const int dx = (i % 40) * 4 - 80;
        const int dy = -((i % 40) * 3);
        step(scene.grip + plat::Point{dx, dy});
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DragStep(benchmark::State& state) {
    plat::CurrentDirectoryGuard back;
    plat::HeadlessSession session(kDesktop);
    Scene scene;
    if (!scene.Open()) {
        state.SkipWithError("no skin");
        return;
    }
    session.Press(scene.grip);
    session.RunUntilIdle();
    DragSteps(state, scene, [&](plat::Point p) {
        session.MoveMouse(p);
        session.RunUntilIdle();
    });
    session.Release(scene.grip);
    session.RunUntilIdle();
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

// The whole perspective board painted and presented, as after a move.
void BM_BoardRepaint(benchmark::State& state) {
    plat::CurrentDirectoryGuard back;
    plat::HeadlessSession session(kDesktop);
    Scene scene;
    if (!scene.Open()) {
        state.SkipWithError("no skin");
        return;
    }
    for (auto _ : state) scene.view.Redraw();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoardRepaint)->Unit(benchmark::kMicrosecond);

// Drags through the real backend: the step's mouse message is sent
// straight to the view, and the repaint presents through the backend.
void RunSdlDrag(benchmark::State& state, plat::Size drawn_for) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no X display");
        return;
    }
    std::string scale;
    try {
        auto backend = std::make_unique<plat::SdlBackend>("board drag", drawn_for);
        scale = std::to_string(backend->Scale().Factor());
        plat::StartWindowSystem(std::move(backend));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const plat::Size desktop = plat::DesktopSize();
    const bool enlarged = drawn_for.width > 0;
    if (!enlarged && (desktop.width < kDesktop.width || desktop.height < kDesktop.height)) {
        plat::StopWindowSystem();
        state.SkipWithError("desktop smaller than 1920x1080");
        return;
    }
    state.SetLabel("scale " + scale);
    {
        plat::CurrentDirectoryGuard back;
        Scene scene;
        const plat::Point face_origin =
            enlarged ? plat::Point{(desktop.width - drawn_for.width) / 2, (desktop.height - drawn_for.height) / 2}
                     : kFaceOrigin;
        if (scene.Open(enlarged ? desktop : kDesktop, face_origin)) {
            const plat::Point start = scene.view.DesktopToClient(scene.grip);
            plat::Message press(scene.view.Handle(), plat::msg::kButtonDown);
            press.point = start;
            scene.view.WindowProc(press);
            DragSteps(state, scene, [&](plat::Point p) {
                plat::Message move(scene.view.Handle(), plat::msg::kMouseMove, plat::kMouseLeftDown);
                move.point = scene.view.DesktopToClient(p);
                scene.view.WindowProc(move);
            });
            plat::Message release(scene.view.Handle(), plat::msg::kButtonUp);
            release.point = start;
            scene.view.WindowProc(release);
        } else {
            state.SkipWithError("no skin");
        }
    }
    plat::StopWindowSystem();
}

// The face one to one on a 1920x1080 desktop.
void BM_SdlDragStep(benchmark::State& state) { RunSdlDrag(state, {}); }
BENCHMARK(BM_SdlDragStep)->Unit(benchmark::kMicrosecond);

// The face enlarged by the largest factor the display allows, the frame
// mixed onto it pixel by pixel.
void BM_SdlDragStepEnlarged(benchmark::State& state) { RunSdlDrag(state, {800, 600}); }
BENCHMARK(BM_SdlDragStepEnlarged)->Unit(benchmark::kMicrosecond);

}  // namespace
