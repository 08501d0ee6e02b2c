#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

namespace {

// Opens and checks the file; `st` is what the check read, so a reader needs
// no second look for the size.
int OpenChecked(const std::filesystem::path& path, uint64_t max_bytes, int& fd, struct stat& st) {
    fd = -1;
    const int opened = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (opened < 0) return errno;
    int err = 0;
    if (fstat(opened, &st) != 0) {
        err = errno;
    } else if (!S_ISREG(st.st_mode)) {
        err = EINVAL;
    } else if (static_cast<uint64_t>(st.st_size) > max_bytes) {
        err = EFBIG;
    }
    if (err != 0) {
        close(opened);
        return err;
    }
    fd = opened;
    return 0;
}

}  // namespace

int OpenRegularFile(const std::filesystem::path& path, uint64_t max_bytes, int& fd) {
    struct stat st {};
    return OpenChecked(path, max_bytes, fd, st);
}

int ReadRegularFile(const std::filesystem::path& path, uint64_t max_bytes, std::vector<uint8_t>& out) {
    out.clear();
    int fd = -1;
    struct stat st {};
    if (const int err = OpenChecked(path, max_bytes, fd, st)) return err;
    int err = 0;
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0) break;  // the file shrank meanwhile: what is there
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    close(fd);
    if (err != 0) out.clear();
    return err;
}

}  // namespace plat
