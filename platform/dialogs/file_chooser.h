#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/edit_control.h"
#include "platform/dialogs/plain_widgets.h"
#include "platform/ui/window.h"

namespace plat {

enum class ChooserMode { Open, Save, Folder };

struct FileDialogOptions {
    ChooserMode mode = ChooserMode::Open;
    std::string title;
    std::string filter_label;       // e.g. "Board file (*.zqd)"
    std::string pattern = "*";      // files listed, e.g. "*.zqd"
    std::string default_extension;  // added to a name typed without one
    std::string folder;             // stored path to start in; empty or missing: the current directory
    std::string file_name;          // first text of the name line
    bool overwrite_prompt = true;   // saving over a file asks for a second confirmation
};

// The standard file and folder dialog, drawn in the layer's plain style:
// the current folder's sub-folders and matching files, a name line, OK and
// Cancel. It never changes the current directory.
class FileChooser : public Window {
public:
    static constexpr Size kSize{420, 320};
    enum ControlId { kList = 100, kName = 101, kStatus = 102, kPath = 103 };

    explicit FileChooser(FileDialogOptions options);
    ~FileChooser() override;

    // Creates the window in the middle of the desktop.
    bool Open();
    // The chosen absolute path once the dialog ended with OK.
    const std::optional<std::string>& result() const { return result_; }
    const std::string& folder() const { return folder_; }
    // Rows as shown: "[name]" for folders, the name for files.
    std::vector<std::string> Rows() const;
    PlainList& list() { return *list_; }
    EditControl* name_line() { return name_.get(); }
    const std::string& status() const { return status_->Text(); }

    void EnterFolder(const std::string& path);
    // What OK does.
    void Accept();

protected:
    bool OnEraseBackground(Canvas& canvas) override;
    bool OnCommand(int id, int notification, WindowId sender) override;

private:
    struct Entry {
        std::string name;
        bool folder;
    };
    void Refill();
    void Activate(int row);
    void Select(int row);
    void Finish(std::string path);
    void Say(const std::string& text);

    FileDialogOptions options_;
    std::string folder_;
    std::string confirm_;  // the file that a second OK will replace
    std::vector<Entry> entries_;
    std::optional<std::string> result_;
    std::unique_ptr<PlainLabel> path_;
    std::unique_ptr<PlainLabel> filter_;
    std::unique_ptr<PlainLabel> status_;
    std::unique_ptr<PlainList> list_;
    std::unique_ptr<EditControl> name_;
    std::unique_ptr<PlainButton> ok_;
    std::unique_ptr<PlainButton> cancel_;
};

// Runs the dialog modally: the chosen absolute path, or nullopt when cancelled.
std::optional<std::string> RunFileDialog(const FileDialogOptions& options);
// The folder chooser: starts at `start` (absolute), or the current directory
// when that is no folder.
std::optional<std::string> ChooseFolder(const std::string& title, const std::string& start);

}  // namespace plat
