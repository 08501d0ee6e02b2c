#pragma once
// The load tools' command lines: `--name value` pairs, each setting a field.
#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace serverload {

using OptionField = std::variant<int*, std::string*>;

// Sets the field each name in argv stands for; says what is wrong and
// returns false on an unknown name, a missing value or a number that is not one.
inline bool ReadOptions(int argc, char** argv, const std::map<std::string_view, OptionField>& fields) {
    for (int i = 1; i < argc; i += 2) {
        const auto field = fields.find(argv[i]);
        if (field == fields.end()) {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return false;
        }
        if (i + 1 == argc) {
            std::fprintf(stderr, "%s needs a value\n", argv[i]);
            return false;
        }
        const std::string_view value = argv[i + 1];
        if (std::string* const* text = std::get_if<std::string*>(&field->second)) {
            **text = value;
            continue;
        }
        const char* const end = value.data() + value.size();
        const auto [stop, error] = std::from_chars(value.data(), end, *std::get<int*>(field->second));
        if (error != std::errc{} || stop != end) {
            std::fprintf(stderr, "%s takes a whole number, not %s\n", argv[i], argv[i + 1]);
            return false;
        }
    }
    return true;
}

}  // namespace serverload
