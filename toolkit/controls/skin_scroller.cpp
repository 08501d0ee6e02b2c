/*
 * Builds a picture scroller from one layout block: buttons that step an item index and image views
 * that follow it. OnButton matches a command id to a role and moves the index, then ShowViews
 * reloads the pictures. The buttons are owned here, while the views belong to the window tree and
 * are remembered by window id.
 */
#include "toolkit/controls/skin_scroller.h"

#include "toolkit/controls/img_view.h"
#include "toolkit/layout/control_lines.h"

namespace tk {

void CSkinScroller::Parse(std::string_view block, plat::Window* parent_dialog, Point origin) {
    const ScrollerBlock parsed = ParseScrollerBlock(block);
    for (const ScrollerBlock::Button& line : parsed.buttons) {
        auto button = std::make_unique<CSkinButton>();
        const int made = line.source == ButtonSource::Bitmaps
                             ? button->CreateFromBitmaps(line.rest, parent_dialog, origin)
                             : button->CreateFromPictures(line.rest, parent_dialog, origin);
        if (!made) continue;
        // Bitmap buttons carry their role in the name, picture buttons in the modifier. One with
        // another role is kept alive in other_buttons but steps nothing.
        const std::string& role = line.source == ButtonSource::Bitmaps ? button->name : button->modifier;
        // Read now, because the moves below leave button null.
        const int button_id = button->id;
        if (role == "left") {
            left_button = std::move(button);
            left_id = button_id;
        } else if (role == "right") {
            right_button = std::move(button);
            right_id = button_id;
        } else if (role == "type") {
            type_button = std::move(button);
            type_id = button_id;
        } else {
            other_buttons.push_back(std::move(button));
        }
    }
    for (const ScrollerBlock::View& line : parsed.views) {
        // Only the low 16 bits choose the picture, so 65637 loads 101; the full number still
        // serves as the control id.
        const auto resource = static_cast<uint16_t>(line.resource_id & 0xFFFF);
        const auto make = [&](CImgView& view) {
            return view.Create(line.position + origin, parent_dialog, line.resource_id);
        };
        auto* view = plat::CreateOwnedWindow<CImgView>(make, plat::ResourceId(static_cast<int>(resource)));
        if (!view) continue;
        views.push_back(view->Handle());
        view_ids.push_back(resource);
    }
    // The new list starts at index 0, which matches the base pictures just loaded, so the views
    // need no reload.
    items = ScrollerItems(parsed.items);
}

bool CSkinScroller::OnButton(int command_id) {
    bool taken = false;
    if (command_id == right_id) {
        items.Step(ScrollerItems::Role::Right);
        taken = true;
    }
    if (command_id == left_id) {
        items.Step(ScrollerItems::Role::Left);
        taken = true;
    }
    if (command_id == type_id) {
        items.Step(ScrollerItems::Role::Type);
        taken = true;
    }
    // One reload follows all the tests, even if two roles share an id and both step.
    if (taken) ShowViews();
    return taken;
}

void CSkinScroller::SetIndex(int new_index) {
    items.SetIndex(new_index);
    ShowViews();
}

void CSkinScroller::Destroy() {
    for (CSkinButton* button : {left_button.get(), right_button.get(), type_button.get()})
        if (button) button->Destroy();
    for (auto& button : other_buttons) button->Destroy();
    // Looked up by id because the window tree may already have destroyed a view.
    for (plat::WindowId view : views)
        if (plat::Window* window = plat::WindowFromId(view)) window->Destroy();
    views.clear();
}

void CSkinScroller::ShowViews() {
    // The index is added to each view's base resource: base 200 at index 3 loads 203. An id that
    // no longer leads to a CImgView is passed over.
    for (size_t i = 0; i < views.size(); ++i)
        if (auto* view = dynamic_cast<CImgView*>(plat::WindowFromId(views[i])))
            view->SetImageName(static_cast<int>(view_ids[i]) + items.index());
}

}  // namespace tk
