#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace plat {

// Opens a regular file of at most max_bytes for reading. The file is opened
// without blocking and checked before anything is read, so a FIFO, device
// or folder in a file's place is refused at once instead of stopping the
// program. Returns 0 with the descriptor (close-on-exec, the caller's to
// close) in fd, else an errno value, EINVAL for what is no regular file, or
// EFBIG for a file past max_bytes.
int OpenRegularFile(const std::filesystem::path& path, uint64_t max_bytes, int& fd);

// Reads a whole regular file of at most max_bytes into out, checked as by
// OpenRegularFile, whose result it returns.
int ReadRegularFile(const std::filesystem::path& path, uint64_t max_bytes, std::vector<uint8_t>& out);

}  // namespace plat
