#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace server {

// The news page of the news file, built once and kept while the file stays
// as it was: a request costs one look at the file's size and times, not a
// read and a rebuild, and every answer shares the one page.
class NewsFile {
public:
    explicit NewsFile(std::filesystem::path file) : file_(std::move(file)) {}

    // The page as a text payload (the text and its terminating zero) for
    // the file as it is now.
    std::shared_ptr<const std::string> Payload();

private:
    // What tells one state of the file from another; all zero for no
    // (regular) file.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        int64_t modified_ns = 0;
        int64_t changed_ns = 0;
        bool operator==(const Identity&) const = default;
    };
    static Identity Look(const std::filesystem::path& file);
    std::string Read() const;

    std::filesystem::path file_;
    std::optional<Identity> built_from_;
    std::shared_ptr<const std::string> payload_;
};

}  // namespace server
