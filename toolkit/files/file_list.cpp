#include "toolkit/files/file_list.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <utility>

#include <sys/stat.h>

namespace tk {
namespace fs = std::filesystem;

namespace {

std::string PatternFor(const std::string& type, bool known_types_only) {
    if (type == "JPEG") return "*.JPG";
    if (!known_types_only) return "*." + type;
    static const char* const kTypes[] = {"TXT", "BMP", "MP3", "DLL"};
    for (const char* known : kTypes)
        if (type == known) return "*." + type;
    return "*.";
}

// Folders already walked in this scan, by device and inode.
using Visited = std::set<std::pair<dev_t, ino_t>>;

bool MarkVisited(const fs::path& directory, Visited& visited) {
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0) return false;
    return visited.insert({info.st_dev, info.st_ino}).second;
}

struct Entries {
    std::vector<std::string> names;    // every entry, sorted
    std::vector<std::string> folders;  // sub-folders, sorted
};

Entries ListDirectory(const fs::path& directory) {
    Entries out;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        out.names.push_back(name);
        std::error_code kind_error;
        if (it->is_directory(kind_error)) out.folders.push_back(name);
    }
    std::sort(out.names.begin(), out.names.end());
    std::sort(out.folders.begin(), out.folders.end());
    return out;
}

void Walk(const fs::path& directory, const std::string& prefix, const std::string& pattern,
          std::vector<std::unique_ptr<CFileItem>>& items, Visited& visited) {
    if (!MarkVisited(directory, visited)) return;
    const Entries entries = ListDirectory(directory);
    for (const std::string& name : entries.names)
        if (MatchesPattern(name, pattern)) items.push_back(std::make_unique<CFileItem>(prefix, name));
    for (const std::string& folder : entries.folders)
        Walk(directory / folder, prefix + folder + "//", pattern, items, visited);
}

}  // namespace

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool MatchesPattern(const std::string& name, const std::string& pattern) {
    if (name == "." || name == "..") return false;
    if (pattern.size() < 2 || pattern.compare(0, 2, "*.") != 0) return false;
    const std::string wanted = pattern.substr(2);
    const std::size_t dot = name.rfind('.');
    if (wanted.empty()) return dot == std::string::npos;
    return dot != std::string::npos && UpperAscii(name.substr(dot + 1)) == UpperAscii(wanted);
}

CFileItem::CFileItem(const std::string& folder_prefix, const std::string& file_name)
    : folder(UpperAscii(folder_prefix)), leaf_name(UpperAscii(file_name)) {}

void CFileList::SetType(const std::string& new_type) {
    type = new_type;
    pattern = PatternFor(type, true);
    Visited visited;
    std::error_code error;
    const fs::path here = fs::current_path(error);
    if (!error) Walk(here, "", pattern, items, visited);
}

void CFileList::ScanFolder(const std::string& folder, const std::string& new_type) {
    Clear();
    type = new_type;
    pattern = PatternFor(type, false);
    std::string native = folder;
    std::replace(native.begin(), native.end(), '\\', '/');
    std::error_code error;
    if (native.empty() || !fs::is_directory(native, error)) return;
    Visited visited;
    Walk(fs::path(native), folder, pattern, items, visited);
}

CFileItem* CFileList::GetItem(int index) {
    if (index < 0 || index >= GetCount()) return nullptr;
    return items[static_cast<std::size_t>(index)].get();
}

}  // namespace tk
