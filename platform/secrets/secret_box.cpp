/*
 * Turns short secrets into printable text and back with libsodium's secretbox, using a 32-byte key
 * kept in a file. Seal and Open both go through LoadKey, which caches the key in the object after
 * the first successful read. Only Seal lets LoadKey make a key file. ReadKey and CreateKey do the
 * file work, and the key is wiped from memory when the object is destroyed.
 */
#include "platform/secrets/secret_box.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/settings_path.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

constexpr std::string_view kPrefix = "enc1:";
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;
static_assert(crypto_secretbox_KEYBYTES == 32);

bool SodiumReady() {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure. The static runs it once.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads a key file we own; fixes permissions that let others read it.
bool ReadKey(const fs::path& file, std::array<uint8_t, 32>& key) {
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link.
    int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
              st.st_size == static_cast<off_t>(key.size()) &&
              read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    // Any group or other bit triggers the repair: 0644 & 077 is 044, so the mode becomes 0600.
    if (ok && (st.st_mode & 077)) fchmod(fd, 0600);
    close(fd);
    return ok;
}

// Writes a fresh key to a private temporary file, then links it into place,
// so a concurrent reader sees either no key or a whole one.
bool CreateKey(const fs::path& file, bool replace) {
    std::error_code ec;
    if (!fs::exists(file.parent_path(), ec)) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) return false;
        chmod(file.parent_path().c_str(), 0700);
    }
    // The temporary sits in the key's own folder because link and rename cannot cross file
    // systems.
    std::string temp = file.string() + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) return false;
    std::array<uint8_t, 32> key;
    crypto_secretbox_keygen(key.data());
    bool ok = write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && fsync(fd) == 0;
    sodium_memzero(key.data(), key.size());
    close(fd);
    // Without replace, EEXIST counts as success: another process made its key first, and LoadKey
    // then reads that one.
    if (ok)
        ok = replace ? rename(temp.c_str(), file.c_str()) == 0
                     : link(temp.c_str(), file.c_str()) == 0 || errno == EEXIST;
    // After a link this drops only the second name; after a rename the temporary name is already
    // gone.
    unlink(temp.c_str());
    return ok;
}

}  // namespace

SecretBox::SecretBox(fs::path key_file) : key_file_(std::move(key_file)) {}

SecretBox::~SecretBox() { sodium_memzero(key_.data(), key_.size()); }

fs::path SecretBox::KeyFileForSettingsKey(std::string_view settings_key) {
    fs::path settings = SettingsPathForKey(settings_key);
    // An empty path makes LoadKey fail, so nothing is sealed or opened.
    return settings.empty() ? fs::path() : settings.replace_extension(".key");
}

bool SecretBox::LoadKey(bool create) {
    if (have_key_) return true;
    if (!SodiumReady() || key_file_.empty()) return false;
    have_key_ = ReadKey(key_file_, key_);
    if (!have_key_ && create) {
        struct stat st {};
        // A key file of ours that is damaged guards nothing any more: replace it.
        // Anything else in its place (a link, another user's file) is left alone.
        bool damaged = lstat(key_file_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
        bool absent = lstat(key_file_.c_str(), &st) != 0 && errno == ENOENT;
        if ((damaged || absent) && CreateKey(key_file_, damaged)) have_key_ = ReadKey(key_file_, key_);
    }
    return have_key_;
}

bool SecretBox::IsSealed(std::string_view value) { return value.starts_with(kPrefix); }

std::optional<std::string> SecretBox::Seal(std::string_view secret) {
    if (!LoadKey(true)) return std::nullopt;
    // Layout is nonce (24 bytes), then MAC (16) and ciphertext. An 8-byte secret gives 48 bytes,
    // 64 base64 characters and 69 with the prefix.
    std::vector<uint8_t> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size());
    uint8_t* nonce = box.data();
    // A nonce must not repeat under one key, so each call draws a new one; sealing the same secret
    // twice gives different text.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const uint8_t*>(secret.data()),
                          secret.size(), nonce, key_.data());
    std::string text(sodium_base64_encoded_len(box.size(), kBase64), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), kBase64);
    text.resize(text.size() - 1);  // the encoder's terminating NUL
    return std::string(kPrefix) + text;
}

std::optional<std::string> SecretBox::Open(std::string_view sealed) {
    // No key is created here, since a new one could not open an existing value.
    if (!IsSealed(sealed) || !LoadKey(false)) return std::nullopt;
    std::string_view text = sealed.substr(kPrefix.size());
    if (text.empty()) return std::nullopt;
    // Base64 decodes to fewer bytes than it has characters, so this size is enough.
    std::vector<uint8_t> box(text.size());
    size_t length = 0;
    // The 40-byte minimum keeps the two subtractions below from wrapping; exactly 40 is a sealed
    // empty secret.
    if (sodium_base642bin(box.data(), box.size(), text.data(), text.size(), nullptr, &length, nullptr, kBase64) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    const size_t cipher_length = length - crypto_secretbox_NONCEBYTES;
    std::string plain(cipher_length - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<uint8_t*>(plain.data()), box.data() + crypto_secretbox_NONCEBYTES,
                                   cipher_length, box.data(), key_.data()) != 0)
        return std::nullopt;
    return plain;
}

}  // namespace plat
