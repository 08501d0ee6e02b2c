/*
 * Makes resource ids from numbers or text and prints them back; a number out of range is stored as
 * 0 and told apart only by the validity flag.
 */
#include "platform/resources/resource_id.h"

#include <charconv>

namespace plat {

ResourceId::ResourceId(int id) : numeric_(true) {
    valid_ = id >= 0 && id <= 0xFFFF;
    id_ = valid_ ? static_cast<uint16_t>(id) : 0;
}

ResourceId::ResourceId(std::string_view name) {
    if (name.size() > 1 && name[0] == '#') {
        unsigned value = 0;
        auto digits = name.substr(1);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole rest must be a number of 16 bits: "#145" becomes 145, "#12a" and "#70000" stay
        // names.
        if (ec == std::errc() && end == digits.data() + digits.size() && value <= 0xFFFF) {
            numeric_ = true;
            id_ = static_cast<uint16_t>(value);
            return;
        }
    }
    name_ = name;
    valid_ = !name.empty();
}

std::string ResourceId::ToString() const { return numeric_ ? "#" + std::to_string(id_) : name_; }

}  // namespace plat
