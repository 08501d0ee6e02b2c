#pragma once
#include <string>
#include <vector>

namespace tk {

// The item list of a scroller and its current index. An item's group is its
// first word: right and left jump to the next or previous item of another
// group, type to the next item of the same group, wrapping round.
class ScrollerItems {
public:
    enum class Role { Left, Right, Type };

    explicit ScrollerItems(std::vector<std::string> items = {}) : items_(std::move(items)) {}

    void Step(Role role);
    // Limited to 0..count-1 (0 for an empty list).
    void SetIndex(int index);
    int index() const { return index_; }
    int count() const { return static_cast<int>(items_.size()); }

private:
    std::vector<std::string> items_;
    int index_ = 0;
};

}  // namespace tk
