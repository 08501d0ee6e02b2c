#pragma once
#include <string>

#include "engine/board.h"
#include "platform/ui/window.h"
#include "toolkit/geometry.h"
#include "toolkit/picture/skin_image.h"

namespace app {

class CPositionEditDlg;
class Display;

// The position editor's small board: a8 at the top left whatever the game
// board's orientation; a click on a cell reaches the dialog. Owned by the
// window tree.
class CEditorBoardView : public plat::Window {
public:
    static constexpr int kControlId = 101;

    // "left top right bottom" in the dialog; false when the text holds no rectangle.
    bool CreateFromLayout(const std::string& text, engine::Board* edited, const Display* pieces,
                          CPositionEditDlg* dialog);

    tk::Rect rect;
    const tk::CSkinImage* face = nullptr;
    const Display* display = nullptr;
    engine::Board* board = nullptr;

protected:
    bool OnEraseBackground(plat::Canvas& /*canvas*/) override { return true; }
    void OnPaint(plat::Canvas& canvas) override;
    void OnButtonUp(plat::Point p, unsigned state) override;

private:
    CPositionEditDlg* dialog_ = nullptr;
};

}  // namespace app
