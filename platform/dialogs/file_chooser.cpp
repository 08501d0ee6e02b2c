/*
 * Runs a dialog for picking a file to open or save, or a folder. Open builds the window and its
 * child controls, and Refill fills entries_ and the list from folder_. List clicks, the name line
 * and the OK button lead to Accept, which either moves to another folder, changes the pattern,
 * shows a message or ends through Finish. RunFileDialog wraps the whole course: open, modal loop,
 * destroy, result.
 */
#include "platform/dialogs/file_chooser.h"

#include <algorithm>

#include "platform/files/current_directory.h"
#include "platform/files/directory_listing.h"
#include "platform/files/name_matching.h"
#include "platform/files/path_resolution.h"
#include "platform/gfx/blit.h"
#include "platform/gfx/text.h"
#include "platform/ui/input_state.h"
#include "platform/ui/loops.h"
#include "platform/ui/window_system.h"

namespace plat {
namespace {

// A folder that already ends in a slash, such as the root, gets no second one.
std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string ParentOf(const std::string& folder) {
    if (folder.size() <= 1) return "/";
    // The search starts before the last character, so a trailing slash is passed over:
    // "/data/maps" and "/data/maps/" both give "/data", and "/data" gives "/".
    const size_t slash = folder.find_last_of('/', folder.size() - 2);
    return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

template <typename T>
std::unique_ptr<T> MakeChild(Window* parent, Rect rect, int id, std::string text, unsigned style = kStyleVisible) {
    auto child = std::make_unique<T>();
    WindowParams params;
    params.parent = parent;
    params.rect = rect;
    params.control_id = id;
    params.text = std::move(text);
    params.style = style;
    child->Create(params);
    return child;
}

}  // namespace

FileChooser::FileChooser(FileDialogOptions options) : options_(std::move(options)) {
    const std::string start = options_.folder.empty() ? CurrentDirectory() : ResolvePath(options_.folder).string();
    folder_ = FolderExists(start) ? start : CurrentDirectory();
    // The root keeps its slash; other folders lose a trailing one, so folder_ has one form.
    if (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

FileChooser::~FileChooser() {
    // The children go before the window, while this class is whole.
    ok_.reset();
    cancel_.reset();
    name_.reset();
    list_.reset();
    status_.reset();
    filter_.reset();
    path_.reset();
}

bool FileChooser::Open() {
    const Size desktop = DesktopSize();
    WindowParams params;
    params.rect = Rect::FromSize(Point{(desktop.width - kSize.width) / 2, (desktop.height - kSize.height) / 2}, kSize);
    params.text = options_.title;
    params.style = kStyleVisible | kStyleDialog;
    if (!Create(params)) return false;
    const bool folders_only = options_.mode == ChooserMode::Folder;
    path_ = MakeChild<PlainLabel>(this, {80, 28, 410, 44}, kPath, folder_);
    list_ =
        MakeChild<PlainList>(this, {10, 50, 410, 230}, kList, "", kStyleVisible | kStyleTabStop | kStyleDoubleClicks);
    // The callbacks hold a plain pointer to this dialog, which owns the list and destroys it in
    // its destructor.
    list_->on_activate = [this](int row) { Activate(row); };
    list_->on_select = [this](int row) { Select(row); };
    // In folder mode name_ and filter_ stay null, which is why the other methods test name_ before
    // using it.
    if (!folders_only) {
        name_ = std::make_unique<EditControl>();
        WindowParams edit;
        edit.parent = this;
        edit.rect = {80, 238, 330, 256};
        edit.control_id = kName;
        edit.text = options_.file_name;
        edit.style = kStyleVisible | kStyleTabStop | kStyleDoubleClicks;
        name_->CreateEdit(edit, plat::Font::FromPixels("DejaVu Sans", plain::kFontPixels));
        filter_ = MakeChild<PlainLabel>(this, {10, 264, 330, 280}, 0, "Files of type: " + options_.filter_label);
    }
    status_ = MakeChild<PlainLabel>(this, {10, 292, 330, 310}, kStatus, "");
    const char* ok = folders_only ? "OK" : options_.mode == ChooserMode::Save ? "Save" : "Open";
    ok_ = MakeChild<PlainButton>(this, {340, 236, 410, 258}, kIdOk, ok);
    cancel_ = MakeChild<PlainButton>(this, {340, 266, 410, 288}, kIdCancel, "Cancel");
    // Has to come after path_ and list_ are made, since it writes to both.
    Refill();
    if (name_) SetKeyboardFocus(name_.get());
    return true;
}

void FileChooser::Refill() {
    entries_.clear();
    std::vector<Entry> files;
    // Lists everything and applies the pattern to files alone, so sub-folders show whatever the
    // pattern is.
    for (const DirectoryEntry& entry : ListDirectory(Join(folder_, "*"))) {
        if (entry.name == "." || (entry.name == ".." && folder_ == "/")) continue;
        if (entry.folder)
            entries_.push_back({entry.name, true});
        else if (options_.mode != ChooserMode::Folder && MatchesPattern(entry.name, options_.pattern))
            files.push_back({entry.name, false});
    }
    // Folders come first, then files. Rows adds one list row per entry in this order, so a row
    // number is also an index into entries_.
    entries_.insert(entries_.end(), files.begin(), files.end());
    if (!list_) return;
    list_->Clear();
    for (const std::string& row : Rows()) list_->AddRow(row);
    path_->SetText(folder_);
    path_->Invalidate(true);
}

std::vector<std::string> FileChooser::Rows() const {
    std::vector<std::string> rows;
    for (const Entry& e : entries_) rows.push_back(e.folder ? "[" + e.name + "]" : e.name);
    return rows;
}

void FileChooser::EnterFolder(const std::string& path) {
    // On failure the old folder and its rows stay in place.
    if (!FolderExists(path)) return Say("Cannot open " + path);
    folder_ = path;
    // Moving to another folder drops a pending overwrite confirmation.
    confirm_.clear();
    Say("");
    Refill();
}

void FileChooser::Activate(int row) {
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    const Entry& entry = entries_[static_cast<size_t>(row)];
    // EnterFolder refills entries_, which ends the life of the entry referred to here, so nothing
    // may use it afterwards.
    if (entry.folder) return EnterFolder(entry.name == ".." ? ParentOf(folder_) : Join(folder_, entry.name));
    // The file's name goes through the name line, so activating a row passes the same checks in
    // Accept as typing the name.
    if (name_) name_->SetEditText(entry.name);
    Accept();
}

void FileChooser::Select(int row) {
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    const Entry& entry = entries_[static_cast<size_t>(row)];
    // Selecting a folder leaves the typed name alone.
    if (!entry.folder && name_) name_->SetEditText(entry.name);
}

void FileChooser::Say(const std::string& text) {
    if (!status_) return;
    status_->SetText(text);
    status_->Invalidate(true);
}

void FileChooser::Finish(std::string path) {
    result_ = std::move(path);
    // The result is stored before the loop ends. Outside a modal loop only the result is set.
    if (InModalLoop(*this)) EndModal(*this, kIdOk);
}

void FileChooser::Accept() {
    if (options_.mode == ChooserMode::Folder) {
        const int row = list_ ? list_->Selection() : -1;
        // A selected sub-folder is the answer; with no selection, or with "..", it is the folder
        // being shown.
        if (row >= 0 && entries_[static_cast<size_t>(row)].folder && entries_[static_cast<size_t>(row)].name != "..")
            return Finish(Join(folder_, entries_[static_cast<size_t>(row)].name));
        return Finish(folder_);
    }
    std::string name = name_ ? name_->Text() : std::string();
    // For a name of blanks alone the search finds nothing and this erases it all; the next line
    // then works on an empty string, and the empty name is ignored.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.empty()) return;
    // A typed wildcard becomes the new file pattern and relists the folder instead of ending the
    // dialog.
    if (HasWildcard(name)) {
        options_.pattern = name;
        return Refill();
    }
    std::string path = name.front() == '/' ? name : Join(folder_, name);
    // Tested before the extension is added, so typing a folder's name enters it.
    if (FolderExists(path)) {
        if (name_) name_->SetEditText("");
        return EnterFolder(path);
    }
    // Looks for a dot in the last path part only: with extension "zqd", "/a.b/plan" becomes
    // "/a.b/plan.zqd", while "plan.old" stays as typed.
    if (path.substr(path.find_last_of('/') + 1).find('.') == std::string::npos && !options_.default_extension.empty())
        path += "." + options_.default_extension;
    const std::string leaf = path.substr(path.find_last_of('/') + 1);
    if (options_.mode == ChooserMode::Open) {
        if (!FileExists(path)) return Say("File not found: " + leaf);
        return Finish(ResolvePath(path).string());
    }
    // The first attempt stores the path and asks; a second with the same path goes through.
    // Another existing file's path differs from confirm_ and asks again.
    if (FileExists(path) && options_.overwrite_prompt && confirm_ != path) {
        confirm_ = path;
        return Say(leaf + " already exists. Save again to replace it.");
    }
    Finish(path);
}

// Draws the panel, the title band and the fixed captions. Their coordinates are matched by hand to
// the child rectangles in Open, so move them together.
bool FileChooser::OnEraseBackground(Canvas& canvas) {
    const Rect client = ClientRect();
    Fill(canvas, client, plain::kPanel);
    plain::DrawBevel(canvas, client, false);
    Fill(canvas, Rect{2, 2, client.right - 2, 22}, plain::kSelection);
    DrawText(canvas, {8, 4}, Text(), *plat::Font::Default(), TextStyle(plain::kLight));
    const plat::Font& font = plain::TextFont();
    DrawText(canvas, {10, 29}, options_.mode == ChooserMode::Folder ? "Folder:" : "Look in:", font,
             TextStyle(plain::kText));
    if (options_.mode != ChooserMode::Folder) DrawText(canvas, {10, 240}, "File name:", font, TextStyle(plain::kText));
    return true;
}

bool FileChooser::OnCommand(int id, int notification, WindowId /*sender*/) {
    // Only notification 0, the value of kButtonClicked, counts as a press of OK or Cancel.
    if (notification != 0) return false;
    if (id == kIdOk) {
        Accept();
        return true;
    }
    if (id == kIdCancel) {
        // Clears any earlier answer, so a cancelled dialog holds no path.
        result_.reset();
        if (InModalLoop(*this)) EndModal(*this, kIdCancel);
        return true;
    }
    return false;
}

std::optional<std::string> RunFileDialog(const FileDialogOptions& options) {
    FileChooser chooser(options);
    if (!chooser.Open()) return std::nullopt;
    const int answer = RunModal(chooser);
    chooser.Destroy();
    if (answer != kIdOk) return std::nullopt;
    // The path is copied into the return value before the local chooser goes away.
    return chooser.result();
}

std::optional<std::string> ChooseFolder(const std::string& title, const std::string& start) {
    FileDialogOptions options;
    // Folder mode lists no files, so the pattern and extension can keep their defaults.
    options.mode = ChooserMode::Folder;
    options.title = title;
    options.folder = start;
    return RunFileDialog(options);
}

}  // namespace plat
