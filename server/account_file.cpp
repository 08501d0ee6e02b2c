#include "server/account_file.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <set>
#include <string_view>

#include "server/password_hash.h"
#include "server/player_name.h"

namespace server {
namespace {

constexpr std::string_view kHeader = "quorvel-server accounts 1";
constexpr char kSeparator = '\t';
constexpr size_t kFields = 6;
// mkstemp's six letters and digits after the file's name and a dot.
constexpr size_t kTemporarySuffix = 6;

std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find(kSeparator, start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

bool ParseCount(std::string_view text, int32_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool IsTemporaryName(const std::string& name, const std::string& base) {
    if (name.size() != base.size() + 1 + kTemporarySuffix || !name.starts_with(base + '.')) return false;
    return std::all_of(name.end() - kTemporarySuffix, name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

// What such a temporary holds: nothing yet, or the start of an accounts file.
bool LooksLikeTemporary(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string start(kHeader.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<size_t>(in.gcount()));
    return std::string_view(kHeader).starts_with(start);
}

}  // namespace

std::vector<Account> ReadAccountFile(const std::filesystem::path& file) {
    std::vector<Account> accounts;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (std::filesystem::exists(file)) throw AccountFileError(file.string() + ": cannot be read");
        return accounts;
    }
    std::set<std::string> names;
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        throw AccountFileError(file.string() + " line " + std::to_string(number) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++number;
        if (number == 1) {
            if (line != kHeader) fail("not an accounts file");
            continue;
        }
        if (line.empty()) continue;
        auto fields = Split(line);
        if (fields.size() != kFields) fail("expected 6 fields");
        Account a;
        a.name = std::string(fields[0]);
        a.password_hash = std::string(fields[1]);
        if (!IsValidPlayerName(a.name)) fail("invalid player name");
        if (!LooksLikePasswordHash(a.password_hash)) fail("invalid password hash");
        if (!ParseCount(fields[2], a.rating) || !ParseCount(fields[3], a.wins) || !ParseCount(fields[4], a.losses) ||
            !ParseCount(fields[5], a.stalemates)) {
            fail("invalid number");
        }
        if (!names.insert(a.name).second) fail("repeated player name");
        accounts.push_back(std::move(a));
    }
    if (number == 0 && std::filesystem::file_size(file) > 0) fail("not an accounts file");
    return accounts;
}

void RemoveAccountFileTemporaries(const std::filesystem::path& file) {
    std::error_code ec;
    std::string base = file.filename().string();
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
        if (!entry.is_regular_file(ec) || !IsTemporaryName(entry.path().filename().string(), base)) continue;
        if (LooksLikeTemporary(entry.path())) std::filesystem::remove(entry.path(), ec);
    }
}

}  // namespace server
