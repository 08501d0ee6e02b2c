/*
 * Draws the game's moves as text over a skinned dialog's face, with a thumb beside them for
 * scrolling. The rows are built once from the move log, and nothing here stores a scroll offset:
 * each paint asks the thumb for its position and works out the rows in view. The dialog creates
 * the thumb first, then the list, which makes itself the thumb's owner.
 */
#include "app/dialogs/history_dialog.h"

#include <algorithm>

#include "app/document/move_pair_rows.h"
#include "platform/gfx/text.h"

namespace app {

namespace {
constexpr const char* kFontFamily = "Times New Roman";
}  // namespace

CMoveListWnd::Range CMoveListWnd::VisibleRows(int rows, int fit, double thumb_position) {
    if (rows <= fit) return {0, rows};
    const double position = std::clamp(thumb_position, 0.0, 1.0);
    // The fraction is dropped, so 30 rows with room for 12 and the thumb at 0.5 give 18 * 0.5 = 9
    // and the range [9, 21). The clamp above keeps the last row drawn within the count, at
    // position 1 giving [18, 30).
    const int first = static_cast<int>((rows - fit) * position);
    return {first, first + fit};
}

CMoveListWnd::CMoveListWnd(const MoveLog& log)
    : rows(HistoryRows(log)), font_(plat::Font::FromPoints(kFontFamily, kFontPoints)) {}

bool CMoveListWnd::Create(const plat::Rect& rect, plat::Window* parent, tk::CScrollThumb* scroll_thumb) {
    thumb = scroll_thumb;
    if (!Window::Create({parent, rect, kWindowId, "", plat::kStyleVisible})) return false;
    if (thumb) thumb->SetOwner(this);  // by handle, so only once the window exists
    return true;
}

int CMoveListWnd::LineHeight() const {
    // At least 1, because ShownRows divides by it.
    return std::max(1, font_->Metrics().height + font_->Metrics().external_leading);
}

CMoveListWnd::Range CMoveListWnd::ShownRows() const {
    const int fit = ClientRect().Height() / LineHeight();
    return VisibleRows(static_cast<int>(rows.size()), fit, thumb ? thumb->GetPosition() : 0.0);
}

// The face under the list first, then the rows in view over it.
void CMoveListWnd::OnPaint(plat::Canvas& canvas) {
    const plat::Rect client = ClientRect();
    // Erasing paints nothing here, so the face must cover the old text before the rows are drawn.
    // The offset turns the list's own coordinates into the dialog's, to pick the part of the face
    // that lies beneath.
    if (const auto* dialog = dynamic_cast<const tk::CSkinDialog*>(Parent()))
        dialog->face_image.Draw(canvas, client, client.Offset(GetRect().TopLeft()));
    const int line = LineHeight();
    const Range range = ShownRows();
    const plat::TextStyle style(kTextColour);
    for (int i = range.first; i < range.last; ++i)
        plat::DrawText(canvas, {0, (i - range.first) * line}, rows[static_cast<size_t>(i)], *font_, style);
}

CHistoryDlg::CHistoryDlg(plat::Window* parent, plat::Point face_origin, const MoveLog& log)
    : CSkinDialog(kScript, face_origin, parent, false, 1), list(log) {}

bool CHistoryDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    thumb.Create(kThumbTrack, this);
    list.Create(kListRect, this, &thumb);
    return true;
}

}  // namespace app
