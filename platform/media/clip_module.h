#pragma once
#include <filesystem>

#include "platform/media/clip_source.h"

namespace plat {

// The clip decoder is a module beside the program, loaded the first time a
// clip is opened, so that its libraries cost nothing to a game that never
// plays one. Without the module, or without the libraries it needs, clips
// are not played and the program runs on.

// The module's file name, looked for in the program's own folder.
inline constexpr char kClipModuleFile[] = "quorvel-clips.so";

// Where the module is looked for: beside the program unless set (tests run
// from elsewhere). The next clip loads the module from there; one loaded
// before stays in memory.
void SetClipModulePath(const std::filesystem::path& path);

// The module's entry, loading it on first use; null when it cannot be loaded
// (said once on stderr, with the reason).
OpenClipSourceFunction ClipModuleEntry();

}  // namespace plat
