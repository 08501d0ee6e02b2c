/*
 * Keeps one password per player name in the settings store. Reading opens a sealed value, or
 * returns a plain one after handing it to StorePassword; with no settings, no value or a seal that
 * does not open, the result is an empty string.
 */
#include "net/password_store.h"

#include "net/net_environment.h"
#include "platform/secrets/secret_box.h"
#include "platform/settings_store.h"

namespace net {
namespace {

constexpr std::string_view kGameSettingsKey = "Software\\Brantoft\\Quorvel 20";

std::string ValueName(std::string_view name) { return "pass" + std::string(name); }

plat::SecretBox Box() {
    const auto& file = NetEnv().password_key_file;
    // Reading and writing must reach the same key file, or values sealed earlier no longer open.
    return plat::SecretBox(file.empty() ? plat::SecretBox::KeyFileForSettingsKey(kGameSettingsKey) : file);
}

}  // namespace

std::string ReadPassword(std::string_view name) {
    plat::SettingsStore* settings = Settings();
    if (!settings) return {};
    const std::string stored = settings->ReadString(ValueName(name), "");
    if (stored.empty()) return {};
    if (plat::SecretBox::IsSealed(stored)) return Box().Open(stored).value_or(std::string());
    StorePassword(name, stored);
    return stored;
}

void StorePassword(std::string_view name, std::string_view password) {
    plat::SettingsStore* settings = Settings();
    if (!settings) return;
    // An empty password skips sealing, because ReadPassword takes an empty value to mean none.
    const auto sealed = password.empty() ? std::optional<std::string>("") : Box().Seal(password);
    settings->WriteString(ValueName(name), sealed.value_or(std::string()));
}

}  // namespace net
