/*
 * Edits a private copy of the document's board and checks it before a game starts from it or it is
 * saved. Clicks and whole-board commands change the copy, then UpdateLimits trims surplus pieces
 * and refreshes the palette. Before a check, Playable makes another copy with the side to move set
 * and en-passant and castling state tidied, so the edited board itself stays as the player left
 * it. ValidatePosition reports the first problem found.
 */
#include "app/dialogs/position_edit_dialog.h"

#include "app/dialogs/editor_board_view.h"
#include "app/document/chess.h"
#include "engine/position_check.h"

namespace app {
namespace {

constexpr int kShadow = 1;
constexpr int kPaletteSize = 6;
// The palette's order, and how many of each a side may have.
constexpr int kPaletteTypes[kPaletteSize] = {engine::kKing,   engine::kQueen, engine::kBishop,
                                             engine::kKnight, engine::kRook,  engine::kPawn};
constexpr int kLimits[8] = {0, 8, 2, 2, 2, 1, 1, 0};  // by piece type

// The palette's order gives the offset from the side's first id: a white knight is fourth, so its
// button is 2020 + 3 = 2023. A type outside the palette gives 0.
int PaletteButton(int type, engine::Side side) {
    for (int i = 0; i < kPaletteSize; ++i)
        if (kPaletteTypes[i] == type)
            return (side == engine::kWhite ? CPositionEditDlg::kFirstWhite : CPositionEditDlg::kFirstBlack) + i;
    return 0;
}

const char* ProblemNotice(engine::PositionProblem problem) {
    switch (problem) {
    case engine::PositionProblem::kKingCount: return "Not enough kings";
    case engine::PositionProblem::kPawnOnLastRank: return "No pawn may stand on the first or last rank";
    case engine::PositionProblem::kOpponentInCheck: return "The side not to move must not be in check";
    case engine::PositionProblem::kTooManyPieces: return "Too many pieces";
    default: return "";
    }
}

}  // namespace

CPositionEditDlg::CPositionEditDlg(Chess& document, const Display* pieces, tk::Point face_origin, plat::Window* parent)
    : CSkinDialog("gameposition", face_origin, parent, false, kShadow),
      display(pieces),
      board(document.GetBoard()),
      document_(document) {}

bool CPositionEditDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    UpdateLimits();
    ShowSideToMove();
    return true;
}

// A position taken in whole (the game's, a board file's) brings its side to
// move; otherwise START would hand the move to White a second time.
void CPositionEditDlg::ShowSideToMove() {
    SetButtonState(kBlackToMove, board.SideToMove() == engine::kBlack ? 1 : 0);
    if (tk::CSkinButton* box = FindButton(std::nullopt, kBlackToMove)) box->Invalidate();
}

void CPositionEditDlg::OnViewLine(const std::string& rest) {
    // The first board made is kept and later view lines are ignored. If creation fails, board_view
    // stays null, which Redraw allows for.
    if (board_view) return;
    if (auto* view = plat::CreateOwnedWindow<CEditorBoardView>(
            [&](CEditorBoardView& made) { return made.CreateFromLayout(rest, &board, display, this); }))
        board_view = view;
}

void CPositionEditDlg::Redraw() {
    if (!board_view) return;
    board_view->Invalidate();
    board_view->UpdateNow();
}

// The answer is 1 for commands that finish their work here with the dialog still open, and also
// for START or QUICSAVE when the position fails its check. Those two answer 0 once it passes.
int CPositionEditDlg::OnButton(const std::string& name, int command_id) {
    if (command_id == kBlackToMove) return 0;
    if (name == "INITPOS" || name == "CURRGAME" || name == "CLEARALL") {
        if (name == "INITPOS") board.SetInitialPosition();
        if (name == "CURRGAME") board = document_.GetBoard();
        if (name == "CLEARALL") board.Clear();
        UpdateLimits();
        if (name == "CURRGAME") ShowSideToMove();
        Redraw();
        return 1;
    }
    if (name == "SAVE") {
        engine::Board saved = Playable(board.SideToMove());
        if (ValidatePosition(saved)) {
            // Only the file takes the edited position: the game goes on.
            saved.Recompute();
            document_.SaveBoardFile(saved);
        }
        return 1;
    }
    if (name == "QUICSAVE") return ValidatePosition(Playable(board.SideToMove())) ? 0 : 1;
    if (name == "LOAD") {
        // The command works on the document, so the editor copies the document's board afterwards.
        // Edits made before LOAD are replaced by that copy whatever the command did.
        document_.Perform(cmd::kLoadBoardFile);
        board = document_.GetBoard();
        UpdateLimits();
        ShowSideToMove();
        Redraw();
        return 1;
    }
    if (name == "START") return Validate() ? 0 : 1;
    return 0;
}

