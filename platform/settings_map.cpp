/*
 * Files each value under its folded name while the value keeps its spelling, so lookups ignore
 * ASCII case. Put overwrites an existing entry; Insert leaves it alone and reports the clash.
 */
#include "platform/settings_map.h"

#include <utility>

#include "platform/ascii_case.h"

namespace plat {

std::string FoldSettingsName(std::string_view name) { return UpperAscii(name); }

const SettingsValue* SettingsMap::Find(std::string_view name) const {
    auto it = values_.find(FoldSettingsName(name));
    return it == values_.end() ? nullptr : &it->second;
}

void SettingsMap::Put(std::string_view name, SettingsKind kind, std::vector<uint8_t> data) {
    auto [it, inserted] = values_.try_emplace(FoldSettingsName(name));
    if (inserted) it->second.name = std::string(name);
    it->second.kind = kind;
    it->second.data = std::move(data);
}

bool SettingsMap::Insert(SettingsValue value) {
    // Built first, since value is moved away in the next statement.
    std::string key = FoldSettingsName(value.name);
    return values_.try_emplace(std::move(key), std::move(value)).second;
}

}  // namespace plat
