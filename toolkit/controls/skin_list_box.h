#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/controls/list_box.h"
#include "toolkit/controls/skin_edit.h"
#include "toolkit/controls/skin_scroll_bar.h"
#include "toolkit/layout/control_lines.h"

namespace tk {

// An owner-drawn list in four colours. Each row ends in two flag characters
// that are never shown; a last character "0" draws the row in the flag
// colour. It owns its scroll bar and an in-place editor for the row being
// renamed.
class CSkinListBox : public plat::ListBox {
public:
    // The in-place editor's control id; not WM_EDIT_DONE, which is a message.
    static constexpr int kEditorId = 4000;

    ~CSkinListBox() override;

    int CreateFromLayout(std::string_view rest, plat::Window* parent_dialog, const CSkinImage* face_picture);
    // Opens the editor over the current row (row 0 when none is selected).
    void BeginEdit();
    // Closes the editor; without cancel its text replaces the row it was opened on.
    void EndEdit(bool cancel);
    CSkinEdit* editor() const { return in_place_edit.get(); }
    int edited_row() const { return edited_row_; }

    uint32_t back_colour = 0;
    uint32_t select_colour = 0;
    uint32_t flag_colour = 0;
    uint32_t text_colour = 0;
    std::unique_ptr<CSkinScrollBar> list_bar;
    EditLine edit_line;  // the editor's line; its top and bottom follow the row
    std::unique_ptr<CSkinEdit> in_place_edit;

protected:
    int MeasureItem() override;
    void DrawItem(plat::Canvas& canvas, const plat::ListItem& item) override;
    void OnPaint(plat::Canvas& canvas) override;
    void OnKeyDown(plat::Key key, unsigned modifiers) override;
    intptr_t OnMessage(const plat::Message& message) override;

private:
    void DrawRow(plat::Canvas& canvas, int index, const Rect& rect, bool selected);
    void DrawFocusedRow(plat::Canvas& canvas);
    // Closes the editor's window; the object waits in retired_edit_, because
    // the editor itself may be the one reporting Enter.
    void CloseEditor();

    int edited_row_ = -1;
    std::unique_ptr<CSkinEdit> retired_edit_;
};

}  // namespace tk
