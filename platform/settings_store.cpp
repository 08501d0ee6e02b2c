/*
 * Converts integers, text and raw bytes to and from the data of named values held by a
 * SettingsFile. Open maps a key to a path and passes it to OpenFile; until that succeeds, writes
 * return EBADF and reads fall back. Reads go by the stored bytes and never look at the kind.
 */
#include "platform/settings_store.h"

#include <algorithm>
#include <cerrno>

#include "platform/settings_file.h"
#include "platform/settings_path.h"

namespace plat {

// The header only forward-declares SettingsFile, and unique_ptr needs the complete type to delete
// it, so constructor and destructor are defined here.
SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;

int SettingsStore::Open(std::string_view key_path) {
    std::filesystem::path file = plat::SettingsPathForKey(key_path);
    if (file.empty()) {
        file_.reset();
        return EINVAL;
    }
    return OpenFile(file);
}

int SettingsStore::OpenFile(const std::filesystem::path& file) {
    // Opened aside and moved in only on success. A failure also drops a store opened earlier, so
    // IsOpen reflects the latest attempt.
    auto opened = std::make_unique<plat::SettingsFile>();
    int err = opened->Open(file);
    if (err == 0) {
        file_ = std::move(opened);
    } else {
        file_.reset();
    }
    return err;
}

bool SettingsStore::IsOpen() const { return file_ != nullptr; }

int SettingsStore::WriteInt(std::string_view name, int32_t value) {
    if (!file_) return EBADF;
    // Going through unsigned gives the two's complement bytes: -2 is stored as FE FF FF FF.
    const auto bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    return file_->Put(name, plat::SettingsKind::Integer, bytes);
}

int32_t SettingsStore::ReadInt(std::string_view name, int32_t default_value) const {
    const plat::SettingsValue* value = file_ ? file_->Find(name) : nullptr;
    // A single byte FF reads as 255, not -1, and a value present with no data reads as 0, not as
    // the default.
    if (value == nullptr || value->data.size() > 4) return default_value;
    uint32_t bits = 0;
    for (size_t i = 0; i < value->data.size(); ++i) bits |= uint32_t{value->data[i]} << (8 * i);
    return static_cast<int32_t>(bits);
}

int SettingsStore::WriteString(std::string_view name, std::string_view text) {
    if (!file_) return EBADF;
    // Without a zero byte find returns npos, and substr then keeps the whole text.
    text = text.substr(0, text.find('\0'));
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return file_->Put(name, plat::SettingsKind::Text, bytes);
}

std::string SettingsStore::ReadString(std::string_view name, std::string_view default_text) const {
    const plat::SettingsValue* value = file_ ? file_->Find(name) : nullptr;
    if (value == nullptr) return std::string(default_text);
    auto end = std::find(value->data.begin(), value->data.end(), uint8_t{0});
    return std::string(value->data.begin(), end);
}

int SettingsStore::WriteBinary(std::string_view name, std::span<const uint8_t> bytes) {
    if (!file_) return EBADF;
    return file_->Put(name, plat::SettingsKind::Bytes, bytes);
}

std::vector<uint8_t> SettingsStore::ReadBinary(std::string_view name) const {
    const plat::SettingsValue* value = file_ ? file_->Find(name) : nullptr;
    return value ? value->data : std::vector<uint8_t>{};
}

std::optional<std::filesystem::path> SettingsStore::DamagedFile() const {
    return file_ ? file_->damaged_file() : std::nullopt;
}

}  // namespace plat
