#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ascii_case.h"

namespace plat {

// A resource is named either by text or by a 16-bit number. Text of the form
// "#145" names the number 145, as stored resource names sometimes do.
class ResourceId {
public:
    ResourceId(int id);  // NOLINT: ids are written as plain numbers at call sites
    ResourceId(const char* name) : ResourceId(std::string_view(name)) {}
    ResourceId(const std::string& name) : ResourceId(std::string_view(name)) {}
    ResourceId(std::string_view name);

    bool numeric() const { return numeric_; }
    uint16_t id() const { return id_; }
    const std::string& name() const { return name_; }
    // "face2d" or "#997", for messages.
    std::string ToString() const;
    // A negative or too large number names nothing; lookups then fail.
    bool valid() const { return valid_; }

private:
    std::string name_;
    uint16_t id_ = 0;
    bool numeric_ = false;
    bool valid_ = true;
};

}  // namespace plat
