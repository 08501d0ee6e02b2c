// Presenting the frame enlarged onto the display: the whole frame, as after
// a dialog closes, and a piece-sized area, as in a drag step, at the
// fractional factors of common desktops and at a whole factor.
#include <benchmark/benchmark.h>

#include "platform/ui/display_scale.h"
#include "platform/ui/fractional_scale.h"
#include "platform/ui/whole_scale.h"

namespace {

constexpr plat::Size kFace{800, 600};
const plat::Size kDisplays[] = {{1366, 768}, {1920, 1080}, {2560, 1440}, {1600, 1200}};

void Present(benchmark::State& state, bool whole_frame) {
    const plat::Size display = kDisplays[state.range(0)];
    const plat::DisplayScale scale = plat::DisplayScale::ToFit(display, kFace);
    const plat::Size logical = scale.LogicalSize(display);
    plat::Surface frame(logical, plat::Rgb(40, 30, 20));
    for (int y = 0; y < logical.height; ++y)
        for (int x = 0; x < logical.width; ++x) frame.Set(x, y, plat::Rgb(x & 255, y & 255, (x ^ y) & 255));
    plat::Surface shown(display);
    const plat::FractionalScaler scaler(scale, display, logical);
    const plat::Rect area = whole_frame ? frame.Bounds() : plat::Rect{400, 200, 480, 300};
    for (auto _ : state) {
        const plat::Rect r = scale.Whole() ? plat::ScaleCopy(frame.View(), shown.View(), area, scale.Numerator())
                                           : scaler.Copy(frame.View(), shown.View(), area);
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(std::to_string(display.width) + "x" + std::to_string(display.height) + " at " +
                   std::to_string(scale.Factor()));
}

void BM_PresentWholeFrame(benchmark::State& state) { Present(state, true); }
BENCHMARK(BM_PresentWholeFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_PresentPieceArea(benchmark::State& state) { Present(state, false); }
BENCHMARK(BM_PresentPieceArea)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
