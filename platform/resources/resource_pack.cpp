/*
 * Loads a pack from memory or a file and answers lookups by type and name. Each way of loading
 * sets the byte view and the origin, then runs Parse, which checks the header, each directory
 * record and finally the overlap of all regions, throwing PackError at the first fault. Entries
 * hold offsets into the byte view, so data is handed out as slices and not copied. Lookups go
 * through a map from a case-folded key to the entry's position.
 */
#include "platform/resources/resource_pack.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/crc32.h"
#include "platform/files/regular_file.h"
#include "platform/resources/pack_format.h"

namespace plat {
namespace {

// Neither reader checks bounds; the caller must know that the bytes are there.
uint16_t Read16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

uint32_t Read32(std::span<const uint8_t> b, size_t at) {
    // The casts keep the shifts unsigned, as a top byte of 0x80 or more would reach the sign bit
    // of an int.
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

bool Printable(std::span<const uint8_t> text, bool allow_blank) {
    return std::all_of(text.begin(), text.end(),
                       [&](uint8_t c) { return (c > 0x20 && c < 0x7F) || (allow_blank && c == 0x20); });
}

struct Region {
    uint64_t begin, end;
    size_t entry;
};

// Collects the regions passed to CheckRange, so CheckNoOverlap is meaningful only after the last
// record. It refers to the origin string, which must outlive it.
class Validator {
public:
    Validator(std::span<const uint8_t> bytes, const std::string& origin) : bytes_(bytes), origin_(origin) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw PackError("resource pack \"" + origin_ + "\" is damaged: " + what);
    }
    [[noreturn]] void FailEntry(size_t i, const std::string& what) const {
        Fail("entry " + std::to_string(i) + " " + what);
    }

    uint32_t CheckHeader() const {
        // Comes first, because the reads below and the subtraction for the directory rely on these
        // 16 bytes.
        if (bytes_.size() < pack::kHeaderSize) Fail("shorter than its header");
        if (std::memcmp(bytes_.data(), pack::kMagic, 4) != 0) Fail("not a resource pack");
        if (Read16(bytes_, 4) != pack::kVersion || Read16(bytes_, 6) != 0)
            Fail("unknown version " + std::to_string(Read16(bytes_, 4)));
        uint32_t declared = Read32(bytes_, 12);
        if (declared != bytes_.size())
            Fail("size is " + std::to_string(bytes_.size()) + " bytes, header says " + std::to_string(declared) +
                 " (truncated?)");
        uint64_t count = Read32(bytes_, 8);
        // Dividing bounds the count before anything is reserved for it: a pack of 100 bytes has
        // room for (100 - 16) / 24 = 3 records.
        if (count > (bytes_.size() - pack::kHeaderSize) / pack::kRecordSize)
            Fail("directory of " + std::to_string(count) + " entries does not fit the file");
        return static_cast<uint32_t>(count);
    }

    // Checks that [offset, offset + size) lies after the directory and inside the file.
    void CheckRange(size_t i, const char* what, uint64_t offset, uint64_t size, uint64_t directory_end) {
        // The sum is taken in 64 bits. In 32 bits, offset 0xFFFFFFF0 plus size 0x20 would wrap to
        // 0x10 and seem to fit.
        if (offset < directory_end || offset + size > bytes_.size())
            FailEntry(i, std::string(what) + " lies outside the file");
        // Empty data covers no bytes, so it may share its offset with a neighbour.
        if (size > 0) regions_.push_back({offset, offset + size, i});
    }

    void CheckNoOverlap() {
        // Once sorted by start, any overlap shows up between two neighbours. Ends are exclusive:
        // 40 to 43 and 43 to 50 only touch.
        std::sort(regions_.begin(), regions_.end(), [](const Region& a, const Region& b) { return a.begin < b.begin; });
        for (size_t k = 1; k < regions_.size(); ++k)
            if (regions_[k].begin < regions_[k - 1].end)
                Fail("entries " + std::to_string(regions_[k - 1].entry) + " and " + std::to_string(regions_[k].entry) +
                     " overlap");
    }

private:
    std::span<const uint8_t> bytes_;
    const std::string& origin_;
    std::vector<Region> regions_;
};

}  // namespace

const char* Describe(LookupFailure failure) {
    switch (failure) {
    case LookupFailure::kNone: return "resource found";
    case LookupFailure::kTypeNotFound: return "resource type not found";
    case LookupFailure::kNameNotFound: return "resource name not found";
    }
    return "resource not found";
}

ResourcePack ResourcePack::FromBytes(std::span<const uint8_t> bytes, std::string origin) {
    ResourcePack pack;
    pack.storage_.assign(bytes.begin(), bytes.end());
    // Set after the copy, since filling the vector allocates the memory that the view points to.
    pack.bytes_ = pack.storage_;
    pack.origin_ = std::move(origin);
    pack.Parse();
    return pack;
}

ResourcePack ResourcePack::FromStatic(std::span<const uint8_t> bytes, std::string origin) {
    return InPlace(bytes, std::move(origin), DataCheck::kChecksums);
}

ResourcePack ResourcePack::FromEmbedded(std::span<const uint8_t> bytes, std::string origin) {
    // Leaves out the checksums, which would read all the data; header, records, strings and
    // overlaps are still checked.
    return InPlace(bytes, std::move(origin), DataCheck::kShapeOnly);
}

ResourcePack ResourcePack::InPlace(std::span<const uint8_t> bytes, std::string origin, DataCheck data) {
    ResourcePack pack;
    // Only a view is kept, so the caller's bytes must outlive the pack.
    pack.bytes_ = bytes;
    pack.origin_ = std::move(origin);
    pack.Parse(data);
    return pack;
}

ResourcePack ResourcePack::FromFile(const std::filesystem::path& path) {
    ResourcePack pack;
    switch (const int err = ReadRegularFile(path, pack::kMaxPackSize, pack.storage_)) {
    case 0: break;
    case EFBIG: throw PackError("resource pack \"" + path.string() + "\" is too large");
    case EINVAL: throw PackError("resource pack \"" + path.string() + "\" is not a regular file");
    default: throw PackError("cannot read resource pack \"" + path.string() + "\": " + std::strerror(err));
    }
    pack.bytes_ = pack.storage_;
    pack.origin_ = path.string();
    pack.Parse();
    return pack;
}

void ResourcePack::Parse(DataCheck data) {
    Validator check(bytes_, origin_);
    uint32_t count = check.CheckHeader();
    const uint64_t directory_end = pack::kHeaderSize + uint64_t{count} * pack::kRecordSize;
    entries_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = pack::kHeaderSize + i * pack::kRecordSize;
        uint32_t type_offset = Read32(bytes_, at);
        uint16_t type_length = Read16(bytes_, at + 4);
        uint16_t name_length = Read16(bytes_, at + 6);
        uint32_t name_or_id = Read32(bytes_, at + 8);
        uint32_t data_offset = Read32(bytes_, at + 12);
        uint32_t data_size = Read32(bytes_, at + 16);
        uint32_t crc = Read32(bytes_, at + 20);

        if (type_length == 0 || type_length > pack::kMaxTypeLength)
            check.FailEntry(i, "has a type of " + std::to_string(type_length) + " characters");
        if (name_length > pack::kMaxNameLength)
            check.FailEntry(i, "has a name of " + std::to_string(name_length) + " characters");
        // With a name, the same field is an offset and may well exceed 65535.
        if (name_length == 0 && name_or_id > pack::kMaxId)
            check.FailEntry(i, "has id " + std::to_string(name_or_id) + ", above 65535");
        // The ranges are checked before the slices below are taken, because subspan does no
        // checking of its own.
        check.CheckRange(i, "type", type_offset, type_length, directory_end);
        if (name_length > 0) check.CheckRange(i, "name", name_or_id, name_length, directory_end);
        check.CheckRange(i, "data", data_offset, data_size, directory_end);

        auto type_bytes = bytes_.subspan(type_offset, type_length);
        if (!Printable(type_bytes, false)) check.FailEntry(i, "has an unreadable type");
        ResourceEntry entry{std::string(type_bytes.begin(), type_bytes.end()), ResourceId(0), data_offset, data_size};
        if (name_length > 0) {
            auto name_bytes = bytes_.subspan(name_or_id, name_length);
            // ResourceId would turn a stored name "#145" into the number 145, so a leading '#' is
            // refused.
            if (!Printable(name_bytes, true) || name_bytes[0] == '#') check.FailEntry(i, "has an unreadable name");
            entry.id =
                ResourceId(std::string_view(reinterpret_cast<const char*>(name_bytes.data()), name_bytes.size()));
        } else {
            entry.id = ResourceId(static_cast<int>(name_or_id));
        }
        std::string label = entry.type + " " + entry.id.ToString();
        if (data == DataCheck::kChecksums && Crc32(bytes_.subspan(data_offset, data_size)) != crc)
            check.FailEntry(i, "(" + label + ") fails its checksum");
        // emplace leaves an existing key alone and reports it, which exposes duplicates. The
        // stored i is the entry's position, as each round appends exactly one entry.
        if (!index_.emplace(Key(entry.type, entry.id), i).second)
            check.FailEntry(i, "(" + label + ") repeats an earlier entry");
        // Lets a failed lookup tell an unknown type from an unknown name.
        ++types_[UpperAscii(entry.type)];
        entries_.push_back(std::move(entry));
    }
    check.CheckNoOverlap();
}

