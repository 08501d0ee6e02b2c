#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Seals short secrets (stored passwords) under a random per-user key kept in
// a file only the user can read (mode 0600), made on first use. A sealed
// value is text, "enc1:" followed by base64 of nonce and authenticated
// ciphertext, so it fits a text setting. It protects against other users and
// casual reading, not against the same user's own programs.
class SecretBox {
public:
    explicit SecretBox(std::filesystem::path key_file);
    ~SecretBox();
    SecretBox(const SecretBox&) = delete;
    SecretBox& operator=(const SecretBox&) = delete;

    // The key file beside the settings file of a settings key.
    static std::filesystem::path KeyFileForSettingsKey(std::string_view settings_key);

    // Empty when no key can be read or made.
    std::optional<std::string> Seal(std::string_view secret);
    // Empty when the value does not open under this user's key: a damaged
    // value, another user's value, a missing key; the secret is then absent.
    std::optional<std::string> Open(std::string_view sealed);
    static bool IsSealed(std::string_view value);

private:
    bool LoadKey(bool create);

    std::filesystem::path key_file_;
    std::array<uint8_t, 32> key_{};
    bool have_key_ = false;
};

}  // namespace plat
