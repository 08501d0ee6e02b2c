/*
 * Moves a current index through a list by comparing item groups, or sets it directly within
 * bounds.
 */
#include "toolkit/controls/scroller_items.h"

#include "toolkit/layout/control_lines.h"

namespace tk {

void ScrollerItems::Step(Role role) {
    const int n = count();
    if (n == 0) return;
    const std::string_view group = ItemGroup(items_[static_cast<size_t>(index_)]);
    const int direction = role == Role::Left ? -1 : 1;
    const bool same_group = role == Role::Type;
    for (int step = 1; step < n; ++step) {
        // Adding n lifts a negative remainder: with n 5 and index 1, a leftward step of 3 gives
        // -2, then 3.
        const int i = ((index_ + direction * step) % n + n) % n;
        if ((ItemGroup(items_[static_cast<size_t>(i)]) == group) == same_group) {
            index_ = i;
            return;
        }
    }
}

void ScrollerItems::SetIndex(int index) {
    if (index >= count()) index = count() - 1;
    if (index < 0) index = 0;
    index_ = index;
}

}  // namespace tk
