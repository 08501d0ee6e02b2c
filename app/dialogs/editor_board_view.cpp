/*
 * Shows the position being edited as a flat board and turns clicks into cells for the dialog.
 * CreateFromLayout must come first, as it stores the rectangle, board, sprites and dialog that
 * painting and clicks rely on; these are kept as plain pointers, so their owners must outlive the
 * view.
 */
#include "app/dialogs/editor_board_view.h"

#include <sstream>

#include "app/board/display.h"
#include "app/dialogs/position_edit_dialog.h"

namespace app {
namespace {

constexpr int kCells = 8;

}  // namespace

bool CEditorBoardView::CreateFromLayout(const std::string& text, engine::Board* edited, const Display* pieces,
                                        CPositionEditDlg* dialog) {
    std::istringstream in(text);
    int left = 0, top = 0, right = 0, bottom = 0;
    // A side under 8 pixels would make the cell size in OnPaint zero.
    if (!(in >> left >> top >> right >> bottom) || right - left < kCells || bottom - top < kCells) return false;
    rect = {left, top, right, bottom};
    board = edited;
    display = pieces;
    dialog_ = dialog;
    face = &dialog->face_image;
    return Create(plat::WindowParams(dialog, rect, kControlId, "boardview"));
}

void CEditorBoardView::OnPaint(plat::Canvas& canvas) {
    const int w = rect.Width(), h = rect.Height();
    if (face) face->Draw(canvas, {0, 0, w, h}, rect);
    if (!board || !display) return;
    const int cell_w = w / kCells, cell_h = h / kCells;
    for (int row = 0; row < kCells; ++row)
        for (int column = 0; column < kCells; ++column) {
            // Cells are numbered row by row from the top left: column 2 of row 1 is cell 10.
            const engine::Piece piece = board->PieceAt(column + kCells * row);
            if (piece.IsEmpty() || piece.IsInvalid()) continue;
            if (const CPieceSprite* sprite = display->GetPlainSprite(piece))
                sprite->Draw2D(canvas, {column * cell_w, row * cell_h, (column + 1) * cell_w, (row + 1) * cell_h},
                               false);
        }
}

void CEditorBoardView::OnButtonUp(plat::Point p, unsigned /*state*/) {
    const int w = rect.Width(), h = rect.Height();
    if (p.x < 0 || p.y < 0 || w <= 0 || h <= 0) return;
    // Multiplying first keeps the precision: at width 200, x = 75 gives 600 / 200 = column 3. A
    // point at x = w gives 8, which the next test refuses.
    const int column = p.x * kCells / w, row = p.y * kCells / h;
    if (column >= kCells || row >= kCells || !dialog_) return;
    dialog_->OnCellClick(column, row);
    Invalidate();
    UpdateNow();
}

}  // namespace app
