#pragma once
#include "platform/gfx/geometry.h"

namespace tk {

using plat::Point;
using plat::Rect;
using plat::Size;

}  // namespace tk
