#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "game_driver.h"
#include "platform/gfx/blit.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/png_writer.h"
#include "platform/ui/fractional_scale.h"
#include "platform/ui/loops.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/sdl_backend.h"
#include "platform/ui/whole_scale.h"
#include "platform/ui/window_system.h"
#include "private_display.h"
#include "screen_waits.h"
#include "x_display.h"

namespace plat {
namespace {

constexpr Size kContent{400, 300};
constexpr Pixel kPopup = Rgb(200, 40, 40);
// There only to fail instead of hanging on a busy machine.
constexpr e2e::milliseconds kDeadline{30000};

// One-pixel checks: every enlarged pixel that mixes two frame pixels shows
// whether it read the right neighbours.
Pixel Check(int x, int y) { return (x + y) % 2 ? Rgb(250, 240, 20) : Rgb(10, 30, 120); }

struct Checked : Window {
    void OnPaint(Canvas& canvas) override {
        const Rect r = ClientRect();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) Fill(canvas, Rect{x, y, x + 1, y + 1}, Check(x, y));
    }
};

int DifferentPixels(const Surface& a, const Surface& b) {
    int different = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) different += (a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF);
    return different;
}

// The screen once it shows `expected`, or a capture at the deadline.
Surface AwaitScreen(const Surface& expected) {
    const auto shown = e2e::WaitForScreen(
        expected.GetSize(), [&](const Surface& now) { return DifferentPixels(now, expected) == 0; }, kDeadline);
    return shown ? *shown : e2e::CaptureScreen(expected.GetSize());
}

// On a display larger than the content, the frame alone is presented from
// its own pixels and a window over it through a composed desktop; either
// way, and when the window goes, the screen shows exactly the enlarged
// desktop, its mixed edge pixels included.
TEST(EnlargedPresent, FrameAloneAndWindowsOverItShowTheEnlargedDesktopExactly) {
    const testing::XDisplay& display = testing::XDisplay::Shared();
    if (!display.Available()) GTEST_SKIP() << "no X display and no Xvfb";
    testing::DisplayLock lock(display);
    const Size screen = e2e::ScreenSize();
    auto backend = std::make_unique<SdlBackend>("Chess", kContent);
    const DisplayScale scale = backend->Scale();
    ASSERT_TRUE(scale.Enlarges());
    StartWindowSystem(std::move(backend));
    const Size desktop = DesktopSize();
    Surface composed(desktop);
    Canvas into(composed);
    for (int y = 0; y < desktop.height; ++y)
        for (int x = 0; x < desktop.width; ++x) Fill(into, Rect{x, y, x + 1, y + 1}, Check(x, y));
    const auto enlarged = [&] {
        Surface out(screen);
        if (scale.Whole())
            ScaleCopy(composed.View(), out.View(), Rect::FromSize(desktop), scale.Numerator());
        else
            FractionalScaler(scale, screen, desktop).Copy(composed.View(), out.View(), Rect::FromSize(desktop));
        return out;
    };
    {
        Checked frame;
        ASSERT_TRUE(frame.Create({nullptr, Rect::FromSize(desktop), 0, "Chess", kStyleVisible}));
        SetMainWindow(&frame);
        frame.UpdateNow();
        PresentScreen();
        const Surface alone = enlarged();
        EXPECT_EQ(DifferentPixels(AwaitScreen(alone), alone), 0) << "the frame alone";

        const Rect popup_place{desktop.width / 3 + 1, desktop.height / 3 + 1, desktop.width / 2, desktop.height / 2};
        auto popup = std::make_unique<Window>();
        ASSERT_TRUE(popup->Create({nullptr, popup_place, 0, "", kStyleVisible, kPopup}));
        popup->UpdateNow();
        PresentScreen();
        Fill(into, popup_place, kPopup);
        const Surface covered = enlarged();
        EXPECT_EQ(DifferentPixels(AwaitScreen(covered), covered), 0) << "a window over the frame";

        popup.reset();
        PresentScreen();
        EXPECT_EQ(DifferentPixels(AwaitScreen(alone), alone), 0) << "the window gone";
        frame.Destroy();
    }
    StopWindowSystem();
}

constexpr Size kFace{800, 600};
constexpr Size kWideScreen{1920, 1080};  // the face enlarged 1.8 times
constexpr Pixel kPiece = Rgb(230, 230, 210);
constexpr Pixel kPieceEdge = Rgb(20, 20, 20);