std::string ResourcePack::Key(std::string_view type, const ResourceId& id) {
    // Numbers are spelled "#145", which no stored name can equal.
    return UpperAscii(type) + '\n' + UpperAscii(id.ToString());
}

const ResourceEntry* ResourcePack::Find(std::string_view type, const ResourceId& id, LookupFailure* failure) const {
    auto set = [&](LookupFailure f) {
        if (failure) *failure = f;
    };
    // An invalid number is held as 0 and would otherwise find a real entry "#0".
    if (id.valid()) {
        if (auto it = index_.find(Key(type, id)); it != index_.end()) {
            set(LookupFailure::kNone);
            // Points into the pack's own list, so it must not be used after the pack is gone.
            return &entries_[it->second];
        }
    }
    set(types_.count(UpperAscii(type)) ? LookupFailure::kNameNotFound : LookupFailure::kTypeNotFound);
    return nullptr;
}

std::span<const uint8_t> ResourcePack::Bytes(const ResourceEntry& entry) const {
    // The entry must come from this pack, since its offsets were checked against these bytes only.
    return bytes_.subspan(entry.offset, entry.size);
}

std::span<const uint8_t> ResourcePack::FindBytes(std::string_view type, const ResourceId& id) const {
    const ResourceEntry* entry = Find(type, id);
    // A missing resource and an empty one both give an empty span; Find tells them apart.
    return entry ? Bytes(*entry) : std::span<const uint8_t>();
}

}  // namespace plat
