#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/resource_id.h"

namespace plat {

// One line of a pack manifest:  TYPE  NAME-or-NUMBER  FILE
// Fields are separated by blanks; a field holding blanks is written in double
// quotes. A NAME made of digits only is a numeric id. FILE is relative to the
// manifest's folder, or to the build folder when it starts with "$build/".
// Blank lines and lines starting with "#" are ignored.
struct ManifestLine {
    std::string type;
    ResourceId id;
    std::filesystem::path file;
    int line = 0;
};

class ManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<ManifestLine> ParseManifest(std::string_view text, const std::string& manifest_name,
                                        const std::filesystem::path& source_dir,
                                        const std::filesystem::path& build_dir);

}  // namespace plat
