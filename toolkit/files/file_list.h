#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/directory_listing.h"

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
    // The same file as the walk found it: the folder as given, then the
    // names in their own letter case. Open this one: on a disk that tells
    // case apart, the upper-cased path may name another file or none.
    std::string found_path;
};

// Every file of one type in a folder tree: a folder's own matches first,
// then its sub-folders depth first, in the platform's listing order. The walk
// works on stored paths and never changes the current folder; links to
// folders are not entered, so a link cycle cannot recurse. One search reads
// a bounded number of folder entries, so a folder such as "/" costs a
// moment and yields what was found up to then.
inline constexpr size_t kMaxFileListEntriesRead = 20000;

class CFileList {
public:
    explicit CFileList(size_t max_entries_read = kMaxFileListEntriesRead);
    virtual ~CFileList() = default;

    // Searches the current folder for `type`, adding to the list.
    void SetType(const std::string& type);
    // Clears the list and searches folder (a stored path: relative to the
    // current folder or absolute, "\" separators, any letter case) with
    // folder as prefix.
    void ScanFolder(const std::string& folder, const std::string& type);
    void Clear() { items.clear(); }
    int GetCount() const { return static_cast<int>(items.size()); }
    CFileItem* GetItem(int index);

    std::vector<std::unique_ptr<CFileItem>> items;
    std::string type;
    std::string pattern;  // "*." followed by the extension

private:
    // The recursive search of a stored folder ("" = the current folder).
    void Scan(const std::string& folder, const std::string& prefix, plat::ListingBudget& budget);

    size_t max_entries_read_;
};

}  // namespace tk
