// respack: builds a resource pack from a manifest.
//   respack --manifest FILE --output PACK [--build-dir DIR] [--depfile FILE]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/resources/pack_manifest.h"
#include "platform/resources/pack_writer.h"
#include "platform/resources/resource_pack.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    fs::path manifest, output, build_dir, depfile;
};

// Replaces whatever `out` held. An empty file is a success with no bytes; false means that it
// could not be opened or that reading broke off.
bool ReadFile(const fs::path& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes beside the target and renames over it, so a write that fails leaves the earlier file as
// it was. The temporary name keeps the target's folder, because a rename does not work across file
// systems.
void WriteFileAtomically(const fs::path& path, const std::string& bytes) {
    fs::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) throw std::runtime_error("cannot write " + temp.string());
    }
    // The inner block has closed the stream by now, so the file is complete when it takes its
    // final name.
    fs::rename(temp, path);
}

std::string EscapeForDepfile(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

// Reads flags and values in pairs; a flag given twice keeps its last value. A flag without a value
// is not reached by the loop but makes argc even, which the final test refuses.
bool ParseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        fs::path value = argv[i + 1];
        if (flag == "--manifest")
            options.manifest = value;
        else if (flag == "--output")
            options.output = value;
        else if (flag == "--build-dir")
            options.build_dir = value;
        else if (flag == "--depfile")
            options.depfile = value;
        else
            return false;
    }
    return argc % 2 == 1 && !options.manifest.empty() && !options.output.empty();
}

// Returns 0 or throws, and main turns the exception into a message and status 1. Nothing is
// written until every input has been read and the finished pack has been parsed back.
int Run(const Options& options) {
    std::vector<uint8_t> text;
    if (!ReadFile(options.manifest, text))
        throw std::runtime_error("cannot read manifest " + options.manifest.string());
    fs::path build_dir = options.build_dir.empty() ? fs::current_path() : options.build_dir;
    auto lines = plat::ParseManifest(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
                                     options.manifest.string(), options.manifest.parent_path(), build_dir);
    std::vector<plat::PackInput> inputs;
    for (const auto& line : lines) {
        plat::PackInput input{line.type, line.id, {}};
        if (!ReadFile(line.file, input.data))
            throw std::runtime_error(options.manifest.string() + ":" + std::to_string(line.line) + ": cannot read " +
                                     line.file.string());
        inputs.push_back(std::move(input));
    }
    std::vector<uint8_t> pack = plat::WritePack(inputs);
    plat::ResourcePack::FromBytes(pack, options.output.string());  // refuse to emit what we cannot read
    // A bare file name has no parent path, and there is no folder to create for it.
    if (options.output.has_parent_path()) fs::create_directories(options.output.parent_path());
    WriteFileAtomically(options.output, std::string(pack.begin(), pack.end()));
    // One make rule with the pack as target and the manifest and each packed file as
    // prerequisites, so that a change to any of them rebuilds the pack. It is written only once
    // the pack is in place.
    if (!options.depfile.empty()) {
        std::ostringstream deps;
        deps << EscapeForDepfile(options.output.string()) << ":";
        deps << " \\\n  " << EscapeForDepfile(options.manifest.string());
        for (const auto& line : lines) deps << " \\\n  " << EscapeForDepfile(line.file.string());
        deps << "\n";
        WriteFileAtomically(options.depfile, deps.str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArgs(argc, argv, options)) {
        std::fprintf(stderr, "usage: respack --manifest FILE --output PACK [--build-dir DIR] [--depfile FILE]\n");
        return 2;
    }
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "respack: %s\n", e.what());
        return 1;
    }
}
