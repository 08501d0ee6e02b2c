/*
 * Keeps one pointer shape for the whole window system and tells the backend only when it changes;
 * callers can hand the returned shape back to restore it.
 */
#include "platform/ui/cursor.h"

#include "platform/ui/detail/state.h"

namespace plat {

CursorShape SetPointerShape(CursorShape shape) {
    auto& s = detail::S();
    CursorShape previous = s.cursor;
    s.cursor = shape;
    if (shape != previous) s.backend->SetPointerShape(shape);
    return previous;
}

CursorShape CurrentPointerShape() { return detail::S().cursor; }

}  // namespace plat
