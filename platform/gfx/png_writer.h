#pragma once
#include <string>

#include "platform/gfx/surface.h"

namespace plat {

// Writes the pixels as an 8-bit RGB PNG; false (with nothing left behind)
// when the file cannot be written.
bool WritePng(const std::string& path, SurfaceView pixels);

}  // namespace plat
