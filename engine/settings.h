#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Where the options live between runs. The game passes its settings store;
// the engine needs nothing more of it, so the engine links no platform
// service. Names are compared without regard to ASCII case ("Folder" and
// "folder" are one value); every read names its default, which is not
// written back; a store that cannot write drops writes silently.
class Settings {
public:
    virtual ~Settings() = default;

    virtual int32_t ReadInt(std::string_view name, int32_t default_value) const = 0;
    virtual void WriteInt(std::string_view name, int32_t value) = 0;
    virtual std::string ReadString(std::string_view name, std::string_view default_text) const = 0;
    virtual void WriteString(std::string_view name, std::string_view text) = 0;
};

}  // namespace engine
