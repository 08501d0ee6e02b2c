#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "screen_probe.h"
#include "toolkit/controls/control_math.h"
#include "toolkit/dialog/skin_dialog.h"

// What any skinned dialog on the screen must show, whatever its script: its
// face wherever no control covers it, every button in the picture of its
// state (pressed or checked, normal, disabled; none held by the mouse),
// ink in every edit that holds text, every label's text in its colour and a
// line of text per listed row.
namespace probe {

// Share of the face's uncovered pixels drawn from the face picture; labels
// write on the face, so a little less than all.
inline constexpr double kFaceShown = 0.9;
// Share of a button's pixels that must be the picture of its state.
inline constexpr double kButtonShown = 0.98;

// Rows under a label's top where its text shows, reaching below short labels.
inline constexpr int kLabelTextRows = 20;

inline double FaceShown(const plat::Surface& screen, const tk::CSkinDialog& dialog) {
    const plat::Surface& face = dialog.face_image.AsSurface();
    const plat::Point at = dialog.ClientToDesktop({0, 0});
    long uncovered = 0, like = 0;
    for (int y = 0; y < face.Height(); ++y)
        for (int x = 0; x < face.Width(); ++x) {
            bool covered = false;
            for (const plat::Window* child : dialog.Children())
                covered = covered || (child->IsVisible() && child->GetRect().Contains({x, y}));
            if (covered || !screen.Bounds().Contains({at.x + x, at.y + y})) continue;
            ++uncovered;
            like += Near(screen.At(at.x + x, at.y + y), face.At(x, y));
        }
    return uncovered ? static_cast<double>(like) / static_cast<double>(uncovered) : 0;
}

inline void ExpectSkinDialogDrawn(const plat::Surface& screen, const tk::CSkinDialog& dialog, const std::string& name) {
    EXPECT_GT(FaceShown(screen, dialog), kFaceShown) << name;
    for (const auto& button : dialog.buttons) {
        if (!button->IsVisible() || button->bitmap_mode) continue;
        const plat::Rect r = ScreenRect(*button);
        const auto shows = [&](size_t i) {
            return !button->pictures[i].empty() && ShareLike(screen, r, button->pictures[i].AsSurface()) > kButtonShown;
        };
        if (button->glow) {  // between its pictures while it fades
            EXPECT_TRUE(shows(0) || shows(1) || shows(2)) << name << ": button " << button->name;
            continue;
        }
        const size_t expected = button->disabled_look == 1 ? 2 : button->state > 0 ? 0 : 1;
        EXPECT_TRUE(shows(expected)) << name << ": button " << button->name << " wants picture " << expected;
    }
    for (const auto& edit : dialog.edits) {
        if (!edit->IsVisible() || edit->Text().empty()) continue;
        const plat::Rect r = ScreenRect(*edit);
        EXPECT_GT(Ink(screen, r, Commonest(screen, r)), 5) << name << ": edit " << edit->name;
    }
    for (const auto& label : dialog.statics) {
        if (!label->IsVisible() || label->text.find_first_not_of(' ') == std::string::npos) continue;
        const plat::Rect r = ScreenRect(*label);
        const plat::Rect text{r.left, r.top, r.right, r.top + kLabelTextRows};
        EXPECT_GT(CountNear(screen, text, tk::PixelOf(label->colour), 40), 5) << name << ": label " << label->name;
    }
    for (const auto& list : dialog.list_boxes) {
        if (!list->IsVisible()) continue;
        const plat::Rect r = ScreenRect(*list);
        int rows = 0;
        for (int i = 0; i < list->RowCount(); ++i) {
            const auto row = list->RowRect(i);
            const bool shown = row && row->top >= 0 && row->bottom <= r.Height();
            rows += shown && tk::ListRowLook(list->RowText(i)).shown.find_first_not_of(' ') != std::string::npos;
        }
        EXPECT_EQ(InkBands(screen, r, tk::PixelOf(list->back_colour)), rows) << name << ": list";
    }
}

}  // namespace probe
