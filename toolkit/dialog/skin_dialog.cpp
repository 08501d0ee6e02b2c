/*
 * Builds a window from a layout script and runs it modally or modeless. The constructor finds the
 * script, loads the face and works out size and outline; CreateDialogWindow then opens the window
 * and calls OnInitDialog, which reads the controls, restores the scrollers and checks the presets.
 * Clicks arrive in OnCommand, which asks the subclass first and otherwise ends the dialog, steps a
 * scroller or changes a check state. EndDialog hands the result to DoModal, and closing the window
 * writes the scroller positions to the settings.
 */
#include "toolkit/dialog/skin_dialog.h"

#include "platform/gfx/blit.h"
#include "platform/settings_store.h"
#include "platform/ui/input_state.h"
#include "platform/ui/loops.h"
#include "toolkit/controls/control_math.h"
#include "toolkit/dialog/message_popup.h"
#include "toolkit/environment.h"
#include "toolkit/layout/layout_script.h"

namespace tk {
namespace {

// Takes the first `count` controls, those of the previous reading, out of
// the list: their windows go now, the objects wait in `retired`, because a
// script is often switched from a click handler of one of them.
template <typename Control, typename Retired>
void Retire(std::vector<std::unique_ptr<Control>>& list, size_t count, Retired& retired) {
    count = std::min(count, list.size());
    for (size_t i = 0; i < count; ++i) {
        list[i]->Destroy();
        retired.push_back(std::move(list[i]));
    }
    list.erase(list.begin(), list.begin() + static_cast<long>(count));
}

}  // namespace

// Clockwise from the top left. A face of 100 x 50 with a shadow of 1 gives (0,0) (100,0) (100,1)
// (101,1) (101,51) (1,51) (1,50) (0,50): the top right and bottom left corners, where the offset
// shadow does not reach, stay outside the window.
std::vector<Point> DialogOutline(int w, int h, int s) {
    return {{0, 0}, {w, 0}, {w, s}, {w + s, s}, {w + s, h + s}, {s, h + s}, {s, h}, {0, h}};
}

// If the script is missing, template_ stays empty, and that is what later makes CreateDialogWindow
// fail and DoModal return -1. A script without a header still gets a template, at position 0,0.
CSkinDialog::CSkinDialog(std::string script, Point dialog_origin, plat::Window* parent, bool modeless, int shadow)
    : shadow_width(shadow),
      parent_window(parent),
      origin(dialog_origin),
      script_name(std::move(script)),
      modeless_(modeless) {
    const auto text = FindScript(script_name);
    if (!text) {
        // The program's own wording, spelling included: keep it as it is.
        ShowMessageBox("Cant find resourse " + script_name + ",type TXT");
        return;
    }
    const auto header = ReadLayoutHeader(*text);
    if (header) face_image.LoadJpegResource(header->face);
    const int w = std::max(0, face_image.GetWidth());
    const int h = std::max(0, face_image.GetHeight());
    template_ = Template{header ? header->position : Point{}, Size{w + shadow_width, h + shadow_width}};
    const auto outline = DialogOutline(w, h, shadow_width);
    window_region = plat::Region::FromPolygon(outline, plat::FillRule::Winding);
}

CSkinDialog::~CSkinDialog() {
    // While this class is still whole, so that closing saves the scrollers.
    Destroy();
}

bool CSkinDialog::CreateDialogWindow() {
    if (!template_) return false;
    plat::WindowParams params;
    params.rect = Rect::FromSize(template_->position + origin, template_->size);
    params.style = plat::kStyleVisible | plat::kStyleDialog;
    if (!Create(params)) return false;
    // The return value is not used. What counts is whether the window is still there, since a
    // subclass may close it during its own setup.
    OnInitDialog();
    return Alive();
}

int CSkinDialog::DoModal() {
    // A result left from an earlier run would otherwise end this one before its loop starts.
    pending_result_.reset();
    // Opening the dialog activates it, so the window that had the keys is
    // noted first and given them back: otherwise they go to whichever window
    // is newest, such as the chat window over the face.
    const plat::Window* active = plat::ActiveWindow();
    const plat::WindowId before = active ? active->Handle() : plat::kNoWindow;
    if (!CreateDialogWindow()) return -1;
    // Ended while it opened: no loop to run.
    const int result = pending_result_ ? *pending_result_ : plat::RunModal(*this, result_by_press);
    Destroy();
    // Looked up again by id, because the earlier window may have been destroyed, hidden or
    // disabled while the dialog ran.
    if (plat::Window* previous = plat::WindowFromId(before); previous && previous->IsVisible() && previous->IsEnabled())
        plat::Activate(previous);
    return result;
}

bool CSkinDialog::CreateModeless() { return CreateDialogWindow(); }

// The running loop is checked first, so a dialog inside RunModal is ended whatever its modeless
// flag says. A modal dialog with no loop yet keeps the result in pending_result_, where DoModal
// finds it right after opening.
void CSkinDialog::EndDialog(int result) {
    if (plat::InModalLoop(*this))
        plat::EndModal(*this, result);
    else if (modeless_)
        Show(false);  // a modeless window is shown again later; its owner destroys it
    else
        pending_result_ = result;
}

// Needs template_, which CreateDialogWindow has checked. The layout must be read before the last
// two steps, as they work on the scrollers and buttons it creates.
bool CSkinDialog::OnInitDialog() {
    SetRegion(window_region, false);
    window_rect = Rect::FromSize(template_->position + origin, template_->size);
    Move(window_rect, true);
    ParseLayout(script_name);
    for (size_t i = 0; i < scrollers.size(); ++i) {
        const int stored = Env().settings ? Env().settings->ReadInt(ScrollerSettingName(static_cast<int>(i)), 0) : 0;
        scrollers[i]->SetIndex(stored);
    }
    for (int preset : preset_ids) SetButtonState(preset, 1);
    return true;
}

// For the script "message" and index 0 the name is message\scroller0. The index is the scroller's
// place in the list, so changing the order of scroller lines in a script also changes which stored
// position each one gets.
std::string CSkinDialog::ScrollerSettingName(int index) const {
    return script_name + "\\scroller" + std::to_string(index);
}

void CSkinDialog::ParseLayout(const std::string& script) {
    // New controls are appended behind the old ones, and these counts mark where the old ones end.
    // With 3 buttons before and 2 in the new script the list grows to 5, then Retire takes the
    // first 3. If the script is not found, nothing is added and the old controls still go.
    const size_t old_buttons = buttons.size(), old_scrollers = scrollers.size(), old_edits = edits.size(),
                 old_texts = bitmap_texts.size(), old_views = image_views.size(), old_lists = list_boxes.size(),
                 old_statics = statics.size(), old_bars = progress_bars.size();
    // Controls retired by the reading before the last have no handler running.
    retired_windows_.clear();
    retired_scrollers_.clear();
    const auto text = FindScript(script);
    const Point none{0, 0};
    for (const LayoutLine& line : text ? ReadLayoutLines(*text) : std::vector<LayoutLine>{}) {
        switch (line.keyword) {
        case LayoutKeyword::Scroller: {
            auto scroller = std::make_unique<CSkinScroller>();
            scroller->Parse(line.rest, this, none);
            scrollers.push_back(std::move(scroller));
            break;
        }
        case LayoutKeyword::BitmapButton:
        case LayoutKeyword::PictureButton:
        case LayoutKeyword::PictureButton3: {
            auto button = std::make_unique<CSkinButton>();
            const int made =
                line.keyword == LayoutKeyword::BitmapButton    ? button->CreateFromBitmaps(line.rest, this, none)
                : line.keyword == LayoutKeyword::PictureButton ? button->CreateFromPictures(line.rest, this, none)
                                                               : button->CreateFromPictures3(line.rest, this, none);
            // A control that could not be created is dropped here; scrollers and static labels are
            // kept without such a check.
            if (made) buttons.push_back(std::move(button));
            break;
        }
        case LayoutKeyword::BitmapText: {
            auto control = std::make_unique<CBitmapText>();
            if (control->CreateFromLayout(this, line.rest)) bitmap_texts.push_back(std::move(control));
            break;
        }
        case LayoutKeyword::Edit: {
            auto edit = std::make_unique<CSkinEdit>();
            if (edit->CreateFromLayout(this, &face_image, line.rest)) edits.push_back(std::move(edit));
            break;
        }
        case LayoutKeyword::Image: {
            const auto make = [&](CImgView& view) { return view.Create(line.rect.TopLeft(), this, 100); };
            // The list holds a plain pointer, since the window tree owns the view.
            if (auto* view = plat::CreateOwnedWindow<CImgView>(make, line.name)) image_views.push_back(view);
            break;
        }
        case LayoutKeyword::View: OnViewLine(line.rest); break;
        case LayoutKeyword::ListBox: {
            auto list = std::make_unique<CSkinListBox>();
            if (list->CreateFromLayout(line.rest, this, &face_image)) list_boxes.push_back(std::move(list));
            break;
        }
        case LayoutKeyword::Progress: {
            auto bar = std::make_unique<CSkinProgress>();
            if (bar->CreateFromLayout(this, line.rest)) progress_bars.push_back(std::move(bar));
            break;
        }
        case LayoutKeyword::Static: {
            auto label = std::make_unique<CSkinStatic>(&face_image);
            label->Create(line.name, this, line.rect, none, 100, line.colour);
            statics.push_back(std::move(label));
            break;
        }
        }
    }
    Retire(buttons, old_buttons, retired_windows_);
    Retire(scrollers, old_scrollers, retired_scrollers_);
    Retire(edits, old_edits, retired_windows_);
    Retire(bitmap_texts, old_texts, retired_windows_);
    // The tree deletes the views once their windows are gone.
    const size_t views = std::min(old_views, image_views.size());
    for (size_t i = 0; i < views; ++i) image_views[i]->Destroy();
    image_views.erase(image_views.begin(), image_views.begin() + static_cast<long>(views));
    Retire(list_boxes, old_lists, retired_windows_);
    Retire(statics, old_statics, retired_windows_);
    Retire(progress_bars, old_bars, retired_windows_);
}

// The first edit with this name gets the text; an unknown name changes nothing.
void CSkinDialog::SetEditText(std::string_view edit_name, const std::string& text) {
    for (auto& edit : edits)
        if (edit->name == edit_name) return edit->SetEditText(text);
}

// Leaves out as it was when no edit has this name.
void CSkinDialog::GetEditText(std::string_view edit_name, std::string& out) const {
    for (const auto& edit : edits)
        if (edit->name == edit_name) {
            out = edit->Text();
            return;
        }
}

void CSkinDialog::SetStaticText(std::string_view static_name, const std::string& text) {
    for (auto& label : statics)
        if (label->name == static_name) return label->SetText(text);
}

// Only the state is set; no redraw is asked for here. Returns 1 when the button was found,
// otherwise 0.
int CSkinDialog::SetButtonState(int button_id, int new_state) {
    CSkinButton* button = FindButton(std::nullopt, button_id);
    if (!button) return 0;
    button->state = new_state;
    return 1;
}

// -1 can mean two things: no such button, or a push button, whose state is -1 as well.
int CSkinDialog::GetButtonState(int button_id) const {
    const CSkinButton* button = FindButton(std::nullopt, button_id);
    return button ? button->state : -1;
}

// A given name decides alone and the id is ignored; with nullopt the id decides. Among duplicates
// the first in the list wins.
CSkinButton* CSkinDialog::FindButton(std::optional<std::string_view> button_name, int button_id) const {
    for (const auto& button : buttons)
        if (button_name ? button->name == *button_name : button->id == button_id) return button.get();
    return nullptr;
}

int CSkinDialog::GetCheckedButtonId() const {
    for (const auto& button : buttons)
        if (button->state == 1) return button->id;
    return 0;
}

std::string CSkinDialog::GetCheckedButtonName() const {
    for (const auto& button : buttons)
        if (button->state == 1) return button->name;
    return {};
}

// Replaces the rows already there. An index outside the list does nothing.
void CSkinDialog::FillListBox(int list_index, const std::vector<std::string>& texts) {
    if (list_index < 0 || list_index >= static_cast<int>(list_boxes.size())) return;
    CSkinListBox& list = *list_boxes[static_cast<size_t>(list_index)];
    list.Clear();
    for (const std::string& text : texts) list.AddRow(text);
}

// Returns -1 and leaves out alone when the index is out of range or no row is selected.
int CSkinDialog::GetListBoxSelection(int list_index, std::string& out) const {
    if (list_index < 0 || list_index >= static_cast<int>(list_boxes.size())) return -1;
    const CSkinListBox& list = *list_boxes[static_cast<size_t>(list_index)];
    const int selected = list.Selection();
    if (selected < 0) return -1;
    out = list.RowText(selected);
    return selected;
}

void CSkinDialog::ShowMessage(const std::string& text) {
    if (Env().show_notice) return Env().show_notice(text);
    // Without the main window's hook the notice still shows, over the parent.
    CMessagePopup popup(text, Point{0, 0}, parent_window);
    popup.DoModal();
}

bool CSkinDialog::OnEraseBackground(plat::Canvas& canvas) {
    face_image.DrawWhole(canvas);
    const int w = std::max(0, face_image.GetWidth()), h = std::max(0, face_image.GetHeight());
    const int s = shadow_width;
    // The shadow is two strips, right and bottom, that overlap in the corner. For a 100 x 50 face
    // and a shadow of 1 they cover x 100 to 101, y 1 to 51, and x 1 to 101, y 50 to 51.
    plat::Fill(canvas, Rect{w, s, w + s, s + h}, plat::Rgb(0, 0, 0));
    plat::Fill(canvas, Rect{s, h, s + w, h + s}, plat::Rgb(0, 0, 0));
    return true;
}

void CSkinDialog::OnPaint(plat::Canvas& canvas) {
    for (const auto& label : statics)
        if (label->Alive()) label->PaintText(canvas, label->GetRect().TopLeft());
}

bool CSkinDialog::OnCommand(int command_id, int notification, plat::WindowId sender) {
    // Notifications carry their code in the high word, which lifts them out
    // of the button range.
    const long whole = static_cast<long>(notification) << 16 | command_id;
    if (whole == IDCANCEL && OnCancelHook()) return true;
    if (whole == IDOK && OnOkHook()) return true;
    // Command 2001 with notification 1 becomes 65536 + 2001 = 67537, so it goes to OnDialogCommand
    // and is not taken for a click.
    if (whole < kFirstButtonCommand || whole > kLastButtonCommand) {
        if (whole == IDOK || whole == IDCANCEL) {
            EndDialog(static_cast<int>(whole));
            return true;
        }
        return OnDialogCommand(command_id, notification, sender);
    }
    // Only a button of this dialog names its sender; anything else counts
    // as a command from no control.
    auto* button = dynamic_cast<CSkinButton*>(plat::WindowFromId(sender));
    if (!button || !IsSelfOrAncestorOf(button)) {
        OnButton("empty", command_id);
        return true;
    }
    // The hook below may delete this dialog or read a new layout. The handle is kept in a local so
    // that afterwards both windows can be looked up by id before any member or the button is
    // touched.
    const plat::WindowId self = Handle();
    if (OnButton(button->name, command_id)) return true;
    if (plat::WindowFromId(self) != this || plat::WindowFromId(sender) != button) return true;
    // State -1 marks a push button; the other states belong to buttons that can be checked.
    if (button->state == -1)
        RoutePushButton(*button, command_id);
    else
        CheckOrToggle(*button);
    return true;
}

// The name is tried first, then the scrollers in order until one takes the id. A button that
// neither claims ends the dialog with its own id, so DoModal returns 2005 for button 2005.
void CSkinDialog::RoutePushButton(CSkinButton& button, int command_id) {
    if (const auto result = PushButtonResult(button.name)) return EndDialog(*result);
    for (auto& scroller : scrollers)
        if (scroller->OnButton(command_id)) return;
    EndDialog(command_id);
}

// A checked radio button stays checked when clicked again. Every other button of the dialog is
// told to uncheck, so the radio buttons of one dialog form a single group. Buttons with another
// modifier do not change.
void CSkinDialog::CheckOrToggle(CSkinButton& button) {
    if (button.disabled_look == 1) return;
    if (button.modifier == "radio") {
        button.state = 1;
        button.Redraw();
        for (auto& other : buttons)
            if (other.get() != &button) other->UncheckRadio();
    } else if (button.modifier == "check") {
        button.state = button.state == 0 ? 1 : 0;
        button.Redraw();
    }
}

void CSkinDialog::OnKeyDown(plat::Key key, unsigned /*modifiers*/) {
    // This path ends with 0 and does not ask OnCancelHook, unlike the IDCANCEL command.
    if (key == plat::Key::Escape) EndDialog(0);
}

// Uses the same names that OnInitDialog reads. The scroller objects must still exist here, which
// is why the destructor closes the window itself. The view pointers are dropped because the tree
// deletes those windows.
void CSkinDialog::OnDestroy() {
    if (Env().settings)
        for (size_t i = 0; i < scrollers.size(); ++i)
            Env().settings->WriteInt(ScrollerSettingName(static_cast<int>(i)), scrollers[i]->GetIndex());
    image_views.clear();
}

}  // namespace tk
