/*
 * Creates a platform edit control from one parsed layout line and reports its finishing keys to
 * the parent. The line's colours are kept as members, from which Colours() supplies them to the
 * platform control. Messages not fully handled here go on to the platform's own editing.
 */
#include "toolkit/controls/skin_edit.h"

#include "toolkit/controls/control_math.h"
#include "toolkit/controls/skin_static.h"

namespace tk {

int CSkinEdit::CreateFromLayout(plat::Window* parent, const CSkinImage* /*face_picture*/, std::string_view rest) {
    const auto line = ParseEditLine(rest);
    return line ? CreateFromLine(parent, *line) : 0;
}

int CSkinEdit::CreateFromLine(plat::Window* parent, const EditLine& line) {
    name = line.name;
    rect = line.rect;
    text_colour = line.text_colour;
    back_colour = line.back_colour;
    // A rectangle 20 pixels high gives 12 points, stored as 120.
    font_tenths = EditFontTenths(rect.Height());
    plat::WindowParams params;
    params.parent = parent;
    params.rect = rect;
    params.control_id = line.id;
    params.style = plat::kStyleVisible | plat::kStyleTabStop | plat::kStyleDoubleClicks;
    if (line.read_only) params.style |= plat::kEditReadOnly;
    // Searching backwards from position 0 tests only the start: "PASS1" matches, "MYPASS" does
    // not.
    if (line.masked || name.rfind("PASS", 0) == 0) params.style |= plat::kEditMasked;
    return CreateEdit(params, plat::Font::FromTenthsOfPoint("Times New Roman", font_tenths)) ? 1 : 0;
}

plat::EditColours CSkinEdit::Colours() { return {PixelOf(text_colour), PixelOf(back_colour)}; }

intptr_t CSkinEdit::WindowProc(const plat::Message& m) {
    const auto key = static_cast<plat::Key>(m.wparam);
    plat::Window* parent = Parent();
    switch (m.code) {
    case plat::msg::kKeyDown:
        if (key == plat::Key::Enter || key == plat::Key::Cancel) {
            if (parent)
                parent->Send(WM_EDIT_DONE, static_cast<uintptr_t>(ControlId()), key == plat::Key::Cancel ? 1 : 0);
            // Both keys stop here, even without a parent. The parent may close this editor while
            // handling the message, so no member is used after the Send.
            return 0;
        }
        break;
    // Unlike the plain keys, these still reach the platform's handling after the parent has been
    // told.
    case plat::msg::kAltKeyDown:
        if ((key == plat::Key::Enter || key == plat::Key::Cancel) && parent)
            parent->Send(plat::msg::kCommand, plat::CommandParam(ControlId()), key == plat::Key::Cancel ? 1 : 0);
        break;
    case plat::msg::kDoubleClick:
        if (parent) parent->Send(plat::msg::kCommand, plat::CommandParam(ControlId()), 0);
        break;
    default: break;
    }
    return EditControl::WindowProc(m);
}

}  // namespace tk
