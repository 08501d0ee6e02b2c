#pragma once
#include <memory>
#include <string>

#include "app/document/move_log.h"
#include "platform/dialogs/plain_widgets.h"
#include "platform/ui/window.h"

namespace app {

// "Game Moves": the game's moves in pairs in a plain list with tab stops and
// a scroll bar that stays, and an "Ok" button. OK keeps the selected row.
class CGameMovesDlg : public plat::Window {
public:
    static constexpr int kListId = 105;
    static constexpr int kOkId = plat::kIdOk;
    static constexpr plat::Size kSize{240, 300};
    static constexpr const char* kCaption = "Game Moves";

    CGameMovesDlg(plat::Window* parent, const MoveLog* log);
    ~CGameMovesDlg() override;

    // Centred over the parent (the desktop without one); plat::kIdOk or
    // plat::kIdCancel, -1 when the window cannot be made.
    int DoModal();

    plat::PlainList* list() const { return list_.get(); }

    const MoveLog* move_log = nullptr;
    // The selected row's text: selects the first row that is exactly this
    // on opening (none when empty), and is set from the list by OK.
    std::string selection;

protected:
    bool OnEraseBackground(plat::Canvas& canvas) override;
    bool OnCommand(int id, int notification, plat::WindowId sender) override;

private:
    bool OnInitDialog();
    void Accept();

    plat::Window* parent_window_ = nullptr;
    std::unique_ptr<plat::PlainList> list_;
    std::unique_ptr<plat::PlainButton> ok_;
};

}  // namespace app