// A face like the board's: one-pixel detail everywhere, and a piece that
// follows the held pointer, drawn outside painting through a window canvas
// over its old and new places, as the board view draws a lifted piece.
struct DragFace : Window {
    Surface face;
    Rect piece;
    bool held = false;

    explicit DragFace(Size size) : face(size) {
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) face.Set(x, y, Check(x, y) ^ static_cast<Pixel>((x * 7 + y) & 0x3F));
    }
    void OnPaint(Canvas& canvas) override { Copy(canvas, {0, 0}, face.View(), face.Bounds()); }
    void OnButtonDown(Point p, unsigned) override {
        held = true;
        MovePiece(p);
    }
    void OnMouseMove(Point p, unsigned) override {
        if (held) MovePiece(p);
    }
    void OnButtonUp(Point p, unsigned) override {
        MovePiece(p);
        held = false;
        RequestQuit(0);
    }
    // Odd sizes round the centre, so the piece's edges fall between display pixels.
    void MovePiece(Point p) {
        WindowCanvas canvas = GetCanvas();
        Copy(canvas, piece.TopLeft(), face.View(), piece);
        piece = {p.x - 13, p.y - 17, p.x + 14, p.y + 12};
        Fill(canvas, piece, kPieceEdge);
        Fill(canvas, {piece.left + 1, piece.top + 1, piece.right - 1, piece.bottom - 1}, kPiece);
    }
};

pid_t StartProgram(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0 ? pid : -1;
}

// After a real drag at 1920 x 1080, presented piece by piece as the pointer
// moved, the screen is exactly the unscaled face enlarged whole with the
// same filter: no pixel at the edge of a presented area was left mixed
// from an older picture.
TEST(EnlargedPresent, AScreenAfterADragIsTheWholeFaceEnlarged) {
    const e2e::PrivateDisplay display(kWideScreen);
    if (!display.Available()) GTEST_SKIP() << "no Xvfb";
    auto backend = std::make_unique<SdlBackend>("Chess", kFace);
    const DisplayScale scale = backend->Scale();
    // The display library keeps its first X connection for the process.
    if (scale != DisplayScale::ToFit(kWideScreen, kFace))
        GTEST_SKIP() << "an earlier test of this process holds another display; ctest runs each test alone";
    StartWindowSystem(std::move(backend));
    const Size desktop = DesktopSize();
    {
        DragFace frame(desktop);
        ASSERT_TRUE(frame.Create({nullptr, Rect::FromSize(desktop), 0, "Chess", kStyleVisible}));
        SetMainWindow(&frame);
        frame.UpdateNow();
        frame.StartTimer(1, 30000, [](Window&, int) { RequestQuit(1); });  // give up rather than hang
        pid_t hand = -1;
        frame.StartTimer(2, 200, [&](Window& w, int id) {
            w.StopTimer(id);
            std::vector<std::string> drag = {"xdotool", "mousemove", "301", "203", "mousedown", "1"};
            for (int step = 1; step <= 12; ++step)
                drag.insert(drag.end(), {"sleep", "0.02", "mousemove", std::to_string(301 + step * 91),
                                         std::to_string(203 + step * 47)});
            drag.insert(drag.end(), {"mouseup", "1", "mousemove", "1919", "1079"});
            hand = StartProgram(drag);
        });
        EXPECT_EQ(RunMainLoop(), 0) << "the drag did not end";
        if (hand > 0) waitpid(hand, nullptr, 0);
        PresentScreen();
        Surface expected(kWideScreen);
        const Surface face = frame.ReadPixels(Rect::FromSize(desktop));
        FractionalScaler(scale, kWideScreen, desktop).Copy(face.View(), expected.View(), face.Bounds());
        const Surface shot = AwaitScreen(expected);
        WritePng(QV_BUILD_DIR "/gallery/e2e_enlarged_drag.png", shot.View());
        EXPECT_EQ(DifferentPixels(shot, expected), 0);
        EXPECT_NE(face.At(frame.piece.left + 5, frame.piece.top + 5),
                  frame.face.At(frame.piece.left + 5, frame.piece.top + 5))
            << "the piece was not dropped";
        frame.Destroy();
    }
    StopWindowSystem();
}

}  // namespace
}  // namespace plat
