#include "platform/ui/cursor.h"

#include "platform/ui/detail/state.h"

namespace plat {

CursorShape SetCursor(CursorShape shape) {
    auto& s = detail::S();
    CursorShape previous = s.cursor;
    s.cursor = shape;
    if (shape != previous) s.backend->SetCursor(shape);
    return previous;
}

CursorShape CurrentCursor() { return detail::S().cursor; }

}  // namespace plat
