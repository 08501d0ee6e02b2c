#include "server/password_hash.h"

#include <sodium.h>

#include <stdexcept>

namespace server {
namespace {

void EnsureSodium() {
    if (!PreparePasswordHashing()) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

bool PreparePasswordHashing() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<std::string> HashPassword(std::string_view password, HashCost cost) {
    EnsureSodium();
    bool minimal = cost == HashCost::kMinimal;
    unsigned long long ops = minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t mem = minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), ops, mem) != 0) return std::nullopt;
    return std::string(out);
}

bool VerifyPassword(std::string_view stored_hash, std::string_view password) {
    EnsureSodium();
    if (!LooksLikePasswordHash(stored_hash)) return false;
    std::string hash(stored_hash);  // the library wants a terminated text
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool LooksLikePasswordHash(std::string_view text) {
    if (text.size() >= crypto_pwhash_STRBYTES) return false;
    if (!text.starts_with("$argon2")) return false;
    for (char c : text) {
        if (c <= ' ' || c > '~') return false;
    }
    return true;
}

void WipeSecret(std::string& secret) {
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

}  // namespace server
