/*
 * Keeps the one Environment the toolkit shares and looks up resources through it. A lookup uses
 * the pack it is given, else the one set in Env().resources, else the program's own.
 */
#include "toolkit/environment.h"

#include <cstdio>

#include "platform/ui/message_box.h"
#include "platform/ui/window_system.h"

namespace tk {

Environment& Env() {
    static Environment environment;
    return environment;
}

const plat::ResourcePack& ProgramPack() { return Env().resources ? *Env().resources : plat::ProgramResources(); }

const plat::ResourcePack& PackOf(const plat::ResourcePack* module) { return module ? *module : ProgramPack(); }

// Tries the hook first, then a real message box, and writes to stderr when no window system is
// running.
void ShowMessageBox(const std::string& text) {
    if (Env().message_box)
        Env().message_box(text);
    else if (plat::WindowSystemRunning())
        plat::ShowMessageBox(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

std::span<const uint8_t> FindResource(std::string_view type, const plat::ResourceId& id,
                                      const plat::ResourcePack* module) {
    return PackOf(module).FindBytes(type, id);
}

// An empty script gives an empty string; only a missing one gives nullopt.
std::optional<std::string> FindScript(const plat::ResourceId& id) {
    const plat::ResourcePack& pack = ProgramPack();
    const plat::ResourceEntry* entry = pack.Find("txt", id);
    if (!entry) return std::nullopt;
    const auto bytes = pack.Bytes(*entry);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace tk
