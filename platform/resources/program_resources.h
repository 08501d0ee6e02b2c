#pragma once
#include "platform/resources/resource_pack.h"

namespace plat {

// The program's own resources, embedded in the executable at build time.
// A program built without them (the build tools, some tests) gets an empty
// pack, so every lookup fails the ordinary way.
const ResourcePack& ProgramResources();

// Resources of `module`, or the program's own when it is null.
inline const ResourcePack& ResourcesOf(const ResourcePack* module) { return module ? *module : ProgramResources(); }

}  // namespace plat
