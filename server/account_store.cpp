/*
 * Holds the accounts in a map in memory and moves them to and from one text file as a whole. Load
 * replaces the map with the file's contents, checking each line. Find and Add touch only memory,
 * so a change outlives the process only after a Save. Save writes every account to a temporary
 * file beside the real one and renames it into place.
 */
#include "server/account_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "server/password_hash.h"
#include "server/player_name.h"

namespace server {
namespace {

constexpr std::string_view kHeader = "quorvel-server accounts 1";
constexpr char kSeparator = '\t';
constexpr size_t kFields = 6;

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

// write may take only part: of 10,000 bytes it may accept 4,096, and the loop goes on with the
// other 5,904. A zero return counts as failure, which keeps the loop from running for ever.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

void AccountStore::Load() {
    accounts_.clear();
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        if (std::filesystem::exists(file_)) {
            throw AccountFileError(file_.string() + ": cannot be read");
        }
        return;
    }
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        throw AccountFileError(file_.string() + " line " + std::to_string(number) + ": " + why);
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
        if (!ParseCount(fields[2], a.rating) || !ParseCount(fields[3], a.wins) ||
            !ParseCount(fields[4], a.losses) || !ParseCount(fields[5], a.stalemates)) {
            fail("invalid number");
        }
        // emplace would quietly keep the first of two equal names, so the repeat is caught before
        // it.
        if (accounts_.count(a.name)) fail("repeated player name");
        accounts_.emplace(a.name, std::move(a));
    }
    if (number == 0 && std::filesystem::file_size(file_) > 0) fail("not an accounts file");
}

bool AccountStore::Save(std::string* error) const {
    // Reads errno, so it has to run before another call can change it.
    auto report = [&](const std::string& what) {
        if (error) *error = file_.string() + ": " + what + ": " + std::strerror(errno);
        return false;
    };
    std::ostringstream text;
    text << kHeader << '\n';
    for (const auto& [name, a] : accounts_) {
        text << a.name << kSeparator << a.password_hash << kSeparator << a.rating << kSeparator << a.wins
             << kSeparator << a.losses << kSeparator << a.stalemates << '\n';
    }
    // In the same folder because a rename cannot cross file systems. mkstemp replaces the X's in
    // place, so temp then holds the real name.
    std::string temp = file_.string() + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return report("cannot create a temporary file");
    // The contents are flushed before the rename, or a crash could leave the new name on an
    // incomplete file.
    bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteAll(fd, text.str()) && fsync(fd) == 0;
    // close stands first so that it runs even after a failure.
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), file_.c_str()) != 0) {
        int saved = errno;
        unlink(temp.c_str());
        errno = saved;
        return report("cannot write");
    }
    // The rename itself must reach the disk too.
    int dir = open(file_.parent_path().empty() ? "." : file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    // A failure here is not reported: the file is already replaced.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

// The pointer stays good while other accounts are added, as map entries do not move; Load ends it.
// Do not change the name through it, since the map's key would keep the old one.
Account* AccountStore::Find(const std::string& name) {
    auto it = accounts_.find(name);
    return it == accounts_.end() ? nullptr : &it->second;
}

const Account* AccountStore::Find(const std::string& name) const {
    auto it = accounts_.find(name);
    return it == accounts_.end() ? nullptr : &it->second;
}

Account& AccountStore::Add(Account account) {
    std::string name = account.name;
    return accounts_.insert_or_assign(name, std::move(account)).first->second;
}

}  // namespace server
