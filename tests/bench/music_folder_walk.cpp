// Start-up cost of finding the music: the walk of a music folder of a large
// collection, and of "/" given as the music folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "toolkit/files/file_list.h"

namespace {

namespace fs = std::filesystem;

// 200 artists of 5 albums of 12 tracks and a cover each: 12,000 tracks.
class Collection {
public:
    Collection() {
        // mkdtemp needs the six trailing X characters and overwrites them in place, so the string
        // must be writable and holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "qvbench.XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        for (int artist = 0; artist < 200; ++artist)
            for (int album = 0; album < 5; ++album) {
                const fs::path folder =
                    root_ / ("Artist " + std::to_string(artist)) / ("Album " + std::to_string(album));
                // Creates the artist's folder together with its first album.
                fs::create_directories(folder);
                // The temporary stream creates an empty file and closes it at once. The covers put
                // 1,000 files without the wanted extension in the walk's way.
                std::ofstream(folder / "cover.jpg");
                for (int track = 0; track < 12; ++track)
                    std::ofstream(folder / ("Track " + std::to_string(track) + ".mp3"));
            }
    }
    ~Collection() {
        // With an error code, remove_all reports a failed removal without throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A copy would delete the same folder a second time, or while the other still uses it.
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;
    std::string folder() const { return root_.string() + "/"; }

private:
    fs::path root_;
};

void BM_WalkLargeCollection(benchmark::State& state) {
    // Built once, before timing starts.
    const Collection collection;
    for (auto _ : state) {
        // A fresh list each pass keeps earlier results out of the count.
        tk::CFileList list;
        list.ScanFolder(collection.folder(), "MP3");
        benchmark::DoNotOptimize(list.GetCount());
        state.counters["tracks"] = list.GetCount();
    }
}
BENCHMARK(BM_WalkLargeCollection)->Unit(benchmark::kMillisecond);

void BM_WalkRootFolder(benchmark::State& state) {
    for (auto _ : state) {
        tk::CFileList list;
        list.ScanFolder("/", "MP3");
        benchmark::DoNotOptimize(list.GetCount());
    }
}
BENCHMARK(BM_WalkRootFolder)->Unit(benchmark::kMillisecond);

}  // namespace
