/*
 * Builds a list with its own scroll bar, paints its rows and lets one row be retyped in place.
 * Scroll positions arrive as WM_VSCROLL and become the selection. BeginEdit opens an editor and
 * records its row; EndEdit, reached through WM_EDIT_DONE or the list's own keys, reads the text
 * and closes it. A closed editor's object is kept until another one closes or the list is
 * destroyed.
 */
#include "toolkit/controls/skin_list_box.h"

#include "platform/gfx/blit.h"
#include "platform/gfx/font.h"
#include "platform/gfx/text.h"
#include "platform/ui/input_state.h"
#include "toolkit/controls/control_math.h"
#include "toolkit/controls/skin_static.h"

namespace tk {

CSkinListBox::~CSkinListBox() {
    in_place_edit.reset();
    retired_edit_.reset();
    list_bar.reset();
}

int CSkinListBox::CreateFromLayout(std::string_view rest, plat::Window* parent_dialog, const CSkinImage* face_picture) {
    const auto line = ParseListBoxLine(rest);
    if (!line) return 0;
    back_colour = line->back_colour;
    text_colour = line->text_colour;
    flag_colour = line->flag_colour;
    select_colour = line->select_colour;
    edit_line = EditLine{"edit", false, false, kEditorId, Rect{0, 0, line->rect.Width(), 0}, text_colour, back_colour};
    list_bar = std::make_unique<CSkinScrollBar>();
    // The list has no window yet, so the bar is made without an owner and gets the list's handle
    // once CreateList has succeeded.
    list_bar->Create(face_picture, line->bar_rect, line->thumb, parent_dialog, nullptr);
    plat::WindowParams params;
    params.parent = parent_dialog;
    params.rect = line->rect;
    params.control_id = 100;
    params.style = plat::kStyleVisible;
    if (!CreateList(params)) return 0;
    list_bar->owner = Handle();
    // The two spaces fill the flag places: "String0  " shows as "String0", and its digit is not
    // taken for a flag.
    for (int i = 0; i < 10; ++i) AddRow("String" + std::to_string(i) + "  ");
    // A bar position is used directly as a row index, so the maximum is the last of the ten rows.
    list_bar->maximum = 9;
    return 1;
}

// The height of a line of the default font, as a nine-letter capital word measures.
int CSkinListBox::MeasureItem() { return plat::MeasureText(*plat::Font::Default(), "STRINGROW").height; }

void CSkinListBox::DrawRow(plat::Canvas& canvas, int index, const Rect& rect, bool selected) {
    plat::Fill(canvas, rect, PixelOf(selected ? select_colour : back_colour));
    const std::string text = RowText(index);
    if (text.empty()) return;
    const RowLook look = ListRowLook(text);
    plat::DrawText(canvas, rect.TopLeft(), look.shown, *plat::Font::Default(),
                   plat::TextStyle(PixelOf(look.flagged ? flag_colour : text_colour)));
}

void CSkinListBox::DrawItem(plat::Canvas& canvas, const plat::ListItem& item) {
    DrawRow(canvas, item.index, item.rect, (item.state & plat::kItemSelected) != 0);
    if (item.state & plat::kItemFocus) plat::DrawFocusRect(canvas, item.rect);
}

void CSkinListBox::OnPaint(plat::Canvas& canvas) {
    const Rect client = ClientRect();
    plat::Fill(canvas, client, PixelOf(back_colour));
    for (int i = 0; i < RowCount(); ++i) {
        const std::optional<Rect> row = RowRect(i);
        // A row cut by the client edge is left out whole. With rows 16 high in a client 50 high,
        // those at 0, 16 and 32 are drawn; the one at 48 would end at 64 and is not.
        if (!row || row->top < 0 || row->bottom > client.bottom) continue;
        DrawRow(canvas, i, *row, i == Selection());
    }
    DrawFocusedRow(canvas);
}

// Painting covers every row; the row holding the keyboard focus is drawn
// again through DrawItem, which adds the focus mark.
void CSkinListBox::DrawFocusedRow(plat::Canvas& canvas) {
    if (plat::KeyboardFocus() != this) return;
    // Without rows there is no row rectangle to ask for, so the focus mark takes the space of one
    // row at the top.
    if (RowCount() == 0) {
        DrawItem(canvas, plat::ListItem{-1, plat::kItemFocus, Rect{0, 0, ClientRect().Width(), ItemHeight()}});
        return;
    }
    const int focused = Selection() >= 0 ? Selection() : TopIndex();
    const std::optional<Rect> row = RowRect(focused);
    if (!row || row->top < 0 || row->bottom > ClientRect().bottom) return;
    DrawItem(canvas, plat::ListItem{focused, StateOf(focused), *row});
}

void CSkinListBox::CloseEditor() {
    if (!in_place_edit) return;
    // The assignment frees the editor retired earlier, not the one closing now. It also empties
    // in_place_edit before Destroy runs, so an EndEdit reached from there returns at once.
    retired_edit_ = std::move(in_place_edit);
    retired_edit_->Destroy();
}

void CSkinListBox::BeginEdit() {
    CloseEditor();
    int row = Selection();
    if (row < 0) row = 0;
    const std::optional<Rect> found = RowRect(row);
    if (!found) return;
    const Rect rect = *found;
    // The row's top and bottom go into a copy, leaving edit_line as the template for the next
    // edit.
    EditLine line = edit_line;
    line.rect.top = rect.top;
    line.rect.bottom = rect.bottom;
    auto editor = std::make_unique<CSkinEdit>();
    if (!editor->CreateFromLine(this, line)) return;
    // Kept only once its window exists; after a failure the new object is freed and the list has
    // no editor.
    in_place_edit = std::move(editor);
    edited_row_ = row;
    plat::SetKeyboardFocus(in_place_edit.get());
    in_place_edit->Redraw();
}

void CSkinListBox::EndEdit(bool cancel) {
    if (!in_place_edit) return;
    // The text must be read before CloseEditor destroys the window and empties the pointer.
    const std::string text = in_place_edit->Text();
    CloseEditor();
    if (cancel) return;
    // The row the editor was opened on, whatever was selected meanwhile.
    if (edited_row_ >= 0 && edited_row_ < RowCount()) {
        // After deleting the last row, the insert index equals the row count and so appends. The
        // added spaces are the new flag characters: "Ann0" is stored as "Ann0  " and shown whole.
        DeleteRow(edited_row_);
        InsertRow(edited_row_, text + "  ");
    }
    SetSelection(-1);
    Redraw();
}

void CSkinListBox::OnKeyDown(plat::Key key, unsigned /*modifiers*/) {
    // Covers the keys arriving while the list itself has the focus; without an open editor EndEdit
    // does nothing.
    if (key == plat::Key::Enter) EndEdit(false);
    if (key == plat::Key::Cancel) EndEdit(true);
}

intptr_t CSkinListBox::OnMessage(const plat::Message& m) {
    if (m.code == WM_EDIT_DONE) {
        EndEdit(m.lparam != 0);
        return 1;
    }
    if (m.code == WM_VSCROLL) {
        // Scrolling abandons an open edit, and its typed text is dropped.
        EndEdit(true);
        // The position is in the high half: 0x00030005 selects row 3, the low 5 being
        // SB_THUMBTRACK.
        SetSelection(static_cast<int>((m.wparam >> 16) & 0xFFFF));
        Redraw();
        return 0;
    }
    return 0;
}

}  // namespace tk
