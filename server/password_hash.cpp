/*
 * Wraps libsodium's password hashing and judges stored hashes before they are run. Making and
 * verifying both ready the library first, and throw if that fails. Verification checks only the
 * form of a hash; its cost is a separate question that the caller asks with HashCostWithin
 * beforehand.
 */
#include "server/password_hash.h"

#include <sodium.h>

#include <charconv>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace server {
namespace {

void EnsureSodium() {
    if (!PreparePasswordHashing()) throw std::runtime_error("libsodium could not be initialised");
}

struct Limits {
    unsigned long long passes;
    size_t memory_bytes;
};

Limits LimitsOf(HashCost cost) {
    if (cost == HashCost::kMinimal) return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

// The cost a hash text names: "$m=<KiB>,t=<passes>,p=<lanes>$" after its
// algorithm and version.
struct Parameters {
    uint64_t memory_kib = 0, passes = 0, lanes = 0;
};

// For "$m=65536,t=2,p=1$" this gives 65536, 2 and 1. The order is fixed, and a missing field, a
// wrong separator or a number too big for 64 bits gives nothing.
std::optional<Parameters> ParametersOf(std::string_view hash) {
    size_t at = hash.find("$m=");
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = hash.substr(at + 1);
    Parameters p;
    const std::pair<std::string_view, uint64_t*> fields[] = {
        {"m=", &p.memory_kib}, {"t=", &p.passes}, {"p=", &p.lanes}};
    for (size_t i = 0; i < std::size(fields); ++i) {
        auto [key, value] = fields[i];
        if (!rest.starts_with(key)) return std::nullopt;
        rest.remove_prefix(key.size());
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), *value);
        if (ec != std::errc() || end == rest.data()) return std::nullopt;
        rest.remove_prefix(static_cast<size_t>(end - rest.data()));
        // A comma follows the first two numbers, a dollar sign the last.
        const char separator = i + 1 < std::size(fields) ? ',' : '$';
        if (rest.empty() || rest.front() != separator) return std::nullopt;
        rest.remove_prefix(1);
    }
    return p;
}

}  // namespace

bool PreparePasswordHashing() {
    // The static runs the initialisation once, even with several threads calling. sodium_init
    // returns 1 when it was already done, which counts as ready too.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<std::string> HashPassword(std::string_view password, HashCost cost) {
    EnsureSodium();
    Limits limits = LimitsOf(cost);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), limits.passes, limits.memory_bytes) != 0)
        return std::nullopt;
    return std::string(out);
}

bool VerifyPassword(std::string_view stored_hash, std::string_view password) {
    EnsureSodium();
    // Also keeps out a zero byte, at which the library would stop reading the text.
    if (!LooksLikePasswordHash(stored_hash)) return false;
    std::string hash(stored_hash);  // the library wants a terminated text
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool HashCostWithin(std::string_view stored_hash, HashCost cost) {
    std::optional<Parameters> p = ParametersOf(stored_hash);
    // Zero memory would divide by zero below.
    if (!p || p->memory_kib == 0) return false;
    Limits own = LimitsOf(cost);
    // If the own cost is 65536 KiB and 2 passes, a hash of 32768 KiB may take up to 4 passes, but
    // one of 65537 KiB is refused whatever its passes.
    const uint64_t own_kib = own.memory_bytes / 1024;
    // Work grows with memory times passes: less memory may take more passes
    // (the other variant's own settings do), never more work.
    return p->lanes == 1 && p->memory_kib <= own_kib && p->passes <= own_kib * own.passes / p->memory_kib;
}

bool LooksLikePasswordHash(std::string_view text) {
    if (text.size() >= crypto_pwhash_STRBYTES) return false;
    if (!text.starts_with("$argon2")) return false;
    for (char c : text) {
        // Bytes from 0x80 up fail one of the two tests whether char is signed or not.
        if (c <= ' ' || c > '~') return false;
    }
    return true;
}

void WipeSecret(std::string& secret) {
    // sodium_memzero is not optimised away as a plain memset could be; it must come before clear,
    // which sets the size to zero.
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

}  // namespace server
