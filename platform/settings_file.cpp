#include "platform/settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/settings_format.h"

namespace plat {

namespace {

void Report(const std::string& message) { std::fprintf(stderr, "settings: %s\n", message.c_str()); }

int MakeFolders(const std::filesystem::path& dir) {
    if (dir.empty()) return 0;
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    if (dir.has_parent_path() && dir.parent_path() != dir) {
        if (int err = MakeFolders(dir.parent_path())) return err;
    }
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    return 0;
}

int WriteAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return 0;
}

// Temporary files are the settings file's name, this infix and six
// characters from mkostemp.
constexpr const char* kTempInfix = ".tmp.";
constexpr size_t kTempRandomChars = 6;

// Reads the whole file into out; 0 or an errno value.
int ReadAll(int fd, std::vector<uint8_t>& out, size_t expected) {
    out.resize(expected);
    size_t got = 0;
    while (got < out.size()) {
        ssize_t n = read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return 0;
}

bool IsOurTemporary(std::string_view name, std::string_view file_name) {
    const std::string prefix = std::string(file_name) + kTempInfix;
    if (name.size() != prefix.size() + kTempRandomChars || !name.starts_with(prefix)) return false;
    return std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Every writer holds this lock from creating its temporary to renaming or
// removing it; each instance opens the folder itself, so two instances (or
// two files in one process) exclude each other.
class FolderLock {
public:
    explicit FolderLock(int fd) : fd_(fd) {
        int result;
        while ((result = flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        held_ = result == 0;
    }
    ~FolderLock() {
        if (held_) flock(fd_, LOCK_UN);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // False on a file system without locks: then another writer may be at work.
    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

}  // namespace

SettingsFile::~SettingsFile() { Close(); }

SettingsFile::Stamp SettingsFile::StampOf(const struct stat& st) {
    return Stamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
                 static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

void SettingsFile::Close() {
    if (dir_fd_ >= 0) close(dir_fd_);
    dir_fd_ = -1;
    values_ = {};
    stamp_.reset();
    read_error_ = 0;
    damaged_file_.reset();
}

int SettingsFile::Open(const std::filesystem::path& path) {
    Close();
    if (!path.has_filename()) return EINVAL;
    // Absolute, because the program changes its current folder while it runs.
    std::error_code error;
    path_ = std::filesystem::absolute(path, error);
    if (error) return error.value();
    const std::filesystem::path dir = path_.parent_path();
    if (int err = MakeFolders(dir)) return err;
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    dir_fd_ = fd;

    int err = 0;
    {
        FolderLock lock(dir_fd_);
        if (lock.held()) RemoveLeftoverTemporaries();
        struct stat st {};
        if (stat(path_.c_str(), &st) == 0) {
            LoadExisting();
        } else if (errno == ENOENT) {
            // A first run leaves an empty store on disk, as the original key was created.
            err = Save(values_);
        } else {
            err = errno;
        }
    }
    if (err != 0) Close();
    return err;
}

const SettingsValue* SettingsFile::Find(std::string_view name) {
    if (!IsOpen()) return nullptr;
    Refresh();
    return values_.Find(name);
}

int SettingsFile::Put(std::string_view name, SettingsKind kind, std::span<const uint8_t> data) {
    if (!IsOpen()) return EBADF;
    if (name.size() > kMaxSettingsNameBytes) return ENAMETOOLONG;
    FolderLock lock(dir_fd_);
    bool present = Refresh();
    // Writing now would replace a file we could not read with what we hold.
    if (read_error_ != 0) return read_error_;
    const SettingsValue* old = values_.Find(name);
    if (present && old && old->kind == kind && std::ranges::equal(old->data, data)) return 0;

    SettingsMap next = values_;
    next.Put(name, kind, std::vector<uint8_t>(data.begin(), data.end()));
    if (int err = Save(next)) return err;
    values_ = std::move(next);
    return 0;
}

bool SettingsFile::Refresh() {
    struct stat st {};
    if (stat(path_.c_str(), &st) != 0) {
        if (errno == ENOENT) read_error_ = 0;  // nothing left there to overwrite
        return false;
    }
    if (stamp_ != StampOf(st)) LoadExisting();
    return true;
}

void SettingsFile::LoadExisting() {
    // Without O_NONBLOCK a FIFO in the file's place would block here, with
    // the folder lock held, until some writer opened it.
    int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return ReadFailed(errno);
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        return ReadFailed(err);
    }
    std::string malformed;
    std::vector<uint8_t> bytes;
    if (!S_ISREG(st.st_mode)) {
        malformed = "not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > kMaxSettingsFileBytes) {
        malformed = "file too large";
    } else if (int err = ReadAll(fd, bytes, static_cast<size_t>(st.st_size))) {
        close(fd);
        return ReadFailed(err);
    }
    close(fd);
    // The stamp is taken for a malformed file too, so that it is reported
    // once and not again at every refresh.
    stamp_ = StampOf(st);
    read_error_ = 0;
    if (malformed.empty()) {
        SettingsDecodeResult decoded = DecodeSettings(bytes);
        if (decoded.values) {
            values_ = std::move(*decoded.values);
            return;
        }
        malformed = decoded.error;
    }
    values_ = {};
    SetAside(malformed);
}

void SettingsFile::ReadFailed(int err) {
    // Out of descriptors or memory, or no permission: the file may be sound,
    // so it stays where it is and we go on with what we hold. No stamp is
    // kept, so the next access reads it again.
    stamp_.reset();
    if (read_error_ != err)
        Report("cannot read \"" + path_.string() + "\" (" + std::strerror(err) +
               "); going on with the settings in memory and saving none until it can be read");
    read_error_ = err;
}

// Only called with the folder lock held: no live writer is then between
// creating a temporary and renaming it, so every temporary of ours is a
// killed writer's, however recent.
void SettingsFile::RemoveLeftoverTemporaries() {
    const int fd = openat(dir_fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    const std::string file_name = path_.filename().string();
    while (const dirent* entry = readdir(dir)) {
        if (!IsOurTemporary(entry->d_name, file_name)) continue;
        struct stat st {};
        if (fstatat(dir_fd_, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        unlinkat(dir_fd_, entry->d_name, 0);
    }
    closedir(dir);
}

int SettingsFile::Save(const SettingsMap& values) {
    std::vector<uint8_t> bytes = EncodeSettings(values);
    // The reader sets aside a file past this size; the value is refused instead.
    if (bytes.size() > kMaxSettingsFileBytes) return EFBIG;
    std::string name = path_.string() + kTempInfix + std::string(kTempRandomChars, 'X');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    int err = 0;
    if (fchmod(fd, 0600) != 0 || (err = WriteAll(fd, bytes)) != 0 || fsync(fd) != 0 || fstat(fd, &st) != 0) {
        err = err ? err : errno;
        close(fd);
        unlink(name.c_str());
        return err;
    }
    if (close(fd) != 0 || rename(name.c_str(), path_.c_str()) != 0) {
        err = errno;
        unlink(name.c_str());
        return err;
    }
    // The rename is done; a folder that cannot be synced still holds the new file.
    fsync(dir_fd_);
    stamp_ = StampOf(st);
    return 0;
}

void SettingsFile::SetAside(const std::string& reason) {
    const std::string from = path_.string();
    for (int i = 0; i < 100; ++i) {
        std::string to = from + ".corrupt" + (i == 0 ? "" : "." + std::to_string(i));
        // link() never replaces an older copy kept aside; rename() serves
        // file systems without hard links and folders in the file's place.
        bool kept = false;
        if (link(from.c_str(), to.c_str()) == 0) {
            unlink(from.c_str());
            kept = true;
        } else if (errno == EEXIST) {
            continue;
        } else {
            struct stat st {};
            kept = lstat(to.c_str(), &st) != 0 && errno == ENOENT && rename(from.c_str(), to.c_str()) == 0;
        }
        if (!kept) break;
        fsync(dir_fd_);
        if (!damaged_file_) damaged_file_ = to;
        Report("\"" + from + "\" is unreadable (" + reason + "); kept as \"" + to + "\", starting with no settings");
        return;
    }
    if (!damaged_file_) damaged_file_ = std::filesystem::path();
    Report("\"" + from + "\" is unreadable (" + reason + ") and could not be set aside; starting with no settings");
}

}  // namespace plat
