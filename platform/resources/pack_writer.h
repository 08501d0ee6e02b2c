#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources/resource_id.h"

namespace plat {

struct PackInput {
    std::string type;
    ResourceId id;
    std::vector<uint8_t> data;
};

// Lays out a pack. Throws std::invalid_argument for an entry the reader
// would refuse (bad type or name, id out of range, a repeated type and name).
std::vector<uint8_t> WritePack(const std::vector<PackInput>& inputs);

}  // namespace plat
