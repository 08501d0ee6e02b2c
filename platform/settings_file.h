#pragma once
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/settings_map.h"

struct stat;

namespace plat {

// One settings file held open for a run: values are read from memory and
// every write rewrites the whole file atomically and durably (temporary file
// in the same folder, fsync, rename, fsync of the folder). The file is mode
// 0600; folders created on the way are 0700.
//
// Writes take an exclusive lock on the folder and first reload the file when
// another process changed it, so two running instances lose no value; reads
// reload a changed file too.
//
// A file that was read and found malformed (or is no regular file, or is
// larger than kMaxSettingsFileBytes) is reported once on stderr, renamed aside
// with the suffix ".corrupt" (".corrupt.1", ... when taken) and read as empty;
// it is never overwritten. A file that cannot be read (no descriptor or
// memory left, no permission) stays where it is: the values in memory are
// kept, the failure is reported once, and writes fail until it reads again.
// Temporary files that killed writers left are removed at Open, once no
// other writer can be at work.
class SettingsFile {
public:
    SettingsFile() = default;
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Opens the file, creating it (empty) and its folders when missing.
    // Returns 0 or an errno value; on failure the file is not open.
    int Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const { return dir_fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }

    // Null when there is no such value or the file is not open.
    const SettingsValue* Find(std::string_view name);
    // Returns 0 or an errno value (EFBIG when the file would grow past
    // kMaxSettingsFileBytes); the value is kept only when it reached the disk.
    int Put(std::string_view name, SettingsKind kind, std::span<const uint8_t> data);

    // Set once a malformed file was found since Open: the name it was kept
    // under, empty when it could not be set aside. The report on stderr is
    // for the log; this is for telling the player.
    const std::optional<std::filesystem::path>& damaged_file() const { return damaged_file_; }

private:
    struct Stamp {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t mtime_sec = 0;
        int64_t mtime_nsec = 0;
        bool operator==(const Stamp&) const = default;
    };

    static Stamp StampOf(const struct stat& st);
    bool Refresh();  // false when no file is there
    void LoadExisting();
    void ReadFailed(int err);
    void RemoveLeftoverTemporaries();
    int Save(const SettingsMap& values);
    void SetAside(const std::string& reason);

    std::filesystem::path path_;
    int dir_fd_ = -1;  // the folder: locked around writes, fsynced after renames
    SettingsMap values_;
    std::optional<Stamp> stamp_;  // of the file last read or written
    int read_error_ = 0;          // why the file present could not be read; 0 when it could
    std::optional<std::filesystem::path> damaged_file_;
};

}  // namespace plat
