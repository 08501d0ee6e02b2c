#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/controls/edit_control.h"
#include "toolkit/geometry.h"
#include "toolkit/layout/control_lines.h"
#include "toolkit/picture/skin_image.h"

namespace tk {

// Sent to the edit's parent: wparam the edit's id, lparam 0 for Enter and
// 1 for the cancel key. A message number; the list box's editor happens to
// have the control id 4000 too (CSkinListBox::kEditorId), which is unrelated.
inline constexpr plat::MessageCode WM_EDIT_DONE = 4000;

// A borderless single-line edit in its line's colours, with a serif font
// of 0.6 point per pixel of height. Enter and the cancel key reach its
// parent as WM_EDIT_DONE; Alt+Enter, Alt+cancel and a double click as a
// command. A read-only flag of 2, or a name starting with "PASS", makes a
// password field that shows only mask characters.
class CSkinEdit : public plat::EditControl {
public:
    int CreateFromLayout(plat::Window* parent, const CSkinImage* face_picture, std::string_view rest);
    int CreateFromLine(plat::Window* parent, const EditLine& line);

    Rect rect;
    int font_tenths = 0;
    uint32_t back_colour = 0;
    uint32_t text_colour = 0;
    std::string name;

protected:
    plat::EditColours Colours() override;
    intptr_t WindowProc(const plat::Message& message) override;
};

}  // namespace tk
