// The slot dialogs, the position editor and the search-limit pages with the
// game's own pictures and scripts: each opens on its delivered script and
// shows its face and controls; screenshots in <build>/gallery/ for review by
// eye as well.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/dialogs/position_edit_dialog.h"
#include "app/dialogs/save_slot_dialog.h"
#include "app/dialogs/search_limits_dialog.h"
#include "app/dialogs/secondary_limits_dialog.h"
#include "game_fixture.h"
#include "skin_dialog_probe.h"

namespace app::test {
namespace {

class SlotDialogsGallery : public GameTest {
protected:
    // Opens the dialog, takes its picture once it has painted, and closes it.
    void Capture(tk::CSkinDialog& dialog, const std::string& name) {
        bool shown = false;
        actions.StartTimer(6, 300, [&](plat::Window& w, int id) {
            w.StopTimer(id);
            shown = dialog.IsVisible();
            std::filesystem::create_directories(QV_BUILD_DIR "/gallery");
            EXPECT_TRUE(session.SaveScreenshot(QV_BUILD_DIR "/gallery/dialog_" + name + ".png"));
            probe::ExpectSkinDialogDrawn(session.Backend().Screen(), dialog, name);
            dialog.EndDialog(tk::IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), tk::IDCANCEL) << name;
        EXPECT_TRUE(shown) << name;
    }
};

TEST_F(SlotDialogsGallery, EveryDialogOpensOnItsDeliveredScript) {
    Start();
    Play("e2", "e4");
    chess->WriteBoardSlot(0, "Opening");
    chess->WriteGameSlot(2, "Club game");
    for (const auto& [layout, prefix] : {std::pair{"save", "game"}, std::pair{"load", "game"},
                                         std::pair{"saveboard", "board"}, std::pair{"loadboard", "board"}}) {
        CSaveSlotDlg dialog(layout, {0, 0}, &frame, prefix, chess.get(), settings);
        Capture(dialog, layout);
    }
    {
        CPositionEditDlg dialog(*chess, nullptr, {0, 0}, &frame);
        Capture(dialog, "gameposition");
    }
    const TimeControlText primaries[] = {{0, "2", ""}, {1, "30", ""}, {2, "45", ""}, {3, "40", "120"}};
    for (const TimeControlText& primary : primaries) {
        TimeControlText first = primary, second{1, "30", ""};
        CSearchLimitsDlg dialog(&frame, {0, 0}, &first, &second);
        Capture(dialog, "SEARCH" + std::to_string(primary.kind + 1));
    }
    for (int kind = 0; kind < 3; ++kind) {
        TimeControlText second{kind, "30", "60"};
        CSecondaryLimitsDlg dialog(&frame, {0, 0}, &second);
        Capture(dialog, "SECONDARY" + std::to_string(kind + 1));
    }
}

}  // namespace
}  // namespace app::test
