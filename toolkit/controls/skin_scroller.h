#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/window.h"
#include "toolkit/controls/scroller_items.h"
#include "toolkit/controls/skin_button.h"

namespace tk {

// Steps through grouped items with up to three role buttons (left, right,
// type) and shows the current item in image views: view i shows the JPEG
// resource numbered view_ids[i] + index. Not a window.
class CSkinScroller {
public:
    virtual ~CSkinScroller() = default;

    void Parse(std::string_view block, plat::Window* parent_dialog, Point origin);
    // True when id is a role button's: the index moved and the views follow.
    // With no items the role buttons do nothing but still take their ids.
    bool OnButton(int command_id);
    void SetIndex(int new_index);
    int GetIndex() const { return items.index(); }
    // Takes its buttons and views off the dialog.
    void Destroy();

    std::unique_ptr<CSkinButton> left_button;
    std::unique_ptr<CSkinButton> right_button;
    std::unique_ptr<CSkinButton> type_button;
    // Buttons of the block without a role: visible, referred to by no one.
    std::vector<std::unique_ptr<CSkinButton>> other_buttons;
    ScrollerItems items;
    // Views by window handle: the window tree owns them.
    std::vector<plat::WindowId> views;
    std::vector<uint16_t> view_ids;
    int left_id = -1;
    int right_id = -1;
    int type_id = -1;

private:
    void ShowViews();
};

}  // namespace tk
