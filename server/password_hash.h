#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace server {

// How much work and memory one password hash costs. The game uses the
// interactive cost; tests that log in many times may use the minimum.
enum class HashCost { kInteractive, kMinimal };

// Readies the hashing library; false when it cannot be (no source of
// randomness). The server asks once at start-up, before any worker hashes.
bool PreparePasswordHashing();
// A salted slow hash in the self-describing text form (algorithm, cost,
// salt and hash in one string); nothing when the library fails (out of
// memory).
std::optional<std::string> HashPassword(std::string_view password, HashCost cost);
// Whether `password` matches a stored hash; false for a damaged hash.
bool VerifyPassword(std::string_view stored_hash, std::string_view password);
// Whether checking a password against `stored_hash` takes no more memory
// and work than making a hash at `cost` does. A hash taken over from
// elsewhere may ask for any amount; the server runs none costlier than its own.
bool HashCostWithin(std::string_view stored_hash, HashCost cost);
// Whether a text has the form HashPassword produces (for reading the
// accounts file).
bool LooksLikePasswordHash(std::string_view text);
// Overwrites a secret before its memory is given back.
void WipeSecret(std::string& secret);

}  // namespace server
