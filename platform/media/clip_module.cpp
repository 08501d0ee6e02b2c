/*
 * Loads the clip module with dlopen and hands out its entry function. ClipModuleEntry loads on the
 * first call and keeps the outcome, a failure included, until SetClipModulePath clears it. One
 * mutex guards the path and the kept result.
 */
#include "platform/media/clip_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <system_error>

namespace plat {
namespace {

std::mutex mutex;
std::filesystem::path chosen_path;
bool tried = false;
OpenClipSourceFunction entry = nullptr;

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

// The module stays loaded until the program ends: its libraries keep state
// of their own, and a second clip needs them again.
OpenClipSourceFunction Load(const std::filesystem::path& path) {
    // RTLD_NOW makes an unresolved function fail here, where it can be reported, and not in the
    // middle of a clip. RTLD_LOCAL keeps the module's symbols from resolving those of libraries
    // loaded later.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "quorvel: clips cannot be played: %s\n", dlerror());
        return nullptr;
    }
    auto* found = reinterpret_cast<OpenClipSourceFunction>(dlsym(module, kOpenClipSourceSymbol));
    if (!found) {
        std::fprintf(stderr, "quorvel: clips cannot be played: %s is of another build\n", path.c_str());
        dlclose(module);
    }
    return found;
}

}  // namespace

void SetClipModulePath(const std::filesystem::path& path) {
    std::lock_guard lock(mutex);
    chosen_path = path;
    tried = false;
    entry = nullptr;
}

OpenClipSourceFunction ClipModuleEntry() {
    std::lock_guard lock(mutex);
    if (!tried) {
        tried = true;
        entry = Load(chosen_path.empty() ? ProgramFolder() / kClipModuleFile : chosen_path);
    }
    return entry;
}

}  // namespace plat
