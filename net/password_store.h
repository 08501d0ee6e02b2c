#pragma once
#include <string>
#include <string_view>

namespace net {

// Server passwords kept per player name under "pass" + name, sealed with
// the user's own key. A plain value left by an older version is still
// accepted once and sealed in its place.
std::string ReadPassword(std::string_view name);
// Stores the sealed form; when nothing can be sealed, nothing is kept (the
// player is asked again) rather than the password in the clear.
void StorePassword(std::string_view name, std::string_view password);

}  // namespace net
