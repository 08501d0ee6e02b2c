#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class SettingsFile;
}

namespace plat {

// The program's settings between runs: one per-user store of named values,
// opened once at start-up. Names are compared without regard to ASCII case;
// "/" and "\" in a name are ordinary characters. Every read names its default,
// which is not written back. Until Open has succeeded every read yields its
// default and every write does nothing. Nothing is ever deleted.
//
// Result codes are 0 for success or an errno value; callers may ignore them.
class SettingsStore {
public:
    SettingsStore();
    virtual ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens the store of a key path, creating it when missing. The game's key
    // "Software\Brantoft\Quorvel 20" is the file
    // $XDG_CONFIG_HOME/brantoft/quorvel-20.settings (~/.config when unset);
    // see plat::SettingsPathForKey.
    int Open(std::string_view key_path);
    // Opens the store kept in one given file.
    int OpenFile(const std::filesystem::path& file);
    bool IsOpen() const;

    // A four-byte little-endian integer.
    int WriteInt(std::string_view name, int32_t value);
    // The default when the value is missing or holds more than four bytes;
    // shorter data are zero-extended.
    int32_t ReadInt(std::string_view name, int32_t default_value) const;

    // The text up to its first zero byte, stored with a terminating zero.
    int WriteString(std::string_view name, std::string_view text);
    // The stored bytes up to the first zero or the end of the data, whichever
    // comes first; the default when the value is missing.
    std::string ReadString(std::string_view name, std::string_view default_text) const;

    int WriteBinary(std::string_view name, std::span<const uint8_t> bytes);
    // The stored bytes; empty when the value is missing or cannot be read.
    std::vector<uint8_t> ReadBinary(std::string_view name) const;

    // Set when the store found its file damaged and started empty: where
    // the damaged file was kept, empty when it could not be set aside.
    std::optional<std::filesystem::path> DamagedFile() const;

private:
    std::unique_ptr<plat::SettingsFile> file_;  // null until opened
};

}  // namespace plat
