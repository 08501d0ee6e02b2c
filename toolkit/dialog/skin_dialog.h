#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/region.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "toolkit/controls/bitmap_text.h"
#include "toolkit/controls/img_view.h"
#include "toolkit/controls/skin_button.h"
#include "toolkit/controls/skin_edit.h"
#include "toolkit/controls/skin_list_box.h"
#include "toolkit/controls/skin_scroller.h"
#include "toolkit/controls/skin_static.h"
#include "toolkit/geometry.h"
#include "toolkit/picture/skin_image.h"

namespace tk {

// The platform's dialog ids under the names the game's dialogs use: the
// dialog manager sends them for Enter and Escape.
inline constexpr int IDOK = plat::kIdOk;
inline constexpr int IDCANCEL = plat::kIdCancel;
// Commands in this range are button clicks routed through the hooks.
inline constexpr int kFirstButtonCommand = 2000;
inline constexpr int kLastButtonCommand = 2100;

// The base of every game dialog: a borderless window made from a layout
// script and a face picture, with a black drop shadow of shadow_width.
// Button clicks reach the subclass through the hooks; a push button whose
// name holds "OK" or "CANCEL" ends the dialog with IDOK or IDCANCEL, any
// other with its id. Scroller positions are kept in the settings store.
class CSkinDialog : public plat::Window {
public:
    CSkinDialog(std::string script, Point origin, plat::Window* parent, bool modeless, int shadow);
    ~CSkinDialog() override;

    // Runs the dialog modally; its result, or -1 when the script is missing.
    int DoModal();
    bool CreateModeless();
    // Ends a modal dialog with result, or hides a modeless one.
    void EndDialog(int result);

    void ParseLayout(const std::string& script);

    void SetEditText(std::string_view edit_name, const std::string& text);
    void GetEditText(std::string_view edit_name, std::string& out) const;
    void SetStaticText(std::string_view static_name, const std::string& text);
    int SetButtonState(int button_id, int new_state);
    int GetButtonState(int button_id) const;
    CSkinButton* FindButton(std::optional<std::string_view> button_name, int button_id) const;
    // 0 and "" when no button is checked.
    int GetCheckedButtonId() const;
    std::string GetCheckedButtonName() const;
    void PresetChecked(int button_id) { preset_ids.push_back(button_id); }
    void FillListBox(int list_index, const std::vector<std::string>& texts);
    int GetListBoxSelection(int list_index, std::string& out) const;
    // The main window's fading notice; returns once it has closed.
    void ShowMessage(const std::string& text);

    // Hooks: nonzero means the subclass handled the command.
    virtual int OnCancelHook() { return 0; }
    virtual int OnOkHook() { return 0; }
    virtual int OnButton(const std::string& /*button_name*/, int /*command_id*/) { return 0; }
    virtual void OnViewLine(const std::string& /*rest*/) {}

    bool has_template() const { return template_.has_value(); }
    Size window_size() const { return template_ ? template_->size : Size{}; }

    std::vector<int> preset_ids;
    plat::Region window_region;
    int shadow_width = 1;
    plat::Window* parent_window = nullptr;
    Point origin;
    std::vector<std::unique_ptr<CSkinButton>> buttons;
    std::vector<std::unique_ptr<CSkinScroller>> scrollers;
    std::vector<std::unique_ptr<CSkinEdit>> edits;
    std::vector<std::unique_ptr<CBitmapText>> bitmap_texts;
    // Owned by the window tree; cleared when the dialog closes.
    std::vector<CImgView*> image_views;
    std::vector<std::unique_ptr<CSkinListBox>> list_boxes;
    std::vector<std::unique_ptr<CSkinStatic>> statics;
    std::vector<std::unique_ptr<CSkinProgress>> progress_bars;
    std::string script_name;
    Rect window_rect;
    CSkinImage face_image;

protected:
    // Places the window, reads the controls, restores scroller positions and
    // checks the preset buttons. Subclasses call it first.
    virtual bool OnInitDialog();
    // Commands outside the button range other than IDOK and IDCANCEL.
    virtual bool OnDialogCommand(int /*command_id*/, int /*notification*/, plat::WindowId /*sender*/) { return false; }

    bool OnEraseBackground(plat::Canvas& canvas) override;
    // Label texts, whole, over the face: a label's text may reach below its
    // rectangle, and would otherwise be cut to the label's few rows.
    // Subclasses that paint call it first.
    void OnPaint(plat::Canvas& canvas) override;
    bool OnCommand(int command_id, int notification, plat::WindowId sender) override;
    void OnKeyDown(plat::Key key, unsigned modifiers) override;
    void OnDestroy() override;

    std::string ScrollerSettingName(int index) const;

    // Set for a dialog that a mouse press ends with this result, the press
    // then going through to what lies under it (see plat::RunModal).
    std::optional<int> result_by_press;

private:
    struct Template {
        Point position;
        Size size;
    };
    bool CreateDialogWindow();
    void RoutePushButton(CSkinButton& button, int command_id);
    void CheckOrToggle(CSkinButton& button);

    std::optional<Template> template_;
    bool modeless_ = false;
    std::optional<int> pending_result_;  // EndDialog before the modal loop started
    std::vector<std::unique_ptr<plat::Window>> retired_windows_;
    std::vector<std::unique_ptr<CSkinScroller>> retired_scrollers_;
};

// The eight-point outline of a face of w x h with a shadow of width s.
std::vector<Point> DialogOutline(int w, int h, int s);

}  // namespace tk
