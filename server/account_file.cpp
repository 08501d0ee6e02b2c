/*
 * Turns the earlier text file into accounts, and clears away temporaries left beside it.
 * ReadAccountFile gets the whole text through ReadRegularFile, which refuses the wrong kind of
 * file and bounds the size, then passes it to ParseAccountText, which checks line by line and
 * stops at the first bad one. Nothing partial is returned: a call gives every account or throws
 * AccountFileError. RemoveAccountFileTemporaries works apart from these and judges a file by its
 * name and its first bytes.
 */
#include "server/account_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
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

// Two tabs in a row give an empty field, so the number of fields is always one more than the
// number of tabs. The views point into line.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find(kSeparator, start);
        // For the last field tab is npos, and substr cuts the oversized length to what is left.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// Figures past this are not a server's own (a billion games is a game a
// second for thirty years), and keep the sums of later games far from the
// 32-bit limits.
constexpr int32_t kMaxFigure = 1'000'000'000;

// An account line holds a name of at most 32 bytes, a hash of at most 127
// and four figures.
constexpr size_t kMaxLineBytes = 512;
constexpr uintmax_t kMaxFileBytes = 64 << 20;

// The whole field must be a number that fits: "12x", "+5", an empty field and "3000000000" all
// fail. A minus sign passes here, and the range check in ParseAccountText decides where it is
// allowed.
bool ParseCount(std::string_view text, int32_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::string KindOfFile(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISDIR(mode)) return "a folder";
    return "something else";
}

[[noreturn]] void Refuse(const std::filesystem::path& file, const std::string& why) {
    throw AccountFileError(file.string() + ": " + why);
}

std::string TooLarge(uintmax_t bytes) {
    return "too large: " + std::to_string(bytes) + " bytes, at most " + std::to_string(kMaxFileBytes);
}

// The whole text of a regular file of bounded size; nothing when it is missing.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file) {
    struct stat before {};
    if (stat(file.c_str(), &before) != 0) {
        // Only a missing file counts as no accounts. Any other failure, a forbidden folder say,
        // must stop the start, or a new database would be made without the accounts.
        if (errno == ENOENT) return std::nullopt;
        Refuse(file, std::string("cannot be read: ") + std::strerror(errno));
    }
    if (!S_ISREG(before.st_mode)) Refuse(file, "not a regular file but " + KindOfFile(before.st_mode));
    if (static_cast<uintmax_t>(before.st_size) > kMaxFileBytes)
        Refuse(file, TooLarge(static_cast<uintmax_t>(before.st_size)));
    // Not blocking, and checked again once open: the name may have been
    // given to something else in between.
    int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) Refuse(file, std::string("cannot be read: ") + std::strerror(errno));
    std::string text;
    struct stat opened {};
    // fstat looks at what was opened, whatever the name now refers to.
    bool regular = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    char chunk[64 * 1024];
    ssize_t n = 0;
    // The file may have grown since its size was checked, so the loop checks too, and holds at
    // most one chunk more than the limit. When the file is not regular nothing is read and n stays
    // 0.
    while (regular && text.size() <= kMaxFileBytes && (n = read(fd, chunk, sizeof chunk)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(chunk, static_cast<size_t>(n));
    }
    int error = errno;
    close(fd);
    if (!regular) Refuse(file, "not a regular file");
    if (n < 0) Refuse(file, std::string("cannot be read: ") + std::strerror(error));
    if (text.size() > kMaxFileBytes) Refuse(file, TooLarge(text.size()));
    return text;
}

// For the base "accounts" a match has 8 + 1 + 6 = 15 characters, as in "accounts.Ab12Cd";
// "accounts.imported" has 17 and is kept.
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
    // The header must start with what was read, not the other way round, since a write can be
    // killed within the header: an empty file passes, and so does one holding only "quorvel".
    return std::string_view(kHeader).starts_with(start);
}

}  // namespace

std::vector<Account> ReadAccountFile(const std::filesystem::path& file) {
    std::optional<std::string> text = ReadRegularFile(file);
    return text ? ParseAccountText(*text, file.string()) : std::vector<Account>();
}

std::vector<Account> ParseAccountText(std::string_view text, const std::string& file) {
    std::vector<Account> accounts;
    std::set<std::string, std::less<>> names;
    int number = 0;
    auto fail = [&](const std::string& why) {
        throw AccountFileError(file + " line " + std::to_string(number) + ": " + why);
    };
    size_t start = 0;
    while (start < text.size()) {
        // A last line without a newline ends at the end of the text; start then passes the size
        // and ends the loop.
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (line.size() > kMaxLineBytes) fail("longer than " + std::to_string(kMaxLineBytes) + " bytes");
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
        const std::pair<const char*, int32_t> figures[] = {
            {"rating", a.rating}, {"wins", a.wins}, {"losses", a.losses}, {"stalemates", a.stalemates}};
        for (auto [what, value] : figures) {
            // Compares pointers, which works because what is copied from the same table: only the
            // rating's row matches. So a rating of -5 is accepted and -5 wins are refused.
            int32_t least = what == figures[0].first ? -kMaxFigure : 0;
            if (value < least || value > kMaxFigure)
                fail(std::string(what) + " " + std::to_string(value) + " out of range (" + std::to_string(least) +
                     " to " + std::to_string(kMaxFigure) + ")");
        }
        if (!names.insert(a.name).second) fail("repeated player name");
        accounts.push_back(std::move(a));
    }
    return accounts;
}

void RemoveAccountFileTemporaries(const std::filesystem::path& file) {
    std::error_code ec;
    std::string base = file.filename().string();
    // With ec, a folder that cannot be opened gives no entries instead of a throw.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
        if (!entry.is_regular_file(ec) || !IsTemporaryName(entry.path().filename().string(), base)) continue;
        if (LooksLikeTemporary(entry.path())) std::filesystem::remove(entry.path(), ec);
    }
}

}  // namespace server
