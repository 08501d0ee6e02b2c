#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tk {

// One file found by CFileList: the folder prefix with the sub-folders on the
// way ("//" after each) and the file's name, both upper-cased.
class CFileItem {
public:
    CFileItem(const std::string& folder_prefix, const std::string& file_name);
    virtual ~CFileItem() = default;

    void GetPath(std::string& out) const { out = folder + leaf_name; }
    std::string GetPath() const { return folder + leaf_name; }

    std::string folder;
    std::string leaf_name;
};

// Every file of one type in a folder tree: a folder's own matches first,
// then its sub-folders depth first, names in byte order. The walk works on
// paths and never changes the process's current folder; a folder reached
// twice (through a link) is walked once.
class CFileList {
public:
    CFileList() = default;
    virtual ~CFileList() = default;

    // Searches the current folder for `type`, adding to the list.
    void SetType(const std::string& type);
    // Clears the list and searches folder (a path relative to the current
    // folder or absolute; "\" separators accepted) with folder as prefix.
    void ScanFolder(const std::string& folder, const std::string& type);
    void Clear() { items.clear(); }
    int GetCount() const { return static_cast<int>(items.size()); }
    CFileItem* GetItem(int index);

    std::vector<std::unique_ptr<CFileItem>> items;
    std::string type;
    std::string pattern;  // "*." followed by the extension

private:
    void Scan(const std::filesystem::path& directory, const std::string& prefix);
};

// The wildcard rule of the patterns used here: "*.EXT" matches names whose
// extension is EXT in any letter case; "*." matches names without one.
bool MatchesPattern(const std::string& name, const std::string& pattern);
std::string UpperAscii(std::string text);

}  // namespace tk
