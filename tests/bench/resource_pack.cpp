// Start-up cost of the program's pack: validating a pack of the program's
// size (about 220 entries, 4 MB) and looking resources up in it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/resources/pack_writer.h"
#include "platform/resources/resource_pack.h"

namespace {

std::vector<uint8_t> ProgramSizedPack() {
    std::vector<plat::PackInput> inputs;
    for (int i = 0; i < 200; ++i)
        inputs.push_back({"JPEG", "PICTURE" + std::to_string(i), std::vector<uint8_t>(20000, uint8_t(i))});
    for (int id = 800; id < 820; ++id) inputs.push_back({"WAVE", id, std::vector<uint8_t>(8000, 1)});
    return plat::WritePack(inputs);
}

void BM_OpenPack(benchmark::State& state) {
    const auto bytes = ProgramSizedPack();
    for (auto _ : state) {
        auto pack = plat::ResourcePack::FromStatic(bytes, "bench");
        benchmark::DoNotOptimize(pack.entries().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_OpenPack)->Unit(benchmark::kMillisecond);

// The program's own pack at start: its shape only.
void BM_OpenEmbeddedPack(benchmark::State& state) {
    const auto bytes = ProgramSizedPack();
    for (auto _ : state) {
        auto pack = plat::ResourcePack::FromEmbedded(bytes, "bench");
        benchmark::DoNotOptimize(pack.entries().size());
    }
}
BENCHMARK(BM_OpenEmbeddedPack)->Unit(benchmark::kMillisecond);

void BM_FindByName(benchmark::State& state) {
    const auto bytes = ProgramSizedPack();
    auto pack = plat::ResourcePack::FromStatic(bytes, "bench");
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pack.Find("jpeg", "picture" + std::to_string(i++ % 200)));
    }
}
BENCHMARK(BM_FindByName);

}  // namespace
