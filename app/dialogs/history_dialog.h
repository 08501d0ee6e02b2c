#pragma once
#include <string>
#include <vector>

#include "app/document/move_log.h"
#include "platform/gfx/font.h"
#include "toolkit/controls/skin_scroll_bar.h"
#include "toolkit/dialog/skin_dialog.h"

namespace app {

// The rows of the game in move pairs, drawn in grey over the dialog's face
// and scrolled by a thumb beside them. The rows are fixed when it is made.
class CMoveListWnd : public plat::Window {
public:
    static constexpr int kWindowId = 101;
    static constexpr plat::Pixel kTextColour = plat::Rgb(100, 100, 100);
    static constexpr double kFontPoints = 12;

    // The rows drawn: [first, last).
    struct Range {
        int first = 0;
        int last = 0;
    };
    // With more rows than fit, the thumb's position (0 top, 1 bottom) picks
    // the first row; otherwise every row from the top.
    static Range VisibleRows(int rows, int fit, double thumb_position);

    explicit CMoveListWnd(const MoveLog& log);
    // Makes the list the thumb's owner, so that dragging the thumb redraws it.
    bool Create(const plat::Rect& rect, plat::Window* parent, tk::CScrollThumb* scroll_thumb);
    int LineHeight() const;
    // The rows in view now.
    Range ShownRows() const;

    tk::CScrollThumb* thumb = nullptr;
    std::vector<std::string> rows;

protected:
    bool OnEraseBackground(plat::Canvas& /*canvas*/) override { return true; }
    void OnPaint(plat::Canvas& canvas) override;

private:
    plat::FontRef font_;
};

// "history": the game's moves in pairs, opened by a frame command.
class CHistoryDlg : public tk::CSkinDialog {
public:
    static constexpr const char* kScript = "history";
    static constexpr tk::Rect kThumbTrack{184, 50, 197, 247};
    static constexpr tk::Rect kListRect{44, 49, 178, 244};

    CHistoryDlg(plat::Window* parent, plat::Point face_origin, const MoveLog& log);

    tk::CScrollThumb thumb;
    CMoveListWnd list;

protected:
    bool OnInitDialog() override;
};

}  // namespace app
