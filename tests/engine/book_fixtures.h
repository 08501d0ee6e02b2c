#pragma once
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/opening_book.h"

namespace engine::testing {

inline std::vector<uint8_t> ReadBookFile(const char* name) {
    std::ifstream f(std::string(QV_BUILD_DIR) + "/books/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// The books the build made, picking with the given generator.
inline OpeningBook BuiltBooks(RandomSource random = {}) {
    return OpeningBook(ReadBookFile("bookw.bin"), ReadBookFile("bookb.bin"), std::move(random));
}

}  // namespace engine::testing
