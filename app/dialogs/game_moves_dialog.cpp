/*
 * Shows the game's moves in a modal window built from plain platform widgets, without a skin
 * script. DoModal creates the window, OnInitDialog fills it with a list and a button, and the
 * modal loop runs until Accept or a cancel command ends it. The window is then destroyed, but the
 * object stays, so the chosen row can still be read from its selection text.
 */
#include "app/dialogs/game_moves_dialog.h"

#include "app/document/move_pair_rows.h"
#include "platform/gfx/blit.h"
#include "platform/gfx/text.h"
#include "platform/ui/loops.h"
#include "platform/ui/window_system.h"

namespace app {

namespace {

constexpr int kCaptionBottom = 22;
constexpr plat::Rect kListRect{10, 30, 230, 256};
constexpr plat::Rect kOkRect{85, 266, 155, 290};

}  // namespace

CGameMovesDlg::CGameMovesDlg(plat::Window* parent, const MoveLog* log) : move_log(log), parent_window_(parent) {}

CGameMovesDlg::~CGameMovesDlg() {
    // The children go before the window, while this class is whole.
    ok_.reset();
    list_.reset();
}

int CGameMovesDlg::DoModal() {
    const plat::Rect over = parent_window_ ? parent_window_->GetRect() : plat::Rect::FromSize(plat::DesktopSize());
    // Half the spare space goes on each side. Over a parent at 100,100 that is 800 by 600, the 240
    // by 300 window lands at 100 + 560 / 2 = 380 and 100 + 300 / 2 = 250.
    const plat::Point at{over.left + (over.Width() - kSize.width) / 2, over.top + (over.Height() - kSize.height) / 2};
    if (!Create({nullptr, plat::Rect::FromSize(at, kSize), 0, kCaption, plat::kStyleVisible | plat::kStyleDialog}))
        return -1;
    OnInitDialog();
    const int result = plat::RunModal(*this);
    Destroy();
    return result;
}

bool CGameMovesDlg::OnInitDialog() {
    list_ = std::make_unique<plat::PlainList>();
    list_->CreateList(
        {this, kListRect, kListId, "", plat::kStyleVisible | plat::kStyleTabStop | plat::kStyleDoubleClicks});
    // Whole rows only, with the border round them.
    const int rows = kListRect.Height() / list_->ItemHeight();
    // The list must exist before its item height is known, so it is made at full size and then cut
    // down. The 226 pixels of kListRect with rows of 16 would hold 14 rows, giving a list 224
    // high.
    list_->Move(plat::Rect{kListRect.left, kListRect.top, kListRect.right, kListRect.top + rows * list_->ItemHeight()});
    list_->SetScrollBarMode(plat::ScrollBarMode::kAlways);
    list_->UseTabStops();
    list_->on_activate = [this](int /*row*/) { Accept(); };
    ok_ = std::make_unique<plat::PlainButton>();
    ok_->Create({this, kOkRect, kOkId, "Ok", plat::kStyleVisible | plat::kStyleTabStop});
    if (move_log)
        for (const std::string& row : GameMovesRows(*move_log)) list_->AddRow(row);
    if (!selection.empty())
        for (int i = 0; i < list_->RowCount(); ++i)
            if (list_->RowText(i) == selection) {
                list_->SetSelection(i);
                break;
            }
    return true;
}

void CGameMovesDlg::Accept() {
    selection = list_->RowText(list_->Selection());
    // The button's command and a double click on a row both end here. The loop is ended only if
    // this window is running one.
    if (plat::InModalLoop(*this)) plat::EndModal(*this, plat::kIdOk);
}

bool CGameMovesDlg::OnEraseBackground(plat::Canvas& canvas) {
    const plat::Rect client = ClientRect();
    plat::Fill(canvas, client, plat::plain::kPanel);
    plat::plain::DrawBevel(canvas, client, false);
    plat::Fill(canvas, plat::Rect{2, 2, client.right - 2, kCaptionBottom}, plat::plain::kSelection);
    plat::DrawText(canvas, {8, 4}, Text(), *plat::Font::Default(), plat::TextStyle(plat::plain::kLight));
    // The list is made after the window, so an erase during Create finds none. The bevel lies one
    // pixel outside the list because the list covers its own rectangle.
    if (list_) {
        const plat::Rect r = list_->GetRect();
        plat::plain::DrawBevel(canvas, plat::Rect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, true);
    }
    return true;
}

bool CGameMovesDlg::OnCommand(int id, int notification, plat::WindowId /*sender*/) {
    if (notification != 0) return false;
    if (id == kOkId) {
        Accept();
        return true;
    }
    if (id == plat::kIdCancel) {
        if (plat::InModalLoop(*this)) plat::EndModal(*this, plat::kIdCancel);
        return true;
    }
    return false;
}

}  // namespace app
