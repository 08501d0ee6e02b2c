#pragma once
#include <string>

#include "engine/board.h"
#include "toolkit/dialog/skin_dialog.h"

namespace app {

class CEditorBoardView;
class Chess;
class Display;

// The position centre ("gameposition"): a palette of the twelve pieces and an
// eraser over a small board, a check box for Black to move, and buttons to
// start a game from the position, load or save it.
class CPositionEditDlg : public tk::CSkinDialog {
public:
    enum Result { kStart = 2004, kClose = 2030, kQuickLoad = 2031, kQuickSave = 2032 };
    static constexpr int kEraser = 2008;
    static constexpr int kFirstBlack = 2010;  // king, queen, bishop, knight, rook, pawn
    static constexpr int kFirstWhite = 2020;
    static constexpr int kBlackToMove = 2037;

    // display (may be null) lends the flat piece pictures.
    CPositionEditDlg(Chess& document, const Display* display, tk::Point face_origin, plat::Window* parent);

    void OnCellClick(int column, int row);
    void UpdateLimits();
    // 1 when the position can be played; otherwise shows why and answers 0.
    int Validate();
    // The position as a game starts from it: the side chosen, castling only
    // with king and rook at home, no stale en-passant square; not yet
    // recomputed.
    engine::Board StartingPosition() const;
    engine::Board Playable(engine::Side side) const;

    const Display* display;
    CEditorBoardView* board_view = nullptr;
    engine::Board board;

protected:
    bool OnInitDialog() override;
    void OnViewLine(const std::string& rest) override;
    int OnButton(const std::string& button_name, int command_id) override;

private:
    int ValidatePosition(const engine::Board& position);
    void ShowSideToMove();
    void Redraw();

    Chess& document_;
};

}  // namespace app
