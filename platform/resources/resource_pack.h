#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/resource_id.h"

namespace plat {

// A pack that fails validation. The message names the pack and the fault.
class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ResourceEntry {
    std::string type;
    ResourceId id;
    uint32_t offset = 0;
    uint32_t size = 0;
};

enum class LookupFailure { kNone, kTypeNotFound, kNameNotFound };
// "resource type not found" / "resource name not found", for error boxes.
const char* Describe(LookupFailure failure);

// A validated, read-only directory of resources. Construction checks every
// entry (bounds, overlaps, duplicates, checksums); an instance is never damaged.
class ResourcePack {
public:
    // An empty pack: every lookup fails.
    ResourcePack() = default;
    // `origin` names the pack in error messages. The bytes are copied.
    static ResourcePack FromBytes(std::span<const uint8_t> bytes, std::string origin);
    // Reads without copying; the bytes must outlive the pack (embedded data).
    static ResourcePack FromStatic(std::span<const uint8_t> bytes, std::string origin);
    // The program's own pack, part of the executable: its shape is checked as
    // any pack's, but not its data's checksums, which were checked when it was
    // built; reading every byte of it would only delay the first frame.
    static ResourcePack FromEmbedded(std::span<const uint8_t> bytes, std::string origin);
    // Reads a pack file as data; throws PackError when it is missing or damaged.
    static ResourcePack FromFile(const std::filesystem::path& path);

    ResourcePack(ResourcePack&&) = default;
    ResourcePack& operator=(ResourcePack&&) = default;
    ResourcePack(const ResourcePack&) = delete;
    ResourcePack& operator=(const ResourcePack&) = delete;

    const ResourceEntry* Find(std::string_view type, const ResourceId& id, LookupFailure* failure = nullptr) const;
    std::span<const uint8_t> Bytes(const ResourceEntry& entry) const;
    // The bytes of a resource, or an empty span when it does not exist.
    std::span<const uint8_t> FindBytes(std::string_view type, const ResourceId& id) const;

    const std::vector<ResourceEntry>& entries() const { return entries_; }
    const std::string& origin() const { return origin_; }
    bool empty() const { return entries_.empty(); }

private:
    enum class DataCheck { kChecksums, kShapeOnly };
    // Reads bytes that outlive the pack, without copying them.
    static ResourcePack InPlace(std::span<const uint8_t> bytes, std::string origin, DataCheck data);
    void Parse(DataCheck data = DataCheck::kChecksums);
    static std::string Key(std::string_view type, const ResourceId& id);

    std::vector<uint8_t> storage_;
    std::span<const uint8_t> bytes_;
    std::string origin_;
    std::vector<ResourceEntry> entries_;
    std::map<std::string, size_t> index_;  // folded "TYPE\nNAME" -> entry
    std::map<std::string, int> types_;     // folded type -> entry count
};

}  // namespace plat
