#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The kind a value was written with. Readers may ignore it: an integer read
// of a text value takes its bytes, as the stored data are what counts.
enum class SettingsKind : uint8_t { Integer = 1, Text = 2, Bytes = 3 };

struct SettingsValue {
    std::string name;  // spelling of the first write; later writes keep it
    SettingsKind kind = SettingsKind::Bytes;
    std::vector<uint8_t> data;

    bool operator==(const SettingsValue&) const = default;
};

// Names are opaque bytes compared without regard to ASCII case only; any
// other byte (including "/", "\", newline, "=" and bytes above 0x7F) is
// compared exactly.
std::string FoldSettingsName(std::string_view name);

// Values by name, ordered by folded name so that the file is deterministic.
class SettingsMap {
public:
    using Storage = std::map<std::string, SettingsValue>;

    const SettingsValue* Find(std::string_view name) const;
    // Stores the value; a name already present keeps its first spelling.
    void Put(std::string_view name, SettingsKind kind, std::vector<uint8_t> data);
    // False when a name equal to it without regard to case is already present.
    bool Insert(SettingsValue value);

    size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    Storage::const_iterator begin() const { return values_.begin(); }
    Storage::const_iterator end() const { return values_.end(); }
    bool operator==(const SettingsMap&) const = default;

private:
    Storage values_;  // key: folded name
};

}  // namespace plat
