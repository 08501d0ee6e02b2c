/*
 * Keeps one built page and compares a fresh stat of the file with the one the page was built from,
 * rebuilding when they differ. The look comes before the read, so a change in between leaves the
 * older identity stored and the next call rebuilds. A missing file yields the page of an empty
 * text.
 */
#include "server/news_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "server/info_pages.h"

namespace server {
namespace {

constexpr size_t kMaxNewsBytes = 16 * 1024;

int64_t Nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

}  // namespace

std::shared_ptr<const std::string> NewsFile::Payload() {
    Identity now = Look(file_);
    if (!payload_ || built_from_ != now) {
        std::string page = NewsPage(now == Identity{} ? std::string() : Read());
        page.push_back('\0');
        payload_ = std::make_shared<const std::string>(std::move(page));
        built_from_ = now;
    }
    return payload_;
}

NewsFile::Identity NewsFile::Look(const std::filesystem::path& file) {
    struct stat s {};
    // Only a regular file: a FIFO or a device would hold the loop.
    if (stat(file.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return {};
    return {s.st_dev, s.st_ino, s.st_size, Nanoseconds(s.st_mtim), Nanoseconds(s.st_ctim)};
}

std::string NewsFile::Read() const {
    std::string raw;
    // O_NONBLOCK keeps the open from waiting on a FIFO put there since the look.
    int fd = open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return raw;
    struct stat s {};
    if (fstat(fd, &s) == 0 && S_ISREG(s.st_mode)) {
        raw.resize(kMaxNewsBytes);
        size_t got = 0;
        ssize_t n;
        // Stops at end of file, an error or 16 KiB.
        while (got < raw.size() && (n = read(fd, raw.data() + got, raw.size() - got)) > 0)
            got += static_cast<size_t>(n);
        raw.resize(got);
    }
    close(fd);
    return raw;
}

}  // namespace server