void CPositionEditDlg::OnCellClick(int column, int row) {
    // Squares count along a row first: column 4 in row 7 is 4 + 56 = 60.
    const int square = column + 8 * row;
    const int checked = GetCheckedButtonId();
    if (checked == kEraser) {
        board.PieceAt(square) = engine::Piece::Empty;
    } else if (checked >= kFirstBlack && checked < kFirstBlack + kPaletteSize) {
        // The distance from the first id indexes the palette, so 2013 checked places
        // kPaletteTypes[3], a black knight.
        board.PieceAt(square) = engine::Piece::Make(kPaletteTypes[checked - kFirstBlack], engine::kBlack);
    } else if (checked >= kFirstWhite && checked < kFirstWhite + kPaletteSize) {
        board.PieceAt(square) = engine::Piece::Make(kPaletteTypes[checked - kFirstWhite], engine::kWhite);
    } else {
        return;
    }
    UpdateLimits();
}

// Enforces the limits on the board itself as well as on the palette, so it must run after each
// change to the pieces. Both sides and every palette type are counted afresh, with no running
// totals to keep in step.
void CPositionEditDlg::UpdateLimits() {
    for (int type = engine::kPawn; type <= engine::kKing; ++type)
        for (engine::Side side : {engine::kBlack, engine::kWhite}) {
            const engine::Piece piece = engine::Piece::Make(type, side);
            int count = 0;
            for (int square = 0; square < 64; ++square) {
                if (!(board.PieceAt(square) == piece)) continue;
                // Squares are scanned upwards, so the pieces on the lowest squares stay. With a
                // limit of 1 and a piece on square 60, adding the same piece on square 4 removes
                // the one on 60; added the other way round, the new one goes.
                if (++count > kLimits[type]) {
                    board.PieceAt(square) = engine::Piece::Empty;
                    --count;
                }
            }
            if (tk::CSkinButton* button = FindButton(std::nullopt, PaletteButton(type, side))) {
                // A full type only looks disabled. Its button can still be the checked one, and
                // the trim above then settles which pieces remain.
                if (count == kLimits[type])
                    button->SetDisabledLook();
                else
                    button->ClearDisabledLook();
            }
        }
}

engine::Board CPositionEditDlg::StartingPosition() const {
    // White moves unless the box reads exactly 1.
    return Playable(GetButtonState(kBlackToMove) == 1 ? engine::kBlack : engine::kWhite);
}

engine::Board CPositionEditDlg::Playable(engine::Side side) const {
    engine::Board start = board;
    start.SetSideToMove(side);
    // A position set up by hand has no last move to capture en passant, so both sides' squares are
    // cleared.
    start.SetEpSquare(engine::kWhite, engine::Square::None);
    start.SetEpSquare(engine::kBlack, engine::Square::None);
    engine::DropImpossibleCastling(start);
    return start;
}

int CPositionEditDlg::ValidatePosition(const engine::Board& position) {
    // The squares first: the check test needs a board recomputed, which
    // needs one king a side.
    engine::PositionProblem problem = engine::CheckPosition(position);
    // Before Recompute, a check verdict may rest on data from before the edits, so neither it nor
    // a pass is final. Both are tested again on a recomputed copy. Other problems are reported at
    // once, without recomputing a board that may lack a king.
    if (problem == engine::PositionProblem::kOpponentInCheck || problem == engine::PositionProblem::kNone) {
        engine::Board checked = position;
        engine::DropImpossibleCastling(checked);
        checked.Recompute();
        problem = engine::CheckPosition(checked);
    }
    if (problem == engine::PositionProblem::kNone) return 1;
    ShowMessage(ProblemNotice(problem));
    return 0;
}

// Tests the same position that StartingPosition returns, with the side taken from the check box.
int CPositionEditDlg::Validate() { return ValidatePosition(StartingPosition()); }

}  // namespace app
