// Builds the two opening books from the opening-line sources and checks that
// a reader finds every entry in what was written.
//
//   bookgen --source DIR --output DIR
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "book_compiler.h"

namespace fs = std::filesystem;

namespace {

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

// Nothing is written until the sources have parsed without errors and both books have passed
// Verify in memory. The exit status is 2 for missing options and 1 for a failure reported later.
int main(int argc, char** argv) {
    fs::path source, output;
    // Options are read in pairs. A last option without a value is not read, and an unknown one is
    // skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--source") == 0)
            source = argv[i + 1];
        else if (std::strcmp(argv[i], "--output") == 0)
            output = argv[i + 1];
    }
    if (source.empty() || output.empty()) {
        std::fprintf(stderr, "usage: bookgen --source DIR --output DIR\n");
        return 2;
    }
    std::vector<fs::path> files;
    std::error_code ec;
    // Because ec is passed, a directory that cannot be opened gives an empty loop instead of an
    // exception; ec is tested after the loop.
    for (const auto& e : fs::directory_iterator(source, ec)) {
        if (e.path().extension() == ".lines") files.push_back(e.path());
    }
    if (ec || files.empty()) {
        std::fprintf(stderr, "bookgen: no opening lines in %s\n", source.c_str());
        return 1;
    }
    // Directory order is unspecified, and the order of sources decides the order of positions in
    // the books. Sorting makes the same files give the same bytes.
    std::sort(files.begin(), files.end());
    bookgen::BookCompiler compiler;
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        compiler.AddSource(text.str(), f.filename().string());
    }
    for (const std::string& e : compiler.Errors()) std::fprintf(stderr, "%s\n", e.c_str());
    if (!compiler.Errors().empty()) return 1;
    const std::vector<uint8_t> white = compiler.Write(engine::kWhite);
    const std::vector<uint8_t> black = compiler.Write(engine::kBlack);
    const engine::OpeningBook check(white, black);
    const std::vector<std::string> faults = compiler.Verify(check);
    for (const std::string& f : faults) std::fprintf(stderr, "bookgen: %s\n", f.c_str());
    if (!faults.empty()) return 1;
    // ec is not tested here: if the directory is still missing, WriteFile cannot open its file and
    // returns false.
    fs::create_directories(output, ec);
    if (!WriteFile(output / "bookw.bin", white) || !WriteFile(output / "bookb.bin", black)) {
        std::fprintf(stderr, "bookgen: cannot write to %s\n", output.c_str());
        return 1;
    }
    std::printf("BOOKW %zu entries, BOOKB %zu entries\n", compiler.EntryCount(engine::kWhite),
                compiler.EntryCount(engine::kBlack));
    return 0;
}
