/*
 * Collects the files of one type from a folder tree into a list of items. Each search turns the
 * type into a name pattern, creates one entry budget and starts the recursive walk, which reads
 * the pattern member and appends to items. The budget goes down the walk by reference, so later
 * folders can only use what earlier ones left.
 */
#include "toolkit/files/file_list.h"

#include "platform/ascii_case.h"
#include "platform/files/directory_listing.h"
#include "platform/files/name_matching.h"
#include "platform/files/path_resolution.h"

namespace tk {
namespace {

// JPEG is the one type with a differing extension. With known_types_only, a type outside the table
// loses its extension: WAV becomes "*." through SetType but "*.WAV" through ScanFolder.
std::string PatternFor(const std::string& type, bool known_types_only) {
    if (type == "JPEG") return "*.JPG";
    if (!known_types_only) return "*." + type;
    static const char* const kTypes[] = {"TXT", "BMP", "MP3", "DLL"};
    for (const char* known : kTypes)
        if (type == known) return "*." + type;
    return "*.";
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    return last == '\\' || last == '/' ? folder + name : folder + "\\" + name;
}

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

}  // namespace

CFileItem::CFileItem(const std::string& folder_prefix, const std::string& file_name)
    : folder(plat::UpperAscii(folder_prefix)), leaf_name(plat::UpperAscii(file_name)) {}

CFileList::CFileList(size_t max_entries_read) : max_entries_read_(max_entries_read) {}

// Each folder is read once, for its matches and for its sub-folders.
void CFileList::Scan(const std::string& folder, const std::string& prefix, plat::ListingBudget& budget) {
    const std::vector<plat::DirectoryEntry> entries = plat::ListDirectory(Join(folder, "*"), budget);
    for (const plat::DirectoryEntry& entry : entries) {
        if (IsDotEntry(entry.name) || !plat::MatchesPattern(entry.name, pattern)) continue;
        items.push_back(std::make_unique<CFileItem>(prefix, entry.name));
        items.back()->found_path = Join(folder, entry.name);
    }
    // Walked path and prefix grow separately: starting from "SKINS\", sub-folder Old is walked as
    // "SKINS\Old" while its items get the folder "SKINS\OLD//".
    for (const plat::DirectoryEntry& entry : entries)
        if (entry.folder && !IsDotEntry(entry.name) && budget.entries_left > 0)
            Scan(Join(folder, entry.name), prefix + entry.name + "//", budget);
}

void CFileList::SetType(const std::string& new_type) {
    type = new_type;
    pattern = PatternFor(type, true);
    plat::ListingBudget budget{max_entries_read_};
    Scan("", "", budget);
}

void CFileList::ScanFolder(const std::string& folder, const std::string& new_type) {
    Clear();
    type = new_type;
    pattern = PatternFor(type, false);
    // The list was cleared above, so an empty or missing folder leaves no items from an earlier
    // search.
    if (folder.empty() || !plat::FolderExists(folder)) return;
    plat::ListingBudget budget{max_entries_read_};
    Scan(folder, folder, budget);
}

CFileItem* CFileList::GetItem(int index) {
    if (index < 0 || index >= GetCount()) return nullptr;
    return items[static_cast<std::size_t>(index)].get();
}

}  // namespace tk
